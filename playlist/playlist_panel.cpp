/*
 * Runs the playlist part of the main window: it slides the list open and shut by changing the
 * window's height, and passes buttons, menus, keys, drags and drops on to the playlist model or
 * the engine. A drag is spread over three handlers: the press stores pressIndex, the model's Click
 * signal updates clickIndex, and the release hands both to the model. Dropped files travel through
 * the window's pendingPath, which must be set before the window is told to load or add.
 */
#include "playlist/playlist_panel.h"

#include "app/main_window.h"
#include "app/step_error.h"
#include "engine/media_engine.h"
#include "platform/key_codes.h"
#include "platform/message_boxes.h"
#include "platform/popup_menus.h"
#include "platform/twips.h"
#include "player/path_rules.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {
constexpr int kPanelHeight = 1230; // the list's height: what the window grows by
// Must divide kPanelHeight evenly, or the slide would stop short of its target: 1230 / 30 is 41
// steps.
constexpr int kSlideStep = 30;

// The local path of one dropped item; anything but a local file cannot be played.
QString droppedPath(const QUrl &url)
{
    if (!url.isLocalFile())
        throw StepError(QStringLiteral("\"%1\" is not a file on this computer, so it cannot be "
                                       "added to the playlist.")
                            .arg(url.toDisplayString()));
    return QDir::toNativeSeparators(url.toLocalFile());
}
} // namespace

PlaylistPanel::PlaylistPanel(frmMP3main *window)
    : QObject(window)
    , w(window)
{
    PlaylistModel *list = w->playlist;
    connect(list, &PlaylistModel::Click, this, &PlaylistPanel::lstPlaylist_Click);
    connect(w->cmdPlaylist, &QPushButton::clicked, this, &PlaylistPanel::cmdPlaylist_Click);
    for (int i = 0; i < static_cast<int>(w->cmdSort.size()); ++i) {
        // i is captured by value, so each button keeps its own number.
        connect(w->cmdSort[i], &QToolButton::clicked, this, [this, i] { cmdSort_Click(i); });
        // The filter is needed besides clicked, which fires for the keyboard too and does not say
        // which was used.
        w->cmdSort[i]->installEventFilter(this);
    }
    // A list widget of another class gets none of the mouse, key and drop handling below.
    if (auto *view = qobject_cast<PlaylistView *>(w->lstPlaylist)) {
        connect(view, &PlaylistView::MouseDown, this, &PlaylistPanel::lstPlaylist_MouseDown);
        connect(view, &PlaylistView::MouseUp, this, &PlaylistPanel::lstPlaylist_MouseUp);
        connect(view, &PlaylistView::DblClick, this, &PlaylistPanel::lstPlaylist_DblClick);
        connect(view, &PlaylistView::KeyDown, this, &PlaylistPanel::lstPlaylist_KeyDown);
        connect(view, &PlaylistView::OLEDragDrop, this, &PlaylistPanel::lstPlaylist_OLEDragDrop);
    }
    // mnuClear and mnuClear2 are one action, so one connection serves both menus.
    connect(w->mnuClear, &QAction::triggered, this, &PlaylistPanel::ClearPlaylist);
    connect(w->mnuAdd, &QAction::triggered, w, &frmMP3main::AddToPlaylist);
    connect(w->mnuPlayfromPlaylist, &QAction::triggered, this, &PlaylistPanel::mnuPlayfromPlaylist_Click);
    connect(w->mnuDelete, &QAction::triggered, this, &PlaylistPanel::mnuDelete_Click);
    connect(w->mnuMoveTop, &QAction::triggered, this, &PlaylistPanel::mnuMoveTop_Click);
    connect(w->mnuMoveBottom, &QAction::triggered, this, &PlaylistPanel::mnuMoveBottom_Click);
}

// isHidden looks at the list's own state, so the answer holds even while the window itself is not
// on screen, where isVisible would be false.
bool PlaylistPanel::isOpen() const
{
    return !w->lstPlaylist->isHidden();
}

