/*
 * Supplies the screen reader interfaces for widgets that Qt's own describe too poorly: open popup
 * menus, lists with rows to activate, labels of several lines and windows with a stated role. The
 * describe functions mark a widget with a dynamic property and install the factory, which later
 * reads the marks and picks the interface. Lists and menus create interfaces for their rows and
 * items on demand, register them with QAccessible and delete them when they go themselves. Actions
 * asked for by a reader are queued to the event loop, so each checks again that its target still
 * exists.
 */
#include "platform/accessibility.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>

namespace {
// Dynamic property names shared by the describe functions, which set them, and the factory, which
// reads them. The window role also marks a window's menus as the program's own.
const char *const kWindowRole = "accessibleWindowRole";
const char *const kLines = "accessibleLines";

// Tells a screen reader that a popup menu joined the application's children or left them: Qt
// itself reports only that the menu is showing.
class PopupWatch : public QObject
{
protected:
    // Installed on the application, so it sees the events of every object in the GUI thread. It
    // only observes: the base class returns false, and the event goes on to its receiver. A menu
    // embedded in another widget is no window and is passed over.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && qobject_cast<QMenu *>(watched)
            && static_cast<QWidget *>(watched)->isWindow()) {
            QAccessibleEvent change(watched, event->type() == QEvent::Show ? QAccessible::ObjectCreated
                                                                           : QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&change);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The application with its open popup menus among its windows: Qt leaves popups out of the
// application's children, while a popup names the application as its parent.
class ApplicationWithPopups : public QAccessibleApplication
{
public:
    ApplicationWithPopups() { qApp->installEventFilter(&m_watch); }
    ~ApplicationWithPopups() override
    {
        // The interface may be torn down after the application object is gone.
        if (qApp)
            qApp->removeEventFilter(&m_watch);
    }

    // The base class's children come first and the popups follow. child() and indexOfChild() must
    // keep to the same numbering: with two windows and one open menu, the menu is index 2.
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + static_cast<int>(openPopups().size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleApplication::childCount();
        if (index < own)
            return QAccessibleApplication::child(index);
        const QList<QMenu *> popups = openPopups();
        // The list is gathered afresh on each call, so a menu may have closed since the reader
        // asked for the count; an index that is now too high gives null.
        return index - own < popups.size() ? QAccessible::queryAccessibleInterface(popups[index - own]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child) {
            if (auto *menu = qobject_cast<QMenu *>(child->object())) {
                // A menu that is not showing is no child at the moment, so it gets -1 rather than
                // the position it had.
                const auto at = openPopups().indexOf(menu);
                return at < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(at);
            }
        }
        return QAccessibleApplication::indexOfChild(child);
    }

private:
    static QList<QMenu *> openPopups()
    {
        QList<QMenu *> open;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
                open.append(menu);
        }
        return open;
    }

    PopupWatch m_watch;
};

// One row of a list: its text, whether it is selected or current, where it is, and the
// "activate" action that does what a double-click on it does.
class Row : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    static const QString &activateAction()
    {
        static const QString name = QStringLiteral("activate");
        return name;
    }

    Row(QAbstractItemView *view, const QModelIndex &index)
        : m_view(view)
        , m_index(index)
    {}

    int row() const { return m_index.row(); }

