#pragma once
// A label that shows its text as plain text, in a theme font and a named theme colour,
// and follows theme changes.
#include "MarviskMac/Shell/MacTheme.h"

#include <QLabel>

namespace mvk {

class ThemedLabel : public QLabel
{
    Q_OBJECT
public:
    ThemedLabel(const QString &text, const QFont &font, ThemeColor color, QWidget *parent = nullptr);

    ThemeColor color() const { return m_color; }
    void setColor(ThemeColor color);
    // Lets the pointer select the text.
    void setSelectable(bool selectable);

private:
    void applyColor();

    ThemeColor m_color;
};

} // namespace mvk