// At 96 DPI a pixel is 15 twips, so a height of 4010 twips could be read back as 4005, and
// repeated slides would drift. If the window no longer has the pixel height that was set last,
// someone else resized it and the measured height counts.
int PlaylistPanel::slideHeight() const
{
    // Twips to pixels and back can lose a twip or two; the height this panel set last is exact.
    if (m_lastHeight && twips::toPixels(*m_lastHeight) == w->height())
        return *m_lastHeight;
    return w->heightTwips();
}

void PlaylistPanel::setSlideHeight(int twips)
{
    w->setHeightTwips(twips);
    m_lastHeight = twips;
}

// The list is made visible first, so the growing window uncovers it. processEvents repaints
// between steps but also delivers clicks; the button is disabled so that none of them starts a
// second slide inside this one.
void PlaylistPanel::ShowPlaylistPanel()
{
    QPointer<PlaylistPanel> alive(this);
    w->cmdPlaylist->setEnabled(false);
    w->lstPlaylist->setVisible(true);
    const int start = slideHeight();
    const int target = start + kPanelHeight;
    for (int h = start; h <= target; h += kSlideStep) {
        setSlideHeight(h);
        QCoreApplication::processEvents();
        if (!alive)
            return; // the window went away during the slide
    }
    w->cmdPlaylist->setText(QStringLiteral("Hide Playlist"));
    w->cmdPlaylist->setEnabled(true);
}

// The reverse of ShowPlaylistPanel. The list is hidden only after the last step, so isOpen stays
// true during the slide.
void PlaylistPanel::HidePlaylistPanel()
{
    QPointer<PlaylistPanel> alive(this);
    w->cmdPlaylist->setEnabled(false);
    const int start = slideHeight();
    const int target = start - kPanelHeight;
    for (int h = start; h >= target; h -= kSlideStep) {
        setSlideHeight(h);
        QCoreApplication::processEvents();
        // The window has been destroyed and this object with it, so neither w nor any member may
        // be touched.
        if (!alive)
            return;
    }
    w->lstPlaylist->setVisible(false);
    w->cmdPlaylist->setText(QStringLiteral("View Playlist"));
    w->cmdPlaylist->setEnabled(true);
}

void PlaylistPanel::cmdPlaylist_Click()
{
    if (isOpen())
        HidePlaylistPanel();
    else
        ShowPlaylistPanel();
}

// An empty playlist leaves nothing to save or clear. Player enables saving again when it adds a
// track.
void PlaylistPanel::ClearPlaylist()
{
    w->playlist->clear();
    w->mnuSave->setEnabled(false);
    w->mnuSaveFromPlaylist->setEnabled(false);
    w->mnuClear->setEnabled(false);
    w->mnuClear2->setEnabled(false);
}

void PlaylistPanel::UpdatePlaylistMenus()
{
    const bool hasItems = w->playlist->count() > 0;
    w->mnuClear->setEnabled(hasItems);
    w->mnuClear2->setEnabled(hasItems);
}

// Button 0 moves the selected track up and button 1 moves it down; other numbers are ignored.
void PlaylistPanel::cmdSort_Click(int index)
{
    if (index == 0)
        w->playlist->MoveSelectionUp();
    else if (index == 1)
        w->playlist->MoveSelectionDown();
}

void PlaylistPanel::cmdSort_MouseUp(int)
{
    // Keys act on the list again after a move button has been used with the mouse.
    w->lstPlaylist->setFocus(Qt::OtherFocusReason);
}

bool PlaylistPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < static_cast<int>(w->cmdSort.size()); ++i) {
            if (watched == w->cmdSort[i])
                cmdSort_MouseUp(i);
        }
    }
    // The base class returns false, so the release still reaches the button and its clicked signal
    // follows.
    return QObject::eventFilter(watched, event);
}

// Reached through the model's signal, so a selection made by code, such as the automatic advance,
// updates clickIndex as well.
void PlaylistPanel::lstPlaylist_Click(int index)
{
    clickIndex = index;
}