    // Goes false by itself: the QPointer clears when the view is destroyed, and the persistent
    // index becomes invalid when its row is removed.
    bool isValid() const override { return m_view && m_index.isValid(); }
    // A row is no QObject, so QAccessible knows it only by the id that RowList registers it under.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            const QVariant own = m_index.data(Qt::AccessibleTextRole);
            // A model that supplies an accessible text wins even if that text is empty; the
            // displayed text stands in only when the role gives no value at all.
            return own.isValid() ? own.toString() : m_index.data(Qt::DisplayRole).toString();
        }
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect r = m_view->visualRect(m_index);
        // visualRect is in viewport coordinates, so the viewport does the mapping; going through
        // the view itself would be off by its frame or margins.
        r.moveTopLeft(m_view->viewport()->mapToGlobal(r.topLeft()));
        return r;
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QRect shown = m_view->viewport()->rect();
        s.invisible = !m_view->isVisible();
        // A row that is only partly scrolled into view still counts as on screen.
        s.offscreen = !shown.intersects(m_view->visualRect(m_index));
        s.selectable = s.focusable = true;
        const QItemSelectionModel *selection = m_view->selectionModel();
        s.selected = selection && selection->isSelected(m_index);
        s.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        s.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
        s.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // With two base classes the action part lies at another address than the object itself, so
        // the cast has to come before the pointer turns into void.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {activateAction()}; }

    // The list's own description says what activating one of its rows does.
    QString localizedActionDescription(const QString &name) const override
    {
        return name == activateAction() && m_view ? m_view->accessibleDescription() : QString();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &name) override
    {
        if (name != activateAction() || !isValid())
            return;
        // Later, from the event loop: the screen reader's call returns first, and a message box
        // the row opens does not hold it.
        QMetaObject::invokeMethod(
            m_view.data(),
            [view = m_view, index = m_index] {
                // Checked again because the list can change before the queued call runs. The
                // persistent index follows its row, so if row 3 has become row 4 by then, row 4 is
                // activated; a removed row does nothing. The view is the call's context, so
                // destroying it drops the call.
                if (auto *rows = dynamic_cast<accessibility::ActivatableRows *>(view.data());
                    rows && index.isValid())
                    rows->activateRow(index.row());
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QAbstractItemView> m_view;
    // Persistent, so that insertions, removals and moves in the model keep it on the same row; a
    // plain index would be stale after them.
    QPersistentModelIndex m_index;
};

// A list of rows that can be activated. A row keeps its interface while it stays where it is;
// a row that moved or went gets a new one.
class RowList : public QAccessibleWidget
{
public:
    explicit RowList(QAbstractItemView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {}

    ~RowList() override
    {
        // QAccessible holds the registered rows, and they are freed through it by id, not with
        // delete.
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const QAbstractItemModel *model = view()->model();
        return model ? model->rowCount(view()->rootIndex()) : 0;
    }

    QAccessibleInterface *child(int index) const override
    {
        const QAbstractItemModel *model = view()->model();
        if (!model || index < 0 || index >= childCount())
            return nullptr;
        // A cached row is reused only if it still stands at the number it was stored under. After
        // an insertion at the top, the entry for 3 reports row 4, so it is deleted and a new
        // interface is made for the row that is now 3.
        if (const auto it = m_rows.constFind(index); it != m_rows.cend()) {
            auto *row = static_cast<Row *>(QAccessible::accessibleInterface(*it));
            if (row && row->isValid() && row->row() == index)
                return row;
            QAccessible::deleteAccessibleInterface(*it);
        }
        auto *row = new Row(view(), model->index(index, 0, view()->rootIndex()));
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // These checks must come before the cast below: only an interface with this role and this
        // parent is taken to be a Row.
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        const int row = static_cast<const Row *>(child)->row();
        // The row's present number must also lead back to this same interface in the cache. One
        // whose row has moved is not found under its new number and gives -1, in step with what
        // child() would return there.
        return m_rows.value(row) == QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child)) ? row : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // indexAt expects viewport coordinates, while the reader passes screen coordinates.
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        // The current row counts as focused only while the list itself has the focus, as in the
        // row's own state.
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }

    // Row number to registered id, filled by child() as rows are asked for; mutable because
    // child() is const.
    mutable QHash<int, QAccessible::Id> m_rows;
};

// An item of one of the program's popup menus. Qt 6.4's AT-SPI bridge passes no "checkable"
// state, so an item that can be checked is a check box to the reader, checked or not.
class MenuItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuItem(QMenu *menu, QAction *action)
        : m_menu(menu)
        , m_action(action)
    {}

    // Null once the action has been destroyed; PopupMenu::indexOfChild then finds no position for
    // the item.
    QAction *action() const { return m_action; }

    bool isValid() const override { return m_menu && m_action; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            // Without the mnemonic marks: "&&" is a plain "&".
            QString name = m_action->text();
            // The doubled mark is parked as a null character so that removing the single marks
            // cannot touch it. "Cut && &Paste" becomes "Cut", null, "&Paste", then loses its
            // mnemonic mark and ends as "Cut & Paste".
            name.replace(QLatin1String("&&"), QString(QChar(0)));
            name.remove(QLatin1Char('&'));
            return name.replace(QChar(0), QLatin1Char('&'));
        }
        if (t == QAccessible::Accelerator)
            return m_action->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect r = m_menu->actionGeometry(m_action);
        r.moveTopLeft(m_menu->mapToGlobal(r.topLeft()));
        return r;
    }

    QAccessible::Role role() const override
    {
        // Tested first, so that a separator is reported as one even if its action is checkable.
        if (m_action && m_action->isSeparator())
            return QAccessible::Separator;
        return m_action && m_action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_action->isVisible() || !m_menu->isVisible();
        s.disabled = !m_action->isEnabled();
        s.focusable = !m_action->isSeparator();
        // A menu has no focused child widget; its active action, the highlighted one, plays that
        // part.
        s.focused = s.hotTracked = m_menu->activeAction() == m_action;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // Separators and disabled items offer no action, which matches doAction() turning disabled
        // items away.
        if (!isValid() || m_action->isSeparator() || !m_action->isEnabled())
            return {};
        return {pressAction()};
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &name) override
    {
        if (name != pressAction() || !isValid() || !m_action->isEnabled())
            return;
        // As a click on the item: the menu closes, then the command runs, after the reader's call
        // has returned.
        m_menu->hide();
        // The action is the call's context and is held by a QPointer, so nothing runs if it is
        // destroyed first. Whether it is enabled is asked again because that may change between
        // the request and the run.
        QMetaObject::invokeMethod(
            m_action.data(), [action = m_action] { if (action && action->isEnabled()) action->trigger(); },
            Qt::QueuedConnection);
    }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// One of the program's popup menus, its items as above; Qt's focus events count items as the
