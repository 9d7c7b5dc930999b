/*
 * Keeps a combo box of drive roots in which an item shows a display text and carries the exact
 * root as its data. Lookups go by that data. Rebuilding the items is silent, so Change stands for
 * a selection moved by the user or by setDrive().
 */
#include "ui/browser/drive_list.h"

#include "core/listing/folder_listing.h"
#include "core/paths/paths.h"
#include "platform/drives.h"

#include <QDir>
#include <QSignalBlocker>

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
{
    // Added before the connect below, so selecting this first item raises no Change.
    addItem(QDir::rootPath(), QDir::rootPath());
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::Change);
}

void DriveList::setDrives(Drives *drives)
{
    m_drives = drives;
    refreshDrives();
}

void DriveList::refreshDrives()
{
    if (!m_drives)
        return;
    QStringList found = m_drives->roots();
    const QString selected = Drive();
    // A drive that went away stays while it is selected, so Drive() keeps its meaning.
    if (!selected.isEmpty() && !found.contains(selected))
        found.append(selected);
    const QSignalBlocker quiet(this);
    clear();
    for (const QString &root : std::as_const(found))
        addItem(paths::display(root), root); // the root as the system names it, for Drive()
    // With nothing selected before, indexOf gives -1 and the first drive is taken.
    setCurrentIndex(std::max(0, static_cast<int>(found.indexOf(selected))));
}

void DriveList::setDrive(const QString &root)
{
    int i = findData(root);
    // A folder inside a drive matches no item, so its drive's root is looked up instead.
    if (i < 0)
        i = findData(folders::driveRootOf(root, roots()));
    if (i >= 0)
        setCurrentIndex(i);
}

QStringList DriveList::roots() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list.append(itemData(i).toString());
    return list;
}

void DriveList::showPopup()
{
    refreshDrives();
    QComboBox::showPopup();
}
