/*
 * Draws a three-quarter arc and advances it 30 degrees every 80 ms, a full turn in 12 steps or
 * about a second. The timer runs only between the show and hide events, so a hidden spinner causes
 * no wake-ups.
 */
#include "MarviskMac/Widgets/ProgressSpinner.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QPainter>
#include <QTimerEvent>

namespace mvk {

ProgressSpinner::ProgressSpinner(int side, QWidget *parent) : QWidget(parent), m_side(side)
{
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Loading"));
}

void ProgressSpinner::paintArc(QPainter &painter, const QRectF &rect, int angle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An eighth of the width, but at least 1.5: a 16-pixel spinner gets 2, an 8-pixel one 1.5.
    QPen pen(MacTheme::instance().color(ThemeColor::textMuted), qMax(1.5, rect.width() / 8));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = pen.widthF();
    // drawArc counts in sixteenths of a degree, counter-clockwise; the minus sign makes a growing
    // angle turn clockwise.
    painter.drawArc(rect.adjusted(inset, inset, -inset, -inset), -angle * 16, 270 * 16);
    painter.restore();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintArc(p, QRectF(rect()), m_angle);
}

void ProgressSpinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_angle = (m_angle + 30) % 360;
    update();
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start(80, this);
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace mvk
