/*
 * Fills the playlist from the file browser or from a pending path, opens tracks in the engine and
 * reacts to the engine's events. The automatic advance takes three stages: EndOfStream sets
 * m_streamEnded, the Stopped state starts Timer1, and Timer1_Timer reads the flag and plays the
 * next entry through Playback. NewStream clears the flag again. Routines that open a track put the
 * busy cursor on; some take it off themselves, while Play Selection leaves that to the Playing
 * state or an error.
 */
#include "ui/player/player.h"

#include "ui/playback/playback.h"
#include "ui/window_context.h"
#include "ui/browser/dir_list.h"
#include "ui/browser/file_list.h"
#include "core/names/names.h"
#include "core/names/step_error.h"
#include "engine/media_engine.h"
#include "platform/key_codes.h"
#include "platform/message_boxes.h"
#include "core/playlist/advance.h"
#include "core/paths/path_rules.h"
#include "core/playlist/playlist_model.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

Player::Player(WindowContext &context, Playback &playback, const PlayerControls &controls, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_playback(playback)
    , m_ui(controls)
{
    MediaEngine *engine = m_ctx.engine();
    connect(engine, &MediaEngine::EndOfStream, this, &Player::MPlayer_EndOfStream);
    connect(engine, &MediaEngine::NewStream, this, &Player::MPlayer_NewStream);
    connect(engine, &MediaEngine::PlayStateChange, this, &Player::MPlayer_PlayStateChange);
    connect(engine, &MediaEngine::EngineError, this, &Player::MPlayer_Error);
    connect(engine, &MediaEngine::EngineKeyDown, this, &Player::MPlayer_KeyDown);
    connect(m_ui.Timer1, &QTimer::timeout, this, &Player::Timer1_Timer);
    // The bar shows the playback's volume, also when the desktop sets it.
    m_ui.hsVol->setValue(m_playback.volume());
    // The bar got its first value above, before valueChanged is connected, so setting it up sends
    // nothing back to the playback.
    connect(&m_playback, &Playback::volumeChanged, m_ui.hsVol, &QScrollBar::setValue);
    // valueChanged covers both a finished move and every step of a drag.
    connect(m_ui.hsVol, &QScrollBar::valueChanged, this, &Player::hsVol_Change);
    connect(m_ui.mnuPlay, &QAction::triggered, this, &Player::mnuPlay_Click);
    connect(m_ui.mnuAdd, &QAction::triggered, this, &Player::AddToPlaylist);
    connect(m_ui.File1, &QListWidget::itemDoubleClicked, this, &Player::File1_DblClick);
    m_ui.File1->installEventFilter(this);
}

bool Player::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.File1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = keys::codeOf(key->key());
        if (code == keys::Enter || code == keys::F1) {
            File1_KeyDown(code, keys::shiftOf(key->modifiers()));
            // Consumed, so the list does not handle Enter or F1 as well; other keys go on to it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Works in two ways: a pending path that passes the mp3 test is added alone, otherwise the files
// selected in the browser are added in list order. Either way, a track that becomes the only entry
// is also opened in the engine, titled and selected.
void Player::AddToPlaylist()
{
    // This routine's failures carry no icon and the application's own title.
    auto report = [this](const QString &description) {
        m_ctx.setBusy(false);
        m_ctx.platform().messages->show(errorPrefix() + description, MessageBoxes::Icon::None,
                                        kApplicationTitle);
    };
    PlaylistModel *list = m_ui.playlist;
    m_ctx.setBusy(true);
    if (PendingPathIsMp3(m_ctx.pendingPath())) {
        const QString path = m_ctx.pendingPath();
        list->append(path);
        if (list->count() == 1) {
            runStep([&] { list->setCurrentIndex(0); }, report);
            runStep([&] { m_ctx.engine()->SetFileName(path); }, report);
            runStep([&] { m_ctx.ShowTrackTitle(path); }, report);
        }
        // Left in place, this path would be added once more by the next call, ahead of the
        // browser's selection.
        m_ctx.setPendingPath(QString());
        m_ctx.setBusy(false);
        m_ctx.setSaveEnabled(true);
        return;
    }

    FileList *files = m_ui.File1;
    const int n = files->ListCount();
    const QString folder = m_ui.Dir1->Path();
    for (int i = 0; i < n; ++i) {
        if (!files->Selected(i))
            continue;
        // A path still pending here has failed the mp3 test above. It is refused with a message
        // and cleared, so that it does not block the next call.
        if (!m_ctx.pendingPath().isEmpty()) {
            m_ctx.setBusy(false);
            m_ctx.platform().messages->show(
                tr("Cannot play back the file.  The format is not supported. (Error=80040265)"),
                MessageBoxes::Icon::Critical, kProgramName);
            m_ctx.setPendingPath(QString());
            return;
        }
        const QString name = files->List(i);
        const QString path = FullPath(folder, name, true);
        list->append(path);
        // With three files selected and an empty list, the first is opened and the other two are
        // only appended, since the count is then 2 and 3.
        if (list->count() == 1) {
            runStep([&] { m_ctx.engine()->SetFileName(path); }, report);
            runStep([&] { m_ctx.ShowTrackTitle(name); }, report);
            runStep([&] { list->setCurrentIndex(0); }, report);
        }
    }
    m_ctx.setBusy(false);
    m_ctx.setSaveEnabled(true);
}

// With the playlist panel open the selection is added and the existing entries stay; with it shut
// the list is replaced by the browser's one current file.
void Player::PlayBrowserSelection()
{
    auto report = [this](const QString &d) { m_ctx.StandardErrorReport(d); };
    if (m_ctx.playlistPanelOpen()) {
        AddToPlaylist();
        m_ctx.setBusy(false);
        return;
    }
    PlaylistModel *list = m_ui.playlist;
    m_ctx.setBusy(true);
    list->clear();
    const QString name = m_ui.File1->FileName();
    const QString path = FullPath(m_ui.Dir1->Path(), name, true);
    list->append(path);
    runStep([&] { m_ctx.engine()->SetFileName(path); }, report);
    m_ctx.setSaveEnabled(true);
    m_ctx.setClearEnabled(true);
    runStep([&] { m_ctx.ShowTrackTitle(name); }, report);
    if (list->count() == 1)
        list->setCurrentIndex(0);
    m_ctx.setBusy(false);
}

void Player::mnuPlay_Click()
{
    auto report = [this](const QString &d) { m_ctx.StandardErrorReport(d); };
    m_ctx.setBusy(true);
    const QString name = m_ui.File1->FileName();
    runStep([&] { m_ctx.engine()->SetFileName(FullPath(m_ui.Dir1->Path(), name, false)); }, report);
    runStep([&] { m_ctx.ShowTrackTitle(name); }, report);
    // The busy cursor stays until the engine reports playing or an error.
}

void Player::File1_DblClick()
{
    PlayBrowserSelection();
}

void Player::File1_KeyDown(int keyCode, int)
{
    // Without the test for a name, Enter on no file would clear the playlist when the panel is
    // shut, because PlayBrowserSelection does not check the name itself.
    if (keyCode == keys::Enter && !m_ui.File1->FileName().isEmpty())
        PlayBrowserSelection();
    if (keyCode == keys::F1)
        m_ctx.ShowHelp();
}

void Player::MPlayer_EndOfStream(int)
{
    // Only noted here; the advance itself waits for the Stopped state and Timer1.
    m_streamEnded = true;
}

void Player::MPlayer_NewStream()
{
    // Withdraws the end noted for the track before, so that a later stop of this one is not taken
    // for it.
    m_streamEnded = false;
}

void Player::MPlayer_PlayStateChange(int, int newState)
{
    switch (newState) {
    case MediaEngine::Stopped:
        m_ctx.setTitlePointSize(9);
        m_ctx.stopTitleMotion();
        // The advance is not decided here, because EndOfStream may arrive after the stop; the
        // timer leaves room for it.
        m_ui.Timer1->start();
        break;
    case MediaEngine::Paused:
        m_ctx.stopTitleMotion();
        break;
    case MediaEngine::Playing:
        if (m_ctx.motionSetting() == QLatin1String("1"))
            m_ctx.startTitleMotion();
        m_ctx.setBusy(false);
        m_playback.applyVolume();
        break;
    default:
        break;
    }
}

void Player::MPlayer_Error()
{
    // An open that failed may never reach the Playing state, which would otherwise take the cursor
    // off.
    m_ctx.setBusy(false);
    m_ctx.platform().messages->show(m_ctx.engine()->GetErrorDescription(),
                                    MessageBoxes::Icon::Critical, kProgramName);
}

void Player::MPlayer_KeyDown(int keyCode, int)
{
    if (keyCode == keys::F1)
        m_ctx.ShowHelp();
}

void Player::Timer1_Timer()
{
    // Stopped so that one stop of the engine gives one advance, and stopped first because
    // processEvents could otherwise deliver another timeout into this slot.
    m_ui.Timer1->stop();
    // Engine events that came just after the stop decide whether this was the end of a track.
    QCoreApplication::processEvents();
    PlaylistModel *list = m_ui.playlist;
    // The flag, the count and the current index are read only now, since the events just handled
    // may have changed them.
    const std::optional<int> next = nextAdvanceIndex(m_streamEnded, list->count(), list->currentIndex());
    if (!next)
        return;
    try {
        m_playback.PlayPlaylistEntry(*next);
    } catch (const StepError &e) {
        m_ctx.StandardErrorReport(e.description());
    }
}

void Player::hsVol_Change()
{
    // When volumeChanged moved the bar, this hands the same value back and setVolume returns at
    // once, which ends the round trip.
    m_playback.setVolume(m_ui.hsVol->value());
}
