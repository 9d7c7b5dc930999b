#pragma once

#include "ui/playlist/playlist_panel_controls.h"

#include <QObject>
#include <QPoint>

class QMimeData;
class WindowContext;

// The playlist panel: its slide, the list's input, its popup menu and the playlist edits.
class PlaylistPanel : public QObject
{
    Q_OBJECT
public:
    PlaylistPanel(WindowContext &context, const PlaylistPanelControls &controls, QObject *parent = nullptr);

    bool isOpen() const;
    void ShowPlaylistPanel();
    void HidePlaylistPanel();
    void ClearPlaylist();
    void UpdatePlaylistMenus();
    // Both "Clear Playlist" items; the other components switch them through this.
    void setClearEnabled(bool on);
    void MoveDraggedItem();

    // Handlers.
    void cmdPlaylist_Click();
    void cmdSort_Click(int index);
    void cmdSort_MouseUp(int index);
    void lstPlaylist_Click(int index);
    void lstPlaylist_MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint &globalPos);
    void lstPlaylist_MouseUp();
    void lstPlaylist_DblClick();
    void lstPlaylist_KeyDown(int keyCode, int shift);
    void lstPlaylist_OLEDragDrop(const QMimeData *data);
    void mnuPlayfromPlaylist_Click();
    void mnuDelete_Click();
    void mnuMoveTop_Click();
    void mnuMoveBottom_Click();

    // The current index at the last Click report, and at the end of the last press on the list:
    // a drag moves the item from pressIndex to clickIndex.
    int clickIndex() const { return m_clickIndex; }
    int pressIndex() const { return m_pressIndex; }
    // Lets a test start from a Click left over from an earlier list.
    void setClickIndexForTest(int index) { m_clickIndex = index; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enables the items as the list allows and shows the playlist's popup.
    void showPlaylistMenu(const QPoint &globalPos);
    void setMoveButtonsShown(bool on);
    // Hands path to the engine and shows its title; report gets each failing step's description.
    template <typename Report>
    void playTrack(const QString &path, Report &&report);

    WindowContext &m_ctx;
    const PlaylistPanelControls m_ui;
    int m_clickIndex = 0;
    int m_pressIndex = 0;
};
