/*
 * Runs the playlist part of the window: the slide that opens and shuts it, its menu and move
 * buttons, its keys and mouse, and files dropped on it. The entries live in the PlaylistModel, to
 * which the handlers pass their commands, while tracks to play go to the engine through the window
 * context. For a drag, the press stores m_pressIndex, the model's Click stores m_clickIndex, and
 * the release hands both to the model. The busy cursor put on here before a track is opened is
 * taken off by the player, once the engine reports playing or an error.
 */
#include "ui/playlist/playlist_panel.h"

#include "ui/window_context.h"
#include "core/names/names.h"
#include "core/paths/paths.h"
#include "core/names/step_error.h"
#include "engine/media_engine.h"
#include "platform/key_codes.h"
#include "platform/keyboard_popup.h"
#include "platform/message_boxes.h"
#include "platform/popup_menus.h"
#include "core/paths/path_rules.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {
constexpr int kPanelHeight = 1230; // the list's height: what the window grows by
// Has to divide kPanelHeight: 1230 / 30 = 41 steps land exactly on the target, while a step of 40
// would stop 30 short, and opening and shutting would no longer end at the intended heights.
constexpr int kSlideStep = 30;

// The local path of one dropped item, exactly as the system names it (the URL's escapes are the
// name's bytes); anything but a local file cannot be played.
QString droppedPath(const QUrl &url)
{
    // A URL that yields no local path becomes an empty string, and so ends in the same error as an
    // empty path.
    const QString path = paths::pathFromFileUrl(url.toEncoded()).value_or(QString());
    if (path.isEmpty())
        throw StepError(PlaylistPanel::tr("\"%1\" is not a file on this computer, so it cannot be "
                                          "added to the playlist.")
                            .arg(url.toDisplayString()));
    return path;
}
} // namespace

