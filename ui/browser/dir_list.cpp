#include "ui/browser/dir_list.h"

#include "core/listing/folder_listing.h"
#include "ui/browser/listed_names.h"
#include "platform/drives.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyledItemDelegate>

namespace {
constexpr int kIndent = 8; // pixels per level, as the classic list steps in
// Deep folders step in less, so the open folder and its subfolders keep most of the width.
constexpr int kMostIndentPerWidth = 4; // at most a quarter of the width

// Drawn here: the style's folder icons come from the icon theme, whose lookup was the largest
// single cost of showing the window. Outlined in the list's text colour, so they show on its
// background in any theme.
QPixmap folderPixmap(bool open, int size, const QColor &outline, const QColor &fill)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                             QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
    if (open) {
        p.setBrush(fill.lighter(115));
        p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5),
                                 QPointF(1.5, 13.5)}));
    }
    return pixmap;
}

QIcon folderIcon(bool open, int size, const QPalette &palette)
{
    const QColor fill(230, 190, 60);
    QIcon icon(folderPixmap(open, size, palette.color(QPalette::Active, QPalette::Text), fill));
    const QColor disabled = palette.color(QPalette::Disabled, QPalette::Text);
    icon.addPixmap(folderPixmap(open, size, disabled, disabled.darker(150)), QIcon::Disabled);
    return icon;
}

// Open folders for the ancestors, closed ones for the subfolders, each level stepped in. Drawn
// from the row alone, so a folder of thousands of subfolders costs no per-item data. The icon is
// drawn here, not by the style, which would make a row with an icon taller than a row of text:
// the rows stay as tall as the file list's.
class FolderDelegate : public QStyledItemDelegate
{
public:
    explicit FolderDelegate(DirList *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const int size = iconSize(option);
        const QRect icon(option.rect.left() + indent(index.row()) + 1,
                         option.rect.top() + (option.rect.height() - size) / 2, size, size);
        const bool open = index.row() < m_list->ancestorCount();
        const QIcon::Mode mode = option.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled;
        painter->drawPixmap(icon, icons(option, size)[open ? 0 : 1].pixmap(size, size, mode));
        QStyleOptionViewItem o(option);
        o.rect.setLeft(icon.right() + 3);
        QStyledItemDelegate::paint(painter, o, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row spans the list's width and long names are elided: no sideways scrolling.
        return QSize(indent(index.row()) + iconSize(option) + 3,
                     QStyledItemDelegate::sizeHint(option, index).height());
    }

private:
    static int iconSize(const QStyleOptionViewItem &option) { return option.fontMetrics.height() - 2; }

    int indent(int row) const
    {
        const int deepest = m_list->ancestorCount();
        const int step = std::min(kIndent, m_list->viewport()->width() / kMostIndentPerWidth
                                               / std::max(1, deepest));
        return std::min(row, deepest) * step;
    }

    // Open and closed, redrawn when the list's colours or font change.
    const QIcon *icons(const QStyleOptionViewItem &option, int size) const
    {
        const QRgb colours[2] = {option.palette.color(QPalette::Active, QPalette::Text).rgba(),
                                 option.palette.color(QPalette::Disabled, QPalette::Text).rgba()};
        if (size != m_iconSize || colours[0] != m_colours[0] || colours[1] != m_colours[1]) {
            m_iconSize = size;
            m_colours[0] = colours[0];
            m_colours[1] = colours[1];
            m_icons[0] = folderIcon(true, size, option.palette);
            m_icons[1] = folderIcon(false, size, option.palette);
        }
        return m_icons;
    }

    DirList *m_list;
    mutable int m_iconSize = -1;
    mutable QRgb m_colours[2] = {0, 0};
    mutable QIcon m_icons[2];
};
} // namespace

DirList::DirList(QWidget *parent)
    : QListWidget(parent)
{
    setUniformItemSizes(true);
    setItemDelegate(new FolderDelegate(this));
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { emit OpenRequested(folderAt(row(it))); });
}

void DirList::setDrives(Drives *drives)
{
    m_drives = drives;
}

QStringList DirList::driveRoots() const
{
    return m_drives ? m_drives->roots() : QStringList{QDir::rootPath()};
}

bool DirList::setPath(const QString &path, QString *error)
{
    const QString target = folders::normalFolder(path);
    if (!driveRoots().contains(target))
        return openFolder(target, error);
    QString reason;
    if (m_drives && !m_drives->ready(target, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const QString current = m_driveFolders.value(target, target);
    if (current != target && openFolder(current))
        return true;
    return openFolder(target, error);
}

bool DirList::openFolder(const QString &folder, QString *error)
{
    const QString target = folders::normalFolder(folder);
    QStringList subfolders;
    if (!folders::listSubfolders(target, &subfolders, error))
        return false;
    showFolder(target, subfolders);
    return true;
}

void DirList::showFolder(const QString &folder, const QStringList &subfolders)
{
    const QString target = folders::normalFolder(folder);
    m_path = target;
    m_ancestors = folders::ancestorsOf(target);
    m_driveFolders.insert(folders::driveRootOf(target, driveRoots()), target);

    QStringList names;
    names.reserve(m_ancestors.size() + subfolders.size());
    for (const QString &a : std::as_const(m_ancestors))
        names.append(folders::folderName(a));
    names.append(subfolders);
    listed_names::fill(this, names);
    setCurrentRow(ancestorCount() - 1); // the open folder
    scrollTo(currentIndex(), QAbstractItemView::PositionAtTop); // and its subfolders below it
    emit Change();
}

QString DirList::folderAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    if (row < ancestorCount())
        return m_ancestors.at(row);
    return QDir(m_path).filePath(listed_names::nameOf(item(row)));
}

void DirList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit OpenRequested(folderAt(currentRow()));
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
