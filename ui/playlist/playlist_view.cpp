#include "ui/playlist/playlist_view.h"

#include "platform/key_codes.h"
#include "core/playlist/playlist_model.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <memory>

PlaylistView::PlaylistView(QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setDragEnabled(false);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // The popup opens on the right-button press (MouseDown), not on a context-menu event.
    setContextMenuPolicy(Qt::PreventContextMenu);
    accessibility::install();
}

void PlaylistView::setModel(QAbstractItemModel *model)
{
    if (m_playlist)
        disconnect(m_playlist, nullptr, this, nullptr);
    QListView::setModel(model);
    m_playlist = qobject_cast<PlaylistModel *>(model);
    if (m_playlist) {
        connect(m_playlist, &PlaylistModel::Click, this, &PlaylistView::showCurrent);
        showCurrent(m_playlist->currentIndex());
    }
}

void PlaylistView::activateRow(int row)
{
    if (!m_playlist || row < 0 || row >= m_playlist->count())
        return;
    m_playlist->setCurrentIndex(row);
    emit DblClick();
}

void PlaylistView::showCurrent(int row)
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    QScopedValueRollback<bool> mirroring(m_mirroring, true);
    if (row < 0)
        selection->clear();
    else
        selection->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

template <typename Base>
void PlaylistView::asUserInput(Base &&base)
{
    {
        QScopedValueRollback<bool> input(m_userInput, true);
        base();
    }
    // The list view may have cleared or toggled its selection (a drag past the last item,
    // Ctrl+click); a list box always keeps its one selected item.
    if (m_playlist)
        showCurrent(m_playlist->currentIndex());
}

void PlaylistView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    if (m_userInput && !m_mirroring && m_playlist && current.isValid())
        m_playlist->setCurrentIndex(current.row());
}

void PlaylistView::focusInEvent(QFocusEvent *event)
{
    // The list view would make its first row current on focus; a list box without a selection
    // keeps none.
    QListView::focusInEvent(event);
    if (m_playlist)
        showCurrent(m_playlist->currentIndex());
}

void PlaylistView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects; a right press leaves the selection for the popup's commands.
    if (event->button() == Qt::LeftButton)
        asUserInput([&] { QListView::mousePressEvent(event); });
    else
        event->accept();
    emit MouseDown(event->button(), event->buttons(), event->globalPosition().toPoint());
}

void PlaylistView::mouseMoveEvent(QMouseEvent *event)
{
    // While the left button is held the current item follows the pointer.
    if (event->buttons() & Qt::LeftButton)
        asUserInput([&] { QListView::mouseMoveEvent(event); });
    else
        QListView::mouseMoveEvent(event);
}

void PlaylistView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        asUserInput([&] { QListView::mouseReleaseEvent(event); });
    else
        event->accept();
    // The list box reports its current item as a Click before the release reaches MouseUp.
    if (m_playlist && m_playlist->currentIndex() >= 0)
        m_playlist->setCurrentIndex(m_playlist->currentIndex());
    emit MouseUp(event->button());
}

void PlaylistView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press has selected the item; the second press of a left double-click is the
    // DblClick alone. Other buttons count as another press.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    event->accept();
    emit DblClick();
}

void PlaylistView::keyPressEvent(QKeyEvent *event)
{
    const int code = keys::codeOf(event->key());
    emit KeyDown(code, keys::shiftOf(event->modifiers()));
    if (code == keys::Enter || code == keys::Delete || code == keys::F1) {
        event->accept();
        return;
    }
    asUserInput([&] { QListView::keyPressEvent(event); });
}

namespace {
// Copy (or link) only: accepting a move could make the source delete the files it dragged.
bool acceptSafely(QDropEvent *event)
{
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}
} // namespace

void PlaylistView::dragEnterEvent(QDragEnterEvent *event)
{
    acceptSafely(event);
}

void PlaylistView::dragMoveEvent(QDragMoveEvent *event)
{
    acceptSafely(event);
}

void PlaylistView::dropEvent(QDropEvent *event)
{
    if (!acceptSafely(event))
        return;
    auto copy = std::make_shared<QMimeData>();
    if (const QMimeData *source = event->mimeData()) {
        for (const QString &format : source->formats())
            copy->setData(format, source->data(format));
    }
    QMetaObject::invokeMethod(
        this, [this, copy] { emit OLEDragDrop(copy.get()); }, Qt::QueuedConnection);
}
