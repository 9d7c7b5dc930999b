/*
 * Turns choices in the file browser into playlist entries and engine file names, and reacts to the
 * engine's events. The automatic advance runs over several handlers: MPlayer_EndOfStream sets
 * streamEnded, a Stopped state starts Timer1, and Timer1_Timer moves on if the flag is still set.
 * MPlayer_NewStream clears the flag. The busy cursor is shared in a similar way: mnuPlay_Click
 * raises it, and the Playing state or an engine error takes it down.
 */
#include "player/player.h"

#include "app/main_window.h"
#include "app/step_error.h"
#include "browser/dir_list.h"
#include "browser/file_list.h"
#include "engine/media_engine.h"
#include "platform/key_codes.h"
#include "platform/message_boxes.h"
#include "player/path_rules.h"
#include "playlist/playlist_model.h"
#include "title_display/title_display.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

namespace {
const QString kErrorPrefix = QStringLiteral("The following error occured:  ");
} // namespace

// The window is the QObject parent and deletes this object. Its engine, timer, actions and widgets
// must exist already, since they are connected here.
Player::Player(frmMP3main *window)
    : QObject(window)
    , w(window)
{
    MediaEngine *engine = w->engine();
    connect(engine, &MediaEngine::EndOfStream, this, &Player::MPlayer_EndOfStream);
    connect(engine, &MediaEngine::NewStream, this, &Player::MPlayer_NewStream);
    connect(engine, &MediaEngine::PlayStateChange, this, &Player::MPlayer_PlayStateChange);
    connect(engine, &MediaEngine::EngineError, this, &Player::MPlayer_Error);
    connect(engine, &MediaEngine::EngineKeyDown, this, &Player::MPlayer_KeyDown);
    connect(w->Timer1, &QTimer::timeout, this, &Player::Timer1_Timer);
    // valueChanged covers both a finished move and every step of a drag.
    connect(w->hsVol, &QScrollBar::valueChanged, this, &Player::hsVol_Change);
    connect(w->mnuPlay, &QAction::triggered, this, &Player::mnuPlay_Click);
    connect(w->File1, &QListWidget::itemDoubleClicked, this, &Player::File1_DblClick);
    w->File1->installEventFilter(this);
}

