#pragma once

#include "platform/accessibility.h"

#include <QListView>

class PlaylistModel;
class QMimeData;

// The playlist's list box. It shows a PlaylistModel and mirrors the model's current index as its
// one selected row; the user's clicks, drags over the items and keyboard moves set the model's
// current index. Its mouse, key and drop events come out as the signals the panel handles:
// a left press selects before MouseDown, a release reports the current item as a Click before
// MouseUp, and other buttons leave the selection alone.
class PlaylistView : public QListView, public accessibility::ActivatableRows
{
    Q_OBJECT
public:
    explicit PlaylistView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // Selects the row as a click does and reports DblClick, for a screen reader.
    void activateRow(int row) override;

signals:
    // buttons: every button held once this one is down.
    void MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint &globalPos);
    void MouseUp(Qt::MouseButton button);
    void DblClick();
    // Key codes as keys::codeOf gives them, shift as keys::shiftOf.
    void KeyDown(int keyCode, int shift);
    // Delivered after the drop has finished, so that a message box does not hold up the source.
    void OLEDragDrop(const QMimeData *data);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void showCurrent(int row);
    // Runs the list view's own handling of a user's input; selection changes it makes go to the model.
    template <typename Base>
    void asUserInput(Base &&base);

    PlaylistModel *m_playlist = nullptr;
    bool m_userInput = false;
    bool m_mirroring = false;
};