PlaylistPanel::PlaylistPanel(WindowContext &context, const PlaylistPanelControls &controls, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ui(controls)
{
    connect(m_ui.playlist, &PlaylistModel::Click, this, &PlaylistPanel::lstPlaylist_Click);
    connect(m_ui.cmdPlaylist, &QPushButton::clicked, this, &PlaylistPanel::cmdPlaylist_Click);
    for (int i = 0; i < static_cast<int>(m_ui.cmdSort.size()); ++i) {
        connect(m_ui.cmdSort[i], &QToolButton::clicked, this, [this, i] { cmdSort_Click(i); });
        // A button's clicked signal also comes from the keyboard, so the handing back of focus
        // after mouse use hangs on the mouse release, which this filter sees.
        m_ui.cmdSort[i]->installEventFilter(this);
    }
    PlaylistView *view = m_ui.lstPlaylist;
    connect(view, &PlaylistView::MouseDown, this, &PlaylistPanel::lstPlaylist_MouseDown);
    connect(view, &PlaylistView::MouseUp, this, &PlaylistPanel::lstPlaylist_MouseUp);
    connect(view, &PlaylistView::DblClick, this, &PlaylistPanel::lstPlaylist_DblClick);
    connect(view, &PlaylistView::KeyDown, this, &PlaylistPanel::lstPlaylist_KeyDown);
    connect(view, &PlaylistView::OLEDragDrop, this, &PlaylistPanel::lstPlaylist_OLEDragDrop);
    view->installEventFilter(this);
    // mnuClear and mnuClear2 are one action, so one connection serves both menus.
    connect(m_ui.mnuClear, &QAction::triggered, this, &PlaylistPanel::ClearPlaylist);
    connect(m_ui.mnuPlayfromPlaylist, &QAction::triggered, this, &PlaylistPanel::mnuPlayfromPlaylist_Click);
    connect(m_ui.mnuDelete, &QAction::triggered, this, &PlaylistPanel::mnuDelete_Click);
    connect(m_ui.mnuMoveTop, &QAction::triggered, this, &PlaylistPanel::mnuMoveTop_Click);
    connect(m_ui.mnuMoveBottom, &QAction::triggered, this, &PlaylistPanel::mnuMoveBottom_Click);
}

bool PlaylistPanel::isOpen() const
{
    // isHidden tells whether the list itself was hidden; isVisible would also be false while only
    // the window around it is not shown.
    return !m_ui.lstPlaylist->isHidden();
}

void PlaylistPanel::ShowPlaylistPanel()
{
    // processEvents can run any handler, even one that deletes this object. The guarded pointer
    // then turns null, and no member may be touched after processEvents until it has been tested.
    QPointer<PlaylistPanel> alive(this);
    // Disabled for the whole slide, because processEvents would otherwise let a second click start
    // the opposite slide inside this one.
    m_ui.cmdPlaylist->setEnabled(false);
    m_ui.lstPlaylist->setVisible(true);
    setMoveButtonsShown(true);
    const int start = m_ctx.heightTwips();
    const int target = start + kPanelHeight;
    for (int h = start; h <= target; h += kSlideStep) {
        m_ctx.setHeightTwips(h);
        QCoreApplication::processEvents();
        if (!alive)
            return; // the window went away during the slide
    }
    m_ui.cmdPlaylist->setText(tr("Hide Playlist"));
    m_ui.cmdPlaylist->setEnabled(true);
}

void PlaylistPanel::HidePlaylistPanel()
{
    QPointer<PlaylistPanel> alive(this);
    m_ui.cmdPlaylist->setEnabled(false);
    const int start = m_ctx.heightTwips();
    const int target = start - kPanelHeight;
    for (int h = start; h >= target; h -= kSlideStep) {
        m_ctx.setHeightTwips(h);
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    // Hidden only after the window has shrunk, the reverse of the order on opening, so the list
    // stays in view while the edge moves over it. Until this line isOpen() still answers true.
    m_ui.lstPlaylist->setVisible(false);
    setMoveButtonsShown(false);
    m_ui.cmdPlaylist->setText(tr("View Playlist"));
    m_ui.cmdPlaylist->setEnabled(true);
}

void PlaylistPanel::setMoveButtonsShown(bool on)
{
    // Below the window's edge while the panel is shut: neither Tab nor a screen reader may find
    // them there.
    for (QToolButton *b : m_ui.cmdSort)
        b->setVisible(on);
}

void PlaylistPanel::cmdPlaylist_Click()
{
    if (isOpen())
        HidePlaylistPanel();
    else
        ShowPlaylistPanel();
}

void PlaylistPanel::ClearPlaylist()
{
    m_ui.playlist->clear();
    m_ctx.setSaveEnabled(false);
    setClearEnabled(false);
}

void PlaylistPanel::UpdatePlaylistMenus()
{
    // Follows the count alone, so it can be called after any change to the list; the save command
    // is not touched.
    setClearEnabled(m_ui.playlist->count() > 0);
}

void PlaylistPanel::setClearEnabled(bool on)
{
    // One action serves both menus; both names are set all the same.
    m_ui.mnuClear->setEnabled(on);
    m_ui.mnuClear2->setEnabled(on);
}

void PlaylistPanel::cmdSort_Click(int index)
{
    // The index is the button's place in cmdSort: 0 moves up, 1 moves down, and any other does
    // nothing.
    if (index == 0)
        m_ui.playlist->MoveSelectionUp();
    else if (index == 1)
        m_ui.playlist->MoveSelectionDown();
}

void PlaylistPanel::cmdSort_MouseUp(int)
{
    // Keys act on the list again after a move button has been used with the mouse.
    m_ui.lstPlaylist->setFocus(Qt::OtherFocusReason);
}

bool PlaylistPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The menu key or Shift+F10 opens the popup a right press opens, at the current item.
    if (watched == m_ui.lstPlaylist && keyboard_popup::isRequest(event)) {
        showPlaylistMenu(keyboard_popup::position(m_ui.lstPlaylist));
        return true;
    }
    // The release is watched but not consumed, as the button still needs it to emit clicked. The
    // list therefore has the focus again before the move is carried out.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < static_cast<int>(m_ui.cmdSort.size()); ++i) {
            if (watched == m_ui.cmdSort[i])
                cmdSort_MouseUp(i);
        }
    }
    return QObject::eventFilter(watched, event);
}

void PlaylistPanel::lstPlaylist_Click(int index)
{
    // Kept until the mouse release, which passes it on together with the row noted at the press.
    m_clickIndex = index;
}

void PlaylistPanel::lstPlaylist_MouseDown(Qt::MouseButton, Qt::MouseButtons buttons,
                                          const QPoint &globalPos)
{
    // Compares the whole set of buttons held, so a right press while the left button is still down
    // opens no menu.
    if (buttons == Qt::RightButton)
        showPlaylistMenu(globalPos);
    // Read after the menu has closed, so it is the current row as any chosen command, such as a
    // delete or a move, has left it.
    m_pressIndex = m_ui.playlist->currentIndex();
}