// menu's actions, separators included, and so does this.
class PopupMenu : public QAccessibleWidget
{
public:
    explicit PopupMenu(QMenu *menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {}

    ~PopupMenu() override
    {
        // As with a list's rows, QAccessible holds the items, so they are released by id.
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return static_cast<int>(menu()->actions().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAction *> actions = menu()->actions();
        if (index < 0 || index >= actions.size())
            return nullptr;
        QAction *action = actions[index];
        // Keyed by action, not by position, so an item keeps its interface when entries around it
        // are added or removed. An id that no longer leads to an interface falls through, and a
        // new one replaces it.
        if (const auto it = m_items.constFind(action); it != m_items.cend()) {
            if (QAccessibleInterface *item = QAccessible::accessibleInterface(*it))
                return item;
        }
        auto *item = new MenuItem(menu(), action);
        m_items.insert(action, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Children with this parent are made in child() alone and are MenuItems, which is what the
        // cast below relies on.
        if (!child || child->parent() != this)
            return -1;
        return static_cast<int>(menu()->actions().indexOf(static_cast<const MenuItem *>(child)->action()));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAction *action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action ? child(static_cast<int>(menu()->actions().indexOf(action))) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        QAction *active = menu()->activeAction();
        // With nothing highlighted there is no focused item. Otherwise the item comes through
        // child(), so the reader gets the same interface as when it walks the menu.
        return active ? child(static_cast<int>(menu()->actions().indexOf(active))) : nullptr;
    }

private:
    QMenu *menu() const { return static_cast<QMenu *>(widget()); }

    // Action to registered id, filled on demand by the const child().
    mutable QHash<QAction *, QAccessible::Id> m_items;
};

// A label's text as text: Qt gives a label only a name, which a reader says in one piece. The
// interface's own line stepping splits at the line feeds.
class LinesLabel : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LinesLabel(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the label wins; only without one is the whole text used as the
        // name.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return all();
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Adds the text interface to those the base class offers; other requests must still reach
        // the base or they would be lost.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive: 0 to 5 of "Title", a line feed and "Artist" gives "Title".
        // mid() cuts off what runs beyond the end of the text.
        return all().mid(startOffset, endOffset - startOffset);
    }
    // Counted in UTF-16 units, the same units as the offsets above, so a character outside the
    // basic plane counts as two.
    int characterCount() const override { return static_cast<int>(all().size()); }

    // Nothing to select or type in; no caret.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    // Positions are not mapped to characters, and -1 says that no offset is known.
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        // No formatting is reported: an empty string over an empty run at the offset asked for.
        return {};
    }

private:
    QString all() const { return static_cast<const QLabel *>(widget())->text(); }
};

// Picks the interface for an object. The first match wins, so the order of the tests matters; the
// caller, QAccessible, keeps the interface that is returned.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (object && object == qApp && qobject_cast<QApplication *>(object))
        return new ApplicationWithPopups;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Tested before the widget's type, so a stated window role holds whatever class the window is.
    const QVariant windowRole = widget->property(kWindowRole);
    if (windowRole.isValid())
        return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(windowRole.toInt()));
    // The program's own popups: those of its windows.
    if (auto *menu = qobject_cast<QMenu *>(widget);
        menu && menu->parentWidget() && menu->parentWidget()->property(kWindowRole).isValid())
        return new PopupMenu(menu);
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->property(kLines).toBool())
        return new LinesLabel(label);
    // A view that does not also implement ActivatableRows is passed over here, as its rows would
    // have nothing to activate.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && dynamic_cast<accessibility::ActivatableRows *>(view))
        return new RowList(view);
    // A frameless frame only holds other controls: nothing a reader should call a frame.
    if (className == QLatin1String("QFrame") && static_cast<QFrame *>(widget)->frameShape() == QFrame::NoFrame)
        return new QAccessibleWidget(widget, QAccessible::Client);
    // Null leaves the object to the other factories, Qt's own among them.
    return nullptr;
}
} // namespace

namespace accessibility {

void install()
{
    // Each describe call comes through here, and the flag makes repeats do nothing.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void describeWindow(QWidget *window, WindowRole role)
{
    install();
    // Set this before a reader first asks about the window: QAccessible keeps the interface it
    // gets for an object, and the factory reads the role only when making one.
    window->setProperty(kWindowRole, static_cast<int>(role == WindowRole::Frame ? QAccessible::Window
                                                                                : QAccessible::Dialog));
}

void describeLines(QLabel *label)
{
    install();
    // The same order holds here: a label whose interface already exists does not turn into a
    // LinesLabel.
    label->setProperty(kLines, true);
}

} // namespace accessibility
