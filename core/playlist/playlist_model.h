#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The playlist: track paths in play order and the one current (selected) entry, -1 for none.
// Every change of the current index, and every setCurrentIndex, is reported through Click, as the
// list box would report it. Reports are sent after the list itself has changed.
//
// Edits cost O(n) at worst: clearing is one reset, moves are one row move, so playlists of a
// hundred thousand tracks stay cheap for the list view that shows them.
class PlaylistModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return static_cast<int>(m_items.size()); }
    QString item(int index) const;
    const QStringList &items() const { return m_items; }

    // Index out of range: nothing happens (the list box refuses the step).
    void append(const QString &path);
    void append(const QStringList &paths);
    void insert(int index, const QString &path);
    void removeAt(int index);
    void clear();
    // Moves the item at from so that it ends at index to.
    void move(int from, int to);

    int currentIndex() const { return m_current; }
    // Selects index (-1: none) and reports it as a Click, also when it was already current.
    void setCurrentIndex(int index);
    QString currentText() const { return item(m_current); }

    // The playlist's own edits. Each acts on the selected item and does nothing without one.
    void RemoveSelection();
    void MoveSelectionUp();
    void MoveSelectionDown();
    // The selection stays at the old index, not with the moved track.
    void MoveSelectionToTop();
    void MoveSelectionToBottom();
    // Drag to reorder: moves the pressed item to the index released over and selects it there.
    // False when nothing moves (same item, or either index names no item).
    bool MoveDraggedItem(int pressIndex, int clickIndex);

signals:
    void Click(int index);

private:
    void moveRow(int from, int to);
    // Sets the current index without a report; true when it changed.
    bool changeCurrent(int index);

    QStringList m_items;
    int m_current = -1;
};
