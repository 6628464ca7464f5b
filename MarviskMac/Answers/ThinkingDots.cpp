/*
 * Animates the dots from a frame timer: each tick adds to one elapsed count, the three opacities
 * are worked out from it, and painting only reads them. The timer starts when the widget is shown
 * and stops when it is hidden; a still widget never starts it.
 */
#include "MarviskMac/Answers/ThinkingDots.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QTimerEvent>

namespace mvk {

ThinkingDots::ThinkingDots(bool still, QWidget *parent)
    : QWidget(parent), m_still(still)
{
    setFixedSize(sizeHint());
    setAccessibleName(QString());
    m_opacity = m_still ? std::array<qreal, 3>{1.0, 0.65, 0.35} : std::array<qreal, 3>{0.25, 0.25, 0.25};
}

qreal ThinkingDots::opacityAt(int ms)
{
    if (ms < 0)
        return 0.25;
    // Eased over the whole cycle, up to 1.0 at its middle and back.
    static const QEasingCurve curve(QEasingCurve::InOutSine);
    const qreal eased = curve.valueForProgress(qreal(ms % kCycleMs) / kCycleMs);
    // Folds the eased 0 to 1 into a rise and a fall: at 300 ms it is about 0.146, giving about
    // 0.47; at 600 ms it is 0.5, giving 1.0.
    return eased < 0.5 ? 0.25 + eased / 0.5 * 0.75 : 1.0 - (eased - 0.5) / 0.5 * 0.75;
}

void ThinkingDots::advance(int ms)
{
    if (m_still)
        return;
    // A count of 1600 drops to 400 below, which puts the last dot at 0 and not back before its
    // start.
    m_elapsedMs += ms;
    // Whole cycles dropped once every dot has begun: the pulse repeats, the count stays small.
    while (m_elapsedMs >= kCycleMs + 2 * kStaggerMs)
        m_elapsedMs -= kCycleMs;
    // At 100 ms the dots see 100, -100 and -300, so only the first has begun.
    for (int i = 0; i < 3; ++i)
        m_opacity[std::size_t(i)] = opacityAt(m_elapsedMs - i * kStaggerMs);
    update();
}

void ThinkingDots::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_still)
        m_timer.start(kFrameMs, this);
}

void ThinkingDots::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ThinkingDots::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    advance(kFrameMs);
}

void ThinkingDots::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor accent = MacTheme::instance().color(ThemeColor::accent);
    for (int i = 0; i < 3; ++i) {
        p.setOpacity(m_opacity[std::size_t(i)]);
        p.setBrush(accent);
        p.drawEllipse(QRectF(i * 8.0, 0, 5, 5));
    }
}

} // namespace mvk
