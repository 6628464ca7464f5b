/*
 * Supplies the accessibility interfaces for the workspace's custom widgets. Qt hands an object to
 * workspaceFactory(), which picks the interface by class name. The deal list forms a tree of three
 * levels: the list, its rows and the parts of a row, where rows and parts are both
 * SidebarRowHandle objects served by one class. The interfaces keep no copy of what they describe:
 * each answer is read from the widget or its row model when asked. Actions go back through the
 * widgets' own signals and methods.
 */
#include "MarviskMac/Workspace/WorkspaceAccessibility.h"

#include "MarviskMac/Workspace/ConversationMenu.h"
#include "MarviskMac/Workspace/PaletteView.h"
#include "MarviskMac/Workspace/ReadingPane.h"
#include "MarviskMac/Workspace/SidebarListModel.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "MarviskMac/Workspace/WorkspaceLayout.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QWindow>

#include <mutex>

namespace mvk {

namespace {

// The resize edge: a slider over the column's width. Increase and decrease step by 40
// points; setting a value proposes that width; the owner decides what is kept.
class ResizeStripAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ResizeStripAccessible(ReadingResizeStrip *strip) : QAccessibleWidget(strip, QAccessible::Slider) {}

    ReadingResizeStrip *strip() const { return static_cast<ReadingResizeStrip *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return strip()->accessibleValue();
        return QAccessibleWidget::text(t);
    }

    // Qt reaches the value methods only through this cast. The explicit static_cast matters
    // because the value interface is a second base class with its own address inside the object,
    // which a plain conversion of `this` to void pointer would miss. Other interfaces, such as
    // actions, come from the base class.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Its children (none that matter) are hidden behind the one element.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

    QVariant currentValue() const override { return strip()->paneWidth(); }
    void setCurrentValue(const QVariant &value) override
    {
        // A value that does not convert to a number is dropped. A number goes out unclamped, so
        // the handler of the signal must limit it.
        bool ok = false;
        const double width = value.toDouble(&ok);
        if (ok)
            Q_EMIT strip()->resizeRequested(width);
    }
    // Both ends of the range are stretched to include the current width, so the reported value
    // never falls outside them. A pane squeezed to 399 points in a narrow window reports a minimum
    // of 399 rather than 420.
    QVariant maximumValue() const override { return std::max(strip()->paneWidth(), strip()->maximumPaneWidth()); }
    QVariant minimumValue() const override { return std::min(strip()->paneWidth(), layout::kReadingMinWidth); }
    QVariant minimumStepSize() const override { return layout::kResizeStep; }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    void doAction(const QString &name) override
    {
        if (name == QAccessibleActionInterface::increaseAction())
            strip()->adjust(+1);
        else if (name == QAccessibleActionInterface::decreaseAction())
            strip()->adjust(-1);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        // Increase belongs to the Left key because the pane lies at the window's right side: its
        // edge moves left as it gets wider.
        if (name == QAccessibleActionInterface::increaseAction())
            return {QStringLiteral("Left")};
        if (name == QAccessibleActionInterface::decreaseAction())
            return {QStringLiteral("Right")};
        return {};
    }
};

// The palette blocks the window under it while it is shown.
class PaletteAccessible : public QAccessibleWidget
{
public:
    explicit PaletteAccessible(QWidget *palette) : QAccessibleWidget(palette, QAccessible::Dialog) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Search");
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Modal tells assistive technology to keep to the palette and leave the rest of the window
        // alone while it is open.
        s.modal = true;
        return s;
    }
};