void PlaylistPanel::showPlaylistMenu(const QPoint &globalPos)
{
    // Worked out at each opening, so the menu fits the list however it was changed since the last
    // time.
    const bool hasItems = m_ui.playlist->count() > 0;
    m_ui.mnuPlayfromPlaylist->setEnabled(hasItems);
    m_ui.mnuDelete->setEnabled(hasItems);
    UpdatePlaylistMenus();
    // Returns after the chosen command has run.
    m_ctx.platform().popups->popup(m_ui.mnuPlaylist, globalPos);
}

void PlaylistPanel::lstPlaylist_MouseUp()
{
    MoveDraggedItem();
}

void PlaylistPanel::MoveDraggedItem()
{
    if (m_ui.playlist->MoveDraggedItem(m_pressIndex, m_clickIndex))
        m_ui.lstPlaylist->viewport()->update();
}

// Opens a track and shows its title, giving each step the caller's report for a failure.
// Double-click and the menu pass one that shows the error, Enter one that does nothing. The busy
// cursor is left to the caller.
template <typename Report>
void PlaylistPanel::playTrack(const QString &path, Report &&report)
{
    runStep([&] { m_ctx.engine()->SetFileName(path); }, report);
    runStep([&] { m_ctx.ShowTrackTitle(path); }, report);
}

void PlaylistPanel::lstPlaylist_DblClick()
{
    const QString path = m_ui.playlist->currentText();
    // Tested before the cursor turns busy, since with no track to open no engine event would come
    // to restore it.
    if (path.isEmpty())
        return;
    m_ctx.setBusy(true);
    // Reported like "Play Selection": a silent failure would leave the busy cursor up.
    playTrack(path, [this](const QString &d) { m_ctx.StandardErrorReport(d); });
}

void PlaylistPanel::lstPlaylist_KeyDown(int keyCode, int)
{
    if (keyCode == keys::Enter) {
        const QString path = m_ui.playlist->currentText();
        // Enter does not turn the cursor busy, so a failure that goes unreported leaves no cursor
        // to restore.
        if (!path.isEmpty())
            playTrack(path, [](const QString &) {});
    } else if (keyCode == keys::Delete) {
        m_ui.playlist->RemoveSelection();
    } else if (keyCode == keys::F1) {
        m_ctx.ShowHelp();
    }
}

void PlaylistPanel::mnuPlayfromPlaylist_Click()
{
    m_ctx.setBusy(true);
    const QString path = m_ui.playlist->currentText();
    if (path.isEmpty()) {
        // Nothing would start playing, so nothing would take the busy cursor away.
        m_ctx.StandardErrorReport(tr("No track is selected in the playlist."));
        return;
    }
    playTrack(path, [this](const QString &d) { m_ctx.StandardErrorReport(d); });
}

void PlaylistPanel::mnuDelete_Click()
{
    m_ui.playlist->RemoveSelection();
}

void PlaylistPanel::mnuMoveTop_Click()
{
    m_ui.playlist->MoveSelectionToTop();
}

void PlaylistPanel::mnuMoveBottom_Click()
{
    m_ui.playlist->MoveSelectionToBottom();
}

void PlaylistPanel::lstPlaylist_OLEDragDrop(const QMimeData *data)
{
    // Any failure to read the dropped paths ends this drop; tracks already added stay.
    try {
        // Null data and data without URLs both give an empty list, and so the same message as a
        // drop with no files.
        const QList<QUrl> urls = data && data->hasUrls() ? data->urls() : QList<QUrl>();
        if (urls.isEmpty())
            throw StepError(tr("Only files can be dropped on the playlist: "
                               "what was dropped holds no file names."));
        const QString first = droppedPath(urls.first());
        // The first item decides for the whole drop: if it is a playlist, it is loaded and the
        // other items are ignored. A playlist further down is handled like a track.
        if (isPlaylistPath(first)) {
            m_ctx.setPendingPath(first);
            m_ctx.LoadPlaylistFromPath();
            return;
        }
        for (const QUrl &url : urls) {
            // AddToPlaylist takes no argument, so each path is handed over as the pending path,
            // one at a time. Paths are converted as the loop goes: if the third item is not a
            // local file, the first two have already been handed over when it throws.
            m_ctx.setPendingPath(RepairDroppedPath(droppedPath(url)));
            m_ctx.AddToPlaylist();
        }
    } catch (const StepError &e) {
        m_ctx.platform().messages->show(e.description(), MessageBoxes::Icon::Information,
                                        kProgramName);
    }
}
