#include "MarviskMac/Workspace/WorkspaceAccessibility.h"

#include "MarviskMac/Workspace/PaletteView.h"
#include "MarviskMac/Workspace/ReadingPane.h"
#include "MarviskMac/Workspace/WorkspaceLayout.h"

#include <QAccessibleWidget>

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
        bool ok = false;
        const double width = value.toDouble(&ok);
        if (ok)
            Q_EMIT strip()->resizeRequested(width);
    }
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
        s.modal = true;
        return s;
    }
};

QAccessibleInterface *workspaceFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(ReadingResizeStrip::staticMetaObject.className()))
        return new ResizeStripAccessible(static_cast<ReadingResizeStrip *>(object));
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
