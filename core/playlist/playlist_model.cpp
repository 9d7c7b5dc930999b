/*
 * Keeps the playlist's paths and the selected row (m_current, -1 for none) and presents the paths
 * to Qt views. Each change to m_items stands between Qt's begin and end calls, which attached
 * views rely on to stay in step. moveRow and changeCurrent alter the selection silently, and their
 * callers emit Click once the rows are settled.
 */
#include "core/playlist/playlist_model.h"

#include "core/paths/paths.h"
#include "core/paths/text_bounds.h"

int PlaylistModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return elideForDisplay(paths::display(m_items.at(index.row())));
    return {};
}

// Gives the stored path unaltered, whereas data() gives a shortened display text that may no
// longer name the file.
QString PlaylistModel::item(int index) const
{
    return index >= 0 && index < count() ? m_items.at(index) : QString();
}

void PlaylistModel::append(const QString &path)
{
    beginInsertRows({}, count(), count());
    m_items.append(path);
    endInsertRows();
}

void PlaylistModel::append(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Qt wants the last new row, inclusive: two paths added to three items are rows 3 to 4. An
    // empty list would put last before first, hence the early return.
    beginInsertRows({}, count(), count() + static_cast<int>(paths.size()) - 1);
    m_items.append(paths);
    endInsertRows();
}

void PlaylistModel::insert(int index, const QString &path)
{
    if (index < 0 || index > count())
        return;
    beginInsertRows({}, index, index);
    m_items.insert(index, path);
    endInsertRows();
    // The selected track keeps its selection and moves down with the items below the insert.
    if (m_current >= index && changeCurrent(m_current + 1))
        emit Click(m_current);
}

void PlaylistModel::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows({}, index, index);
    m_items.removeAt(index);
    endRemoveRows();
    // A list box loses its selection when the selected item goes.
    int current = m_current;
    if (current == index)
        current = -1;
    else if (current > index)
        --current;
    if (changeCurrent(current))
        emit Click(m_current);
}

void PlaylistModel::clear()
{
    if (m_items.isEmpty() && m_current == -1)
        return;
    beginResetModel();
    m_items.clear();
    // Changed inside the reset, so no view sees an old selection over an empty list; Click waits
    // until the reset is over.
    const bool changed = changeCurrent(-1);
    endResetModel();
    if (changed)
        emit Click(-1);
}

void PlaylistModel::move(int from, int to)
{
    const int before = m_current;
    moveRow(from, to);
    if (m_current != before)
        emit Click(m_current);
}

void PlaylistModel::moveRow(int from, int to)
{
    // Qt refuses a move onto the same place, so from == to must stop here.
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    // Qt names the row the item goes before; moving down, that is the one after the target.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_items.move(from, to);
    endMoveRows();
    // The selection stays with its item. Moving row 1 to 3 shifts rows 2 and 3 up, so a current of
    // 2 becomes 1; moving 3 to 1 turns a current of 1 into 2.
    if (m_current == from)
        m_current = to;
    else if (from < m_current && m_current <= to)
        --m_current;
    else if (to <= m_current && m_current < from)
        ++m_current;
}

bool PlaylistModel::changeCurrent(int index)
{
    if (index == m_current)
        return false;
    m_current = index;
    return true;
}

void PlaylistModel::setCurrentIndex(int index)
{
    if (index < -1 || index >= count())
        return;
    // There is no test for an unchanged index: selecting the same row again still emits Click.
    m_current = index;
    emit Click(index);
}

void PlaylistModel::RemoveSelection()
{
    // Copied first because removeAt sets m_current to -1 and emits Click(-1). The row above is
    // selected next, or the new row 0 when the first one went.
    const int i = m_current;
    if (i == -1)
        return;
    removeAt(i);
    if (i == 0) {
        if (count() > 0)
            setCurrentIndex(0);
    } else {
        setCurrentIndex(i - 1);
    }
}

void PlaylistModel::MoveSelectionUp()
{
    const int s = m_current;
    if (s <= 0)
        return;
    moveRow(s, s - 1);
    // moveRow has already carried the selection along; this call is what emits Click.
    setCurrentIndex(s - 1);
}

void PlaylistModel::MoveSelectionDown()
{
    const int s = m_current;
    if (s == -1 || s == count() - 1)
        return;
    moveRow(s, s + 1);
    setCurrentIndex(s + 1);
}

void PlaylistModel::MoveSelectionToTop()
{
    const int i = m_current;
    if (i == -1)
        return;
    moveRow(i, 0);
    // Puts the selection back on row i, which now holds the item that stood above, instead of
    // following the moved one to row 0.
    setCurrentIndex(i);
}

void PlaylistModel::MoveSelectionToBottom()
{
    const int i = m_current;
    if (i == -1)
        return;
    moveRow(i, count() - 1);
    setCurrentIndex(i);
}

bool PlaylistModel::MoveDraggedItem(int pressIndex, int clickIndex)
{
    if (pressIndex == clickIndex)
        return false;
    if (pressIndex < 0 || pressIndex >= count() || clickIndex < 0 || clickIndex >= count())
        return false;
    const int d = clickIndex;
    // Selecting the pressed row first lets moveRow carry the selection, and listeners get two
    // Clicks: pressIndex, then d.
    setCurrentIndex(pressIndex);
    moveRow(pressIndex, d);
    setCurrentIndex(d);
    return true;
}
