#include "ui/browser/file_list.h"

#include "core/listing/folder_listing.h"
#include "ui/browser/listed_names.h"
#include "core/paths/paths.h"

#include <QDir>
#include <QMimeData>

#include <algorithm>

FileList::FileList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true); // thousands of names lay out at once
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    accessibility::install();
}

bool FileList::setPath(const QString &path, QString *error)
{
    m_path = folders::normalFolder(path);
    return Refresh(error);
}

bool FileList::Refresh(QString *error)
{
    QStringList names;
    const bool ok = folders::listMp3Files(m_path, &names, error);
    listed_names::fill(this, names);
    return ok;
}

void FileList::showFolder(const QString &folder, const QStringList &names)
{
    m_path = folders::normalFolder(folder);
    listed_names::fill(this, names);
}

QString FileList::FileName() const
{
    // Qt makes an item current (unselected) when the list merely gets the focus.
    const QListWidgetItem *current = currentItem();
    return current && current->isSelected() ? listed_names::nameOf(current) : QString();
}

QString FileList::List(int index) const
{
    return listed_names::nameOf(item(index));
}

bool FileList::Selected(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->isSelected();
}

void FileList::activateRow(int row)
{
    QListWidgetItem *it = item(row);
    if (!it)
        return;
    // A double-click's first click selects the row alone.
    setCurrentItem(it, QItemSelectionModel::ClearAndSelect);
    emit itemDoubleClicked(it);
}

QStringList FileList::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *FileList::mimeData(const QList<QListWidgetItem *> &items) const
{
    QList<QListWidgetItem *> ordered = items;
    std::sort(ordered.begin(), ordered.end(),
              [this](QListWidgetItem *a, QListWidgetItem *b) { return row(a) < row(b); });
    // Written here rather than from QUrls, which would replace the bytes of a name that is no UTF-8.
    const QDir folder(m_path);
    QByteArray uriList;
    for (const QListWidgetItem *it : std::as_const(ordered))
        uriList += paths::fileUrl(folder.filePath(listed_names::nameOf(it))) + "\r\n";
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/uri-list"), uriList);
    return mime;
}

void FileList::startDrag(Qt::DropActions)
{
    // Copy only: a drop target that took a move would otherwise make the names vanish from here.
    QListWidget::startDrag(Qt::CopyAction);
}