void PlaylistPanel::lstPlaylist_MouseDown(Qt::MouseButton, Qt::MouseButtons buttons,
                                          const QPoint &globalPos)
{
    if (buttons == Qt::RightButton) {
        const bool hasItems = w->playlist->count() > 0;
        w->mnuPlayfromPlaylist->setEnabled(hasItems);
        w->mnuDelete->setEnabled(hasItems);
        UpdatePlaylistMenus();
        // Returns after the chosen command has run.
        w->platform().popups->popup(w->mnuPlaylist, globalPos);
    }
    // Read after the menu has closed, because its commands may have moved or removed the selected
    // track.
    pressIndex = w->playlist->currentIndex();
}

void PlaylistPanel::lstPlaylist_MouseUp()
{
    MoveDraggedItem();
}

// The repaint is asked for only if the model reports that it moved something.
void PlaylistPanel::MoveDraggedItem()
{
    if (w->playlist->MoveDraggedItem(pressIndex, clickIndex))
        w->lstPlaylist->viewport()->update();
}

// The caller decides through report what becomes of a failure: the double click and the menu show
// it, the Enter key drops it.
template <typename Report>
void PlaylistPanel::playTrack(const QString &path, Report &&report)
{
    runStep([&] { w->engine()->SetFileName(path); }, report);
    runStep([&] { w->lblMP3display->setText(TitleFromPath(path)); }, report);
}

void PlaylistPanel::lstPlaylist_DblClick()
{
    const QString path = w->playlist->currentText();
    // The text is empty when nothing is selected; leaving before setBusy keeps the cursor normal.
    if (path.isEmpty())
        return;
    w->setBusy(true);
    // Reported like "Play Selection": a silent failure would leave the busy cursor up.
    playTrack(path, [this](const QString &d) { w->StandardErrorReport(d); });
}

void PlaylistPanel::lstPlaylist_KeyDown(int keyCode, int)
{
    if (keyCode == keys::Enter) {
        const QString path = w->playlist->currentText();
        // No busy cursor is raised on this path, so ignoring a failure leaves none behind.
        if (!path.isEmpty())
            playTrack(path, [](const QString &) {});
    } else if (keyCode == keys::Delete) {
        w->playlist->RemoveSelection();
    } else if (keyCode == keys::F1) {
        w->ShowHelp();
    }
}

void PlaylistPanel::mnuPlayfromPlaylist_Click()
{
    w->setBusy(true);
    const QString path = w->playlist->currentText();
    if (path.isEmpty()) {
        // Nothing would start playing, so nothing would take the busy cursor away.
        w->StandardErrorReport(QStringLiteral("No track is selected in the playlist."));
        return;
    }
    playTrack(path, [this](const QString &d) { w->StandardErrorReport(d); });
}

void PlaylistPanel::mnuDelete_Click()
{
    w->playlist->RemoveSelection();
}

void PlaylistPanel::mnuMoveTop_Click()
{
    w->playlist->MoveSelectionToTop();
}

void PlaylistPanel::mnuMoveBottom_Click()
{
    w->playlist->MoveSelectionToBottom();
}

void PlaylistPanel::lstPlaylist_OLEDragDrop(const QMimeData *data)
{
    // Any failure to read the dropped paths ends this drop; tracks already added stay.
    try {
        // Null data and data without URLs both give an empty list, and so the same message.
        const QList<QUrl> urls = data && data->hasUrls() ? data->urls() : QList<QUrl>();
        if (urls.isEmpty())
            throw StepError(QStringLiteral("Only files can be dropped on the playlist: "
                                           "what was dropped holds no file names."));
        const QString first = droppedPath(urls.first());
        // The first item decides: if it is an .m3u file it is loaded as a playlist and the other
        // dropped items are ignored.
        if (hasExtension(first, QStringLiteral(".m3u"))) {
            w->pendingPath = first;
            w->LoadPlaylistFromPath();
            return;
        }
        // AddToPlaylist takes no argument and pendingPath holds one path, so the files are handed
        // over one by one. Each URL is checked at its turn: if the third is a web address, the
        // first two have already been passed on when the message appears.
        for (const QUrl &url : urls) {
            w->pendingPath = RepairDroppedPath(droppedPath(url));
            w->AddToPlaylist();
        }
    } catch (const StepError &e) {
        w->platform().messages->show(e.description(), MessageBoxes::Icon::Information,
                                     QStringLiteral("Varnola"));
    }
}
