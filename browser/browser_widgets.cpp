/*
 * Fills the drive, folder and file lists directly through QDir. Setting a path stores it, empties
 * the list and reads the folder again on the calling thread; the folder list then emits Change,
 * the file list does not.
 */
#include "browser/dir_list.h"
#include "browser/drive_list.h"
#include "browser/file_list.h"

#include <QDir>

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
{
    addItem(QStringLiteral("/"));
}

void DriveList::setDrive(const QString &root)
{
    int i = findText(root);
    // A root not yet listed is appended: with only "/" present, "/mnt" becomes row 1 and is
    // selected.
    if (i < 0) {
        addItem(root);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

DirList::DirList(QWidget *parent)
    : QListWidget(parent)
{}

void DirList::setPath(const QString &path)
{
    m_path = path;
    clear();
    addItems(QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::LocaleAware));
    emit Change();
}

FileList::FileList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileList::setPath(const QString &path)
{
    m_path = path;
    Refresh();
}

void FileList::Refresh()
{
    clear();
    addItems(QDir(m_path).entryList({QStringLiteral("*.mp3")}, QDir::Files,
                                    QDir::Name | QDir::LocaleAware | QDir::IgnoreCase));
}

QString FileList::FileName() const
{
    const QListWidgetItem *it = currentItem();
    return it ? it->text() : QString();
}

QString FileList::List(int index) const
{
    // item() gives null for an index out of range, so the name is then empty.
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

bool FileList::Selected(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->isSelected();
}
