/*
 * Draws and hit-tests a push button as one capsule with ends of half the height, asking the theme
 * for its look at each paint, so a theme change needs only a repaint.
 */
#include "MarviskMac/Shell/MacPrimaryButton.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace mvk {

MacPrimaryButton::MacPrimaryButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setFont(MacTheme::font(ThemeFont::bodyMedium));
    setCursor(Qt::PointingHandCursor);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

QSize MacPrimaryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Leaves 16 pixels on either side of the label and 5 above and below, but never less than 30
    // high: a font height of 17 gives 30, one of 24 gives 34.
    return {metrics.horizontalAdvance(text()) + 32, std::max(30, metrics.height() + 10)};
}

bool MacPrimaryButton::hitButton(const QPoint &pos) const
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // In a button 30 high the point (1, 1) misses the corner arc, so a click there does nothing.
    return capsule.contains(pos);
}

void MacPrimaryButton::paintEvent(QPaintEvent *)
{
    const ButtonLook look = MacTheme::instance().primaryButtonLook(isEnabled(), isDown());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    if (hasFocus())
        MacTheme::instance().paintFocusRingInside(painter, rect(), height() / 2.0);
    painter.setPen(look.foreground);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace mvk
