#include "MarviskMac/Widgets/ThemedLabel.h"

namespace mvk {

ThemedLabel::ThemedLabel(const QString &text, const QFont &font, ThemeColor color, QWidget *parent)
    : QLabel(text, parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    applyColor();
    connect(&MacTheme::instance(), &MacTheme::changed, this, &ThemedLabel::applyColor);
}

void ThemedLabel::setColor(ThemeColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
}

void ThemedLabel::setSelectable(bool selectable)
{
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    if (selectable)
        setCursor(Qt::IBeamCursor);
}

void ThemedLabel::applyColor()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, MacTheme::instance().color(m_color));
    p.setColor(QPalette::Text, MacTheme::instance().color(m_color));
    setPalette(p);
}

} // namespace mvk
