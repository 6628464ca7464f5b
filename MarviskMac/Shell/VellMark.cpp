/*
 * Paints a bird from a few filled shapes in fixed grid coordinates and wraps it in a square
 * widget. The static paint does all the drawing for whatever painter it is given, and paintEvent
 * hands it the widget's own. The body colour is read from the theme at each paint, so a theme
 * change needs only a repaint.
 */
#include "MarviskMac/Shell/VellMark.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace mvk {

VellMark::VellMark(int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QString()); // decoration only
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void VellMark::paint(QPainter &painter, qreal size)
{
    const QColor body = MacTheme::instance().color(ThemeColor::text);
    const QColor warm = warmColor();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 48 the factor is 0.5: the beak's tip at (92, 35) lands on (46, 17.5).
    painter.scale(size / 96.0, size / 96.0);
    painter.setPen(Qt::NoPen);

    painter.setBrush(body);
    QPainterPath tail;
    tail.moveTo(24, 60);
    tail.lineTo(6, 74);
    tail.lineTo(28, 70);
    tail.closeSubpath();
    painter.drawPath(tail);
    // The inner save confines the shift and tilt to the body ellipse; the head that follows is
    // placed in plain grid coordinates.
    painter.save();
    painter.translate(44, 56);
    painter.rotate(-28);
    painter.drawEllipse(QRectF(-24, -14, 48, 28));
    painter.restore();
    painter.drawEllipse(QPointF(66, 34), 13, 13);

    painter.setBrush(warm);
    QPainterPath beak;
    beak.moveTo(77, 30);
    beak.lineTo(92, 35);
    beak.lineTo(77, 39);
    beak.closeSubpath();
    painter.drawPath(beak);
    QPainterPath wing;
    wing.moveTo(30, 54);
    wing.quadTo(46, 40, 58, 50);
    wing.quadTo(46, 62, 30, 54);
    painter.drawPath(wing);
    // The eye lies inside the head's circle, so it must be painted after it.
    painter.drawEllipse(QPointF(69, 31), 2.6, 2.6);
    painter.restore();
}

void VellMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, width());
}

} // namespace mvk
