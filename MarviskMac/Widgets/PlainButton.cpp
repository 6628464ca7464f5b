/*
 * Sizes and paints a push button from its text, bypassing the style's own drawing. If a layout is
 * installed on the button, that layout decides the size instead, while painting still draws the
 * button's text and focus outline.
 */
#include "MarviskMac/Widgets/PlainButton.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QLayout>
#include <QPainter>

namespace mvk {

PlainButton::PlainButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlainButton::sizeHint() const
{
    // A button whose content is a layout of its own (labels that wrap) is as large as that.
    if (layout())
        return layout()->totalSizeHint();
    const QFontMetrics metrics = fontMetrics();
    // The 2 extra pixels match the one-pixel inset on each side that paintEvent leaves for the
    // focus outline.
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

QSize PlainButton::minimumSizeHint() const
{
    return layout() ? layout()->totalMinimumSize() : sizeHint();
}

void PlainButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setPen(MacTheme::instance().color(ThemeColor::accentStrong));
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // hence the reduction.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace mvk
