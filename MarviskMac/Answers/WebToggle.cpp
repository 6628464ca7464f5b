/*
 * Paints the web switch by hand and measures it from the same label it draws. It is not checkable,
 * so a click alone changes nothing here: setState() brings in the new value, which then drives the
 * label, tooltip, accessible text, width and colour.
 */
#include "MarviskMac/Answers/WebToggle.h"

#include "MarviskMac/Answers/AnswerWidgets.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"

#include <QPainter>

namespace mvk {

namespace {
constexpr int kGlobe = 12;
constexpr int kGap = 5;
constexpr int kPad = 8;
} // namespace

WebToggle::WebToggle(QWidget *parent)
    : HoverButton(parent)
{
    setObjectName(QStringLiteral("web-toggle"));
    setAccessibleName(QStringLiteral("Web search"));
    setCheckable(false);
    setFont(MacTheme::font(ThemeFont::caption));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setState(false, true);
}

void WebToggle::setState(bool isOn, bool isEnabled)
{
    // Stored before the rest, because sizeHint() reads it through labelText() when the layout
    // measures again; "Web on" and "Web off" differ in width.
    m_isOn = isOn;
    setEnabled(isEnabled);
    setToolTip(
        plainToolTip(isOn ? QStringLiteral("The deal team may search the web in this conversation. Click to turn off.")
                          : QStringLiteral("Let the deal team search the web in this conversation.")));
    setAccessibleDescription(isOn ? QStringLiteral("On") : QStringLiteral("Off"));
    updateGeometry();
    update();
}

QString WebToggle::labelText() const
{
    return m_isOn ? QStringLiteral("Web on") : QStringLiteral("Web off");
}

QSize WebToggle::sizeHint() const
{
    const QFontMetrics fm(font());
    // Around the text the width is 2 * 8 + 12 + 5 = 33, the same distances that paintEvent() uses.
    return {2 * kPad + kGlobe + kGap + fm.horizontalAdvance(labelText()), 26};
}

void WebToggle::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    if (isHovered() && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.color(ThemeColor::surfaceLight));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
    const QColor color = theme.color(m_isOn ? ThemeColor::accentStrong : ThemeColor::textSecondary);
    const QRect globe(kPad, (height() - kGlobe) / 2, kGlobe, kGlobe);
    symbolIcon(QStringLiteral("globe"), color, MacTheme::pointSize(11.5)).paint(&p, globe);
    p.setPen(color);
    p.setFont(font());
    // QRect::right() is the last column inside, 8 + 12 - 1 = 19, so adding 1 and the gap of 5
    // starts the text at 25.
    p.drawText(QRect(globe.right() + 1 + kGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, labelText());
    if (hasFocus())
        theme.paintFocusRingInside(p, rect(), height() / 2.0 - 0.75); // a capsule
}

} // namespace mvk
