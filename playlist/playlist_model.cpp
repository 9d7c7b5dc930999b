/*
 * Holds the track paths and the selected index, and announces each change of rows to attached
 * views through the begin and end calls. insert and removeAt shift m_current so that it stays on
 * the same track. They and clear do not emit Click; setCurrentIndex does.
 */
#include "playlist/playlist_model.h"

int PlaylistModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: an entry has no children.
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_items.at(index.row());
    return {};
}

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
    // The last row is inclusive: two paths added to three entries announce rows 3 to 4. An empty
    // list would give a last row before the first, hence the early return.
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
    // With current 2, an insert at 2 pushes the selected track to 3.
    if (m_current >= index)
        ++m_current;
}

void PlaylistModel::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows({}, index, index);
    m_items.removeAt(index);
    endRemoveRows();
    // A list box loses its selection when the selected item goes.
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
}

void PlaylistModel::clear()
{
    if (m_items.isEmpty() && m_current == -1)
        return;
    beginResetModel();
    m_items.clear();
    m_current = -1;
    endResetModel();
}

// Click is emitted even if index is already current. An index out of range changes nothing and
// emits nothing.
void PlaylistModel::setCurrentIndex(int index)
{
    if (index < -1 || index >= count())
        return;
    m_current = index;
    emit Click(index);
}
