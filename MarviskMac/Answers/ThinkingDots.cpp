#include "MarviskMac/Answers/ThinkingDots.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QPainter>
#include <QTimer>

namespace mvk {

ThinkingDots::ThinkingDots(bool still, QWidget *parent)
    : QWidget(parent), m_still(still)
{
    setFixedSize(sizeHint());
    setAccessibleName(QString());
    if (m_still) {
        m_opacity = {1.0, 0.65, 0.35};
        return;
    }
    m_opacity = {0.25, 0.25, 0.25};
    for (int i = 0; i < 3; ++i) {
        auto *animation = new QVariantAnimation(this);
        animation->setDuration(1200);
        animation->setStartValue(0.25);
        animation->setKeyValueAt(0.5, 1.0);
        animation->setEndValue(0.25);
        animation->setEasingCurve(QEasingCurve::InOutSine);
        animation->setLoopCount(-1);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, i](const QVariant &value) {
            m_opacity[std::size_t(i)] = value.toReal();
            update();
        });
        m_animations[std::size_t(i)] = animation;
    }
}

void ThinkingDots::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_still || m_lit)
        return;
    m_lit = true;
    for (int i = 0; i < 3; ++i) {
        QVariantAnimation *animation = m_animations[std::size_t(i)];
        QTimer::singleShot(200 * i, animation, [animation] { animation->start(); });
    }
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