// The conversation menu's button: "Conversation", its value the current conversation's
// title; pressing it opens the menu.
class ConversationMenuAccessible : public QAccessibleWidget
{
public:
    explicit ConversationMenuAccessible(ConversationMenu *menu) : QAccessibleWidget(menu, QAccessible::ButtonMenu)
    {
        // Objects connected to this signal are reported as controlled by the button. The signal is
        // looked up by its full signature, so the argument type has to be part of the string.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    ConversationMenu *menu() const { return static_cast<ConversationMenu *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return menu()->currentTitle();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        // Press is added in front of the base class's actions, such as taking the focus;
        // doAction() passes those on to the base in turn.
        return QStringList{QAccessibleActionInterface::pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == QAccessibleActionInterface::pressAction())
            menu()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// The deal list: one element per row, in list order, so the list view's focus events (which
// name the current row by its number) land on the row's element.
class DealListAccessible : public QAccessibleWidget
{
public:
    explicit DealListAccessible(SidebarDealList *list) : QAccessibleWidget(list, QAccessible::List) {}

    SidebarDealList *list() const { return static_cast<SidebarDealList *>(widget()); }

    // The list may have no row model yet, which counts as an empty list.
    int childCount() const override { return list()->rows() ? list()->rows()->rowCount() : 0; }
    QAccessibleInterface *child(int index) const override
    {
        // The row's handle object leads through workspaceFactory() to a DealRowAccessible. Qt
        // caches interfaces by object, so the same handle gives the same element again.
        return QAccessible::queryAccessibleInterface(list()->accessibleRowObject(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only a handle for a whole row of this very list has an index here. A part is a child of
        // its row, not of the list, and gives -1. The row number is looked up from the key at the
        // time of the call, since rows can move.
        const auto *handle = child ? qobject_cast<const SidebarRowHandle *>(child->object()) : nullptr;
        if (!handle || handle->list() != list() || !handle->part().isEmpty() || !list()->rows())
            return -1;
        return list()->rows()->rowOfKey(handle->rowKey());
    }
    QAccessibleInterface *focusChild() const override
    {
        // The keyboard focus stays on the list widget itself; the current row stands in for it, as
        // in DealRowAccessible::state().
        return list()->hasFocus() && list()->currentRow() >= 0 ? child(list()->currentRow()) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Accessibility coordinates are screen coordinates, while indexAt() expects those of the
        // viewport.
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
};

// A row of the deal list, or a part of one: what its button would tell.
class DealRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    explicit DealRowAccessible(SidebarRowHandle *handle) : m_handle(handle) {}

    // The handle can outlast its row. Once the key is no longer in the row model, item() is null
    // and the element counts as invalid.
    bool isValid() const override { return m_handle && m_handle->list() && item(); }
    QObject *object() const override { return m_handle; }
    QWindow *window() const override
    {
        return m_handle ? m_handle->list()->window()->windowHandle() : nullptr;
    }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Only the parts are tested. A null result means the point belongs to the row itself or
        // lies outside it.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *part = child(i); part && part->rect().contains(x, y))
                return part;
        return nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        if (!m_handle)
            return nullptr;
        // A part's parent is the row with the same key, and a row's parent is the list. This has
        // to mirror child() here and in DealListAccessible, or a walk up the tree would not match
        // the walk down.
        if (isPart())
            return QAccessible::queryAccessibleInterface(m_handle->list()->accessibleRowObject(row()));
        return QAccessible::queryAccessibleInterface(m_handle->list());
    }
    QAccessibleInterface *child(int index) const override
    {
        // Indexes count the parts shown at this moment. On a deal header index 0 is the toggle,
        // and index 1 exists only while approvals are waiting.
        const QStringList names = parts();
        if (index < 0 || index >= names.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(m_handle->list()->accessiblePartObject(row(), names[index]));
    }
    int childCount() const override { return int(parts().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *handle = child ? qobject_cast<const SidebarRowHandle *>(child->object()) : nullptr;
        // A row's own handle also passes this key test, but its empty part name is never in
        // parts(), so it still gives -1.
        if (!handle || handle->rowKey() != m_handle->rowKey())
            return -1;
        return int(parts().indexOf(handle->part()));
    }

    QString text(QAccessible::Text t) const override
    {
        const SidebarItem *row = item();
        if (!row)
            return {};
        // An empty part name means the whole row; otherwise it is one of the names that parts()
        // gives out.
        const QString &part = m_handle->part();
        if (t == QAccessible::Name) {
            if (part == QLatin1String("toggle"))
                return row->foldLabel();
            if (part == QLatin1String("approvals"))
                return QStringLiteral("Approvals waiting");
            if (part == QLatin1String("spinner"))
                return QStringLiteral("Working");
            return row->accessibleName();
        }
        // The fold state is given as text for the header row alone, next to the expanded and
        // collapsed flags from state().
        if (t == QAccessible::Value && part.isEmpty() && row->kind == SidebarItem::Kind::dealHeader)
            return row->isExpanded ? QStringLiteral("expanded") : QStringLiteral("collapsed");
        if (t == QAccessible::Help && part == QLatin1String("toggle"))
            return row->foldLabel();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const SidebarItem *row = item();
        if (!row)
            return {};
        SidebarDealList *list = m_handle->list();
        // The row's rectangle is in viewport coordinates and is narrowed for a part. The toggle
        // takes the left end; the 1 is subtracted because QRect::right() is the last column inside
        // the rectangle. The dot and the spinner can share the right end, since parts() never
        // gives both for one row. That strip is 23 points plus the padding wide: in a row from 0
        // to 255 it starts at 233 minus the padding.
        QRect r = list->visualRect(list->rows()->index(this->row()));
        const QString &part = m_handle->part();
        if (part == QLatin1String("toggle"))
            r.setRight(r.left() + SidebarDealList::kHorizontalPadding + SidebarDealList::kFoldToggleWidth - 1);
        else if (part == QLatin1String("approvals") || part == QLatin1String("spinner"))
            r.setLeft(r.right() - SidebarDealList::kHorizontalPadding - 22);
        return QRect(list->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        const SidebarItem *row = item();
        const QString &part = m_handle->part();
        if (part == QLatin1String("approvals"))
            return QAccessible::Indicator;
        // A spinner can be a part of a conversation row or a row of its own; both are animations.
        // Everything else except the approvals dot is a button, including rows that open a
        // conversation.
        if (part == QLatin1String("spinner") || (row && row->kind == SidebarItem::Kind::spinner))
            return QAccessible::Animation;
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const SidebarItem *row = item();
        // The row can vanish while a client still holds the element, so it then reports itself
        // invalid and reads nothing more.
        if (!row) {
            s.invalid = true;
            return s;
        }
        SidebarDealList *list = m_handle->list();
        const QString &part = m_handle->part();
        // Of the parts only the toggle can be operated. The dot and the spinner just inform, so
        // they are never marked disabled, even on a disabled row.
        const bool control = part.isEmpty() ? row->isActivatable() : part == QLatin1String("toggle");
        if (!list->isVisible())
            s.invisible = true;
        // Rows scrolled out of view stay in the tree and are only marked as offscreen.
        if (!list->viewport()->rect().intersects(list->visualRect(list->rows()->index(this->row()))))
            s.offscreen = true;
        // Parts never take the focus. A row counts as focused when it is the list's current row
        // and the list has the keyboard.
        if (part.isEmpty() && control) {
            s.focusable = true;
            s.focused = list->hasFocus() && list->currentRow() == this->row();
        }
        if (control && !row->isEnabled)
            s.disabled = true;
        // Headers fold and spinner rows only inform, so neither is offered as selectable.
        if (part.isEmpty() && row->kind != SidebarItem::Kind::dealHeader && row->kind != SidebarItem::Kind::spinner) {
            s.selectable = true;
            s.selected = row->isSelected;
        }
        // The header and its toggle both carry the fold state, so it is heard on whichever of them
        // the user lands.
        if (row->kind == SidebarItem::Kind::dealHeader && (part.isEmpty() || part == QLatin1String("toggle"))) {
            s.expandable = true;
            s.expanded = row->isExpanded;
            s.collapsed = !row->isExpanded;
        }
        if (role() == QAccessible::Animation)
            s.animated = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        const SidebarItem *row = item();
        if (!row || !row->isEnabled)
            return {};
        const QString &part = m_handle->part();
        if (part == QLatin1String("toggle"))
            return {QAccessibleActionInterface::pressAction()};
        if (!part.isEmpty() || !row->isActivatable())
            return {};
        // A header has two actions: press acts on the deal, toggle folds it. Its toggle part
        // offers press alone, and there it means fold.
        if (row->kind == SidebarItem::Kind::dealHeader)
            return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()};
        return {QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString &name) override
    {
        // The check against actionNames() makes a request for a disabled or vanished row, or for
        // an unknown action, do nothing.
        if (!actionNames().contains(name))
            return;
        SidebarDealList *list = m_handle->list();
        // Press on a header emits rowClicked with false. Toggle on the header, or press on its
        // toggle part, emits it with true.
        const bool fold = m_handle->part() == QLatin1String("toggle") || name == QAccessibleActionInterface::toggleAction();
        Q_EMIT list->rowClicked(row(), fold);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == QAccessibleActionInterface::pressAction() && m_handle->part().isEmpty())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        if (name == QAccessibleActionInterface::toggleAction() || m_handle->part() == QLatin1String("toggle"))
            return {QStringLiteral("Left"), QStringLiteral("Right")};
        return {};
    }

private:
    bool isPart() const { return m_handle && !m_handle->part().isEmpty(); }
    int row() const
    {
        // The lookup by key runs on every call, so a handle keeps to its row when others are
        // inserted or removed above it. The result is -1 without a handle, a list or a row model.
        SidebarDealList *list = m_handle ? m_handle->list() : nullptr;
        return list && list->rows() ? list->rows()->rowOfKey(m_handle->rowKey()) : -1;
    }
    const SidebarItem *item() const
    {
        const int r = row();
        return r >= 0 ? m_handle->list()->rows()->item(r) : nullptr;
    }
    // The parts a row shows now: the fold toggle and the approvals dot of a header, the
    // spinner of a running conversation.
    QStringList parts() const
    {
        // A part has no parts of its own, which ends the tree at the third level.
        const SidebarItem *row = isPart() ? nullptr : item();
        if (!row)
            return {};
        QStringList out;
        if (row->kind == SidebarItem::Kind::dealHeader) {
            out.append(QStringLiteral("toggle"));
            if (row->approvalsWaiting)
                out.append(QStringLiteral("approvals"));
        } else if (row->isRunning) {
            out.append(QStringLiteral("spinner"));
        }
        return out;
    }

    QPointer<SidebarRowHandle> m_handle;
};

// Qt calls this with the class name of the object and then of its base classes until a factory
// answers, so a null result lets Qt's stock interface take over. A returned interface belongs to
// Qt's cache from then on.
QAccessibleInterface *workspaceFactory(const QString &className, QObject *object)
{
    if (!object)
        return nullptr;
    // This test comes before the widget check, which would turn away a handle that is not a
    // widget.
    if (className == QLatin1String(SidebarRowHandle::staticMetaObject.className()))
        return new DealRowAccessible(static_cast<SidebarRowHandle *>(object));
    if (!object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(SidebarDealList::staticMetaObject.className()))
        return new DealListAccessible(static_cast<SidebarDealList *>(object));
    if (className == QLatin1String(ReadingResizeStrip::staticMetaObject.className()))
        return new ResizeStripAccessible(static_cast<ReadingResizeStrip *>(object));
    if (className == QLatin1String(ConversationMenu::staticMetaObject.className()))
        return new ConversationMenuAccessible(static_cast<ConversationMenu *>(object));
    if (className == QLatin1String(PaletteView::staticMetaObject.className()))
        return new PaletteAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installWorkspaceAccessibility()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(workspaceFactory); });
}

} // namespace mvk
