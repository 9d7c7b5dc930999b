/*
 * Lists the .mp3 files of one folder and lets them be dragged out as file URLs. Rows hold bare
 * names, so they mean something only together with m_path: setPath stores the folder and has
 * Refresh fill the rows, and mimeData joins the two again.
 */
#include "browser/file_list.h"

#include "browser/folder_listing.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

FileList::FileList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true); // thousands of names lay out at once
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

bool FileList::setPath(const QString &path, QString *error)
{
    // The new folder is kept even if reading it fails, so a later Refresh tries it again.
    m_path = folders::normalFolder(path);
    return Refresh(error);
}

bool FileList::Refresh(QString *error)
{
    QStringList names;
    const bool ok = folders::listMp3Files(m_path, &names, error);
    // A failed listing hands back no names, so the list ends up empty rather than showing the old
    // folder's files.
    clear();
    addItems(names);
    return ok;
}

QString FileList::FileName() const
{
    const QListWidgetItem *it = currentItem();
    return it ? it->text() : QString();
}

QString FileList::List(int index) const
{
    // item() gives null for an index out of range, which yields an empty name.
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

bool FileList::Selected(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->isSelected();
}

QStringList FileList::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *FileList::mimeData(const QList<QListWidgetItem *> &items) const
{
    QList<QListWidgetItem *> ordered = items;
    // Items may come in the order they were selected. Sorted by row, a click on row 5 and then row
    // 2 still drops 2 before 5.
    std::sort(ordered.begin(), ordered.end(),
              [this](QListWidgetItem *a, QListWidgetItem *b) { return row(a) < row(b); });
    const QDir folder(m_path);
    QList<QUrl> urls;
    urls.reserve(ordered.size());
    for (const QListWidgetItem *it : std::as_const(ordered))
        urls.append(QUrl::fromLocalFile(folder.filePath(it->text())));
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

void FileList::startDrag(Qt::DropActions)
{
    // Copy only: a drop target that took a move would otherwise make the names vanish from here.
    QListWidget::startDrag(Qt::CopyAction);
}
