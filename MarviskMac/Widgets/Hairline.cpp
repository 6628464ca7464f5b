/*
 * Fixes one side of a widget at one pixel, lets the other expand and fills the whole with the
 * border colour.
 */
#include "MarviskMac/Widgets/Hairline.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QPainter>

namespace mvk {

Hairline::Hairline(bool vertical, QWidget *parent)
    : QWidget(parent)
    , m_vertical(vertical)
{
    if (vertical) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The colour is read at each paint and not stored, so a theme change needs only a repaint.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void Hairline::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), MacTheme::instance().color(ThemeColor::border));
}

} // namespace mvk