// Returning true keeps Enter and F1 from the list widget, so its own handling of them does not run
// as well. Other keys go on to the list.
bool Player::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == w->File1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = keys::codeOf(key->key());
        if (code == keys::Enter || code == keys::F1) {
            File1_KeyDown(code, keys::shiftOf(key->modifiers()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Takes its tracks from one of two places: pendingPath if PendingPathIsMp3 accepts it, else the
// files selected in File1. A track that enters an empty playlist is also selected, handed to the
// engine and shown as the title; later ones are only appended.
void Player::AddToPlaylist()
{
    // This routine's failures carry no icon and the application's own title.
    auto report = [this](const QString &description) {
        w->setBusy(false);
        w->platform().messages->show(kErrorPrefix + description, MessageBoxes::Icon::None,
                                     QStringLiteral("Tarvessa"));
    };
    PlaylistModel *list = w->playlist;
    w->setBusy(true);
    if (PendingPathIsMp3(w->pendingPath)) {
        const QString path = w->pendingPath;
        list->append(path);
        // Tested after the append, so a count of 1 means the playlist was empty before.
        if (list->count() == 1) {
            runStep([&] { list->setCurrentIndex(0); }, report);
            runStep([&] { w->engine()->SetFileName(path); }, report);
            runStep([&] { w->lblMP3display->setText(TitleFromPath(path)); }, report);
        }
        // Left in place, the path would be added again by the next call, ahead of any browser
        // selection.
        w->pendingPath.clear();
        w->setBusy(false);
        w->mnuSave->setEnabled(true);
        return;
    }

    FileList *files = w->File1;
    const int n = files->ListCount();
    const QString folder = w->Dir1->Path();
    for (int i = 0; i < n; ++i) {
        if (!files->Selected(i))
            continue;
        if (!w->pendingPath.isEmpty()) {
            w->setBusy(false);
            w->platform().messages->show(
                QStringLiteral("Cannot play back the file.  The format is not supported. (Error=80040265)"),
                MessageBoxes::Icon::Critical, QStringLiteral("Varnola"));
            w->pendingPath.clear();
            return;
        }
        const QString name = files->List(i);
        const QString path = FullPath(folder, name, true);
        list->append(path);
        if (list->count() == 1) {
            runStep([&] { w->engine()->SetFileName(path); }, report);
            runStep([&] { w->lblMP3display->setText(TitleFromPath(name)); }, report);
            runStep([&] { list->setCurrentIndex(0); }, report);
        }
    }
    w->setBusy(false);
    w->mnuSave->setEnabled(true);
}

// With the playlist panel open the selected files join the playlist. With it closed the playlist
// is replaced by the one current file.
void Player::PlayBrowserSelection()
{
    auto report = [this](const QString &d) { w->StandardErrorReport(d); };
    if (w->playlistPanelOpen()) {
        AddToPlaylist();
        w->setBusy(false);
        return;
    }
    PlaylistModel *list = w->playlist;
    w->setBusy(true);
    // Cleared before the append, so the new track gets index 0, the one selected below.
    list->clear();
    const QString name = w->File1->FileName();
    const QString path = FullPath(w->Dir1->Path(), name, true);
    list->append(path);
    runStep([&] { w->engine()->SetFileName(path); }, report);
    w->mnuSave->setEnabled(true);
    w->mnuClear->setEnabled(true);
    runStep([&] { w->lblMP3display->setText(TitleFromPath(name)); }, report);
    if (list->count() == 1)
        list->setCurrentIndex(0);
    w->setBusy(false);
}

// Plays the browser's current file and leaves the playlist as it is.
void Player::mnuPlay_Click()
{
    auto report = [this](const QString &d) { w->StandardErrorReport(d); };
    w->setBusy(true);
    const QString name = w->File1->FileName();
    runStep([&] { w->engine()->SetFileName(FullPath(w->Dir1->Path(), name, false)); }, report);
    runStep([&] { w->lblMP3display->setText(TitleFromPath(name)); }, report);
    // The busy cursor stays until the engine reports playing or an error.
}

void Player::File1_DblClick()
{
    PlayBrowserSelection();
}

void Player::File1_KeyDown(int keyCode, int)
{
    if (keyCode == keys::Enter && !w->File1->FileName().isEmpty())
        PlayBrowserSelection();
    if (keyCode == keys::F1)
        w->ShowHelp();
}

void Player::MPlayer_EndOfStream(int)
{
    streamEnded = true;
}

void Player::MPlayer_NewStream()
{
    streamEnded = false;
}

void Player::MPlayer_PlayStateChange(int, int newState)
{
    switch (newState) {
    case MediaEngine::Stopped:
        w->titleDisplay()->setPointSize(9);
        w->tmrMotion->stop();
        // The advance is not decided here, because EndOfStream may be delivered after the stop.
        // The timer puts the decision off.
        w->Timer1->start();
        break;
    case MediaEngine::Paused:
        w->tmrMotion->stop();
        break;
    case MediaEngine::Playing:
        if (w->motionSetting == QLatin1String("1"))
            w->tmrMotion->start();
        // Ends the wait begun by mnuPlay_Click.
        w->setBusy(false);
        // The slider's level is sent again whenever playing starts or resumes.
        w->engine()->SetVolume(w->hsVol->value());
        break;
    default:
        break;
    }
}

void Player::MPlayer_Error()
{
    w->setBusy(false);
    w->platform().messages->show(w->engine()->GetErrorDescription(), MessageBoxes::Icon::Critical,
                                 QStringLiteral("Varnola"));
}

void Player::MPlayer_KeyDown(int keyCode, int)
{
    if (keyCode == keys::F1)
        w->ShowHelp();
}

void Player::Timer1_Timer()
{
    // Stopped first, so each stop leads to one check and the timer cannot fire again inside
    // processEvents.
    w->Timer1->stop();
    // Engine events that came just after the stop decide whether this was the end of a track.
    QCoreApplication::processEvents();
    // A stop in the middle of a track leaves the flag false, and nothing follows it.
    if (!streamEnded)
        return;
    PlaylistModel *list = w->playlist;
    if (list->count() < 2)
        return;
    // A StepError skips the steps after it: if SetFileName throws one, the title of the previous
    // track stays.
    try {
        const int current = list->currentIndex();
        // With three tracks, current 2 gives 2 + 1 == 3 and wraps to 0; current 1 gives 2. With
        // none selected, -1 + 1 starts at 0.
        const int next = current + 1 == list->count() ? 0 : current + 1;
        list->setCurrentIndex(next);
        const QString path = list->item(next);
        w->engine()->SetFileName(path);
        w->lblMP3display->setText(TitleFromPath(path));
        list->setCurrentIndex(next);
    } catch (const StepError &e) {
        w->StandardErrorReport(e.description());
    }
}

// The lowest slider position mutes instead of sending a volume. Any other position lifts the mute
// before the level is set.
void Player::hsVol_Change()
{
    const int value = w->hsVol->value();
    if (value == w->hsVol->minimum()) {
        w->engine()->SetMute(true);
        return;
    }
    w->engine()->SetMute(false);
    w->engine()->SetVolume(value);
}
