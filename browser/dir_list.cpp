/*
 * Shows the open folder's ancestors followed by its subfolders and moves between folders and
 * drives. Each move ends in openFolder, which reads the subfolders first and only then replaces
 * the path, the ancestors and the rows. A row's number tells what it is: those below
 * ancestorCount() are ancestors, the later ones subfolders, and both the delegate and folderAt
 * depend on that order. A double-click or Enter only emits OpenRequested; the listener has to call
 * openFolder.
 */
#include "browser/dir_list.h"

#include "browser/folder_listing.h"
#include "browser/listed_names.h"
#include "platform/drives.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyledItemDelegate>

namespace {
constexpr int kIndent = 8; // pixels per level, as the classic list steps in

// Drawn here: the style's folder icons come from the icon theme, whose lookup was the largest
// single cost of showing the window.
QIcon folderIcon(bool open)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 96, 0), 1));
    p.setBrush(QColor(230, 190, 60));
    // The .5 coordinates centre the one-pixel pen on whole pixels, which keeps straight edges
    // sharp under antialiasing.
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                             QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
    if (open) {
        p.setBrush(QColor(250, 220, 110));
        p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5),
                                 QPointF(1.5, 13.5)}));
    }
    return QIcon(pixmap);
}

// Open folders for the ancestors, closed ones for the subfolders, each level stepped in. Drawn
// from the row alone, so a folder of thousands of subfolders costs no per-item data.
class FolderDelegate : public QStyledItemDelegate
{
public:
    // The two icons are made once here and shared by all rows.
    explicit FolderDelegate(DirList *list)
        : QStyledItemDelegate(list)
        , m_list(list)
        , m_open(folderIcon(true))
        , m_closed(folderIcon(false))
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        o.rect.adjust(level(index.row()) * kIndent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(level(index.row()) * kIndent, 0);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The last ancestor is the open folder itself, so it gets the open icon too.
        const bool open = index.row() < m_list->ancestorCount();
        option->icon = open ? m_open : m_closed;
        // The items carry no icon of their own; without this flag the style would neither draw one
        // nor leave room for it.
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    // Ancestors step in one level per row and all subfolders share the next one. For /home/user
    // there are three ancestors at 0, 8 and 16 pixels, and every subfolder sits at 24.
    int level(int row) const { return std::min(row, m_list->ancestorCount()); }

    DirList *m_list;
    QIcon m_open;
    QIcon m_closed;
};
} // namespace

DirList::DirList(QWidget *parent)
    : QListWidget(parent)
{
    // Lets the view reuse one size instead of measuring thousands of rows.
    setUniformItemSizes(true);
    setItemDelegate(new FolderDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { emit OpenRequested(folderAt(row(it))); });
}

void DirList::setDrives(Drives *drives)
{
    // Only the pointer is kept, and later calls use it, so the object must outlive them.
    m_drives = drives;
}

QStringList DirList::driveRoots() const
{
    return m_drives ? m_drives->roots() : QStringList{QDir::rootPath()};
}

// A drive root means "go to that drive" and reopens the folder last open there: after
// /mnt/usb/Music, setPath("/mnt/usb") returns to Music. Any other path is opened as given.
bool DirList::setPath(const QString &path, QString *error)
{
    const QString target = folders::normalFolder(path);
    if (!driveRoots().contains(target))
        return openFolder(target, error);
    QString reason;
    // Asked before anything is read, so a drive that is not ready leaves the list as it was.
    if (m_drives && !m_drives->ready(target, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const QString current = m_driveFolders.value(target, target);
    // The remembered folder may be gone by now. Its error is dropped and the root tried instead,
    // so the caller hears only of the root's failure.
    if (current != target && openFolder(current))
        return true;
    return openFolder(target, error);
}

bool DirList::openFolder(const QString &folder, QString *error)
{
    const QString target = folders::normalFolder(folder);
    QStringList subfolders;
    // On failure nothing has changed yet: path, rows and remembered folders stay, and Change is
    // not emitted.
    if (!folders::listSubfolders(target, &subfolders, error))
        return false;
    m_path = target;
    m_ancestors = folders::ancestorsOf(target);
    // Remembers the folder for its drive; setPath looks it up by the same root.
    m_driveFolders.insert(folders::driveRootOf(target, driveRoots()), target);

    QStringList names;
    names.reserve(m_ancestors.size() + subfolders.size());
    for (const QString &a : std::as_const(m_ancestors))
        names.append(folders::folderName(a));
    names.append(subfolders);
    listed_names::fill(this, names);
    setCurrentRow(ancestorCount() - 1); // the open folder
    // Emitted last, so listeners find the path and rows already in step. It is raised even when
    // the same folder is opened again.
    emit Change();
    return true;
}

QString DirList::folderAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    if (row < ancestorCount())
        return m_ancestors.at(row);
    // Subfolder rows hold bare names, so the open folder is put in front.
    return QDir(m_path).filePath(listed_names::nameOf(item(row)));
}

void DirList::keyPressEvent(QKeyEvent *event)
{
    // Key_Enter is the keypad's key. The event stops here, so the base class does not act on it as
    // well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit OpenRequested(folderAt(currentRow()));
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
