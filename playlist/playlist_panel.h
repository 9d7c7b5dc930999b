#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class frmMP3main;
class QMimeData;

// The playlist panel: its slide, the list's input, its popup menu and the playlist edits.
class PlaylistPanel : public QObject
{
    Q_OBJECT
public:
    explicit PlaylistPanel(frmMP3main *window);

    bool isOpen() const;
    void ShowPlaylistPanel();
    void HidePlaylistPanel();
    void ClearPlaylist();
    void UpdatePlaylistMenus();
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

    // The current index at the last Click report, and at the end of the last press on the list.
    int clickIndex = 0;
    int pressIndex = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's height in twips, exact across a slide whatever the screen's rounding.
    int slideHeight() const;
    void setSlideHeight(int twips);
    // Hands path to the engine and shows its title; report gets each failing step's description.
    template <typename Report>
    void playTrack(const QString &path, Report &&report);

    frmMP3main *w;
    std::optional<int> m_lastHeight;
};
