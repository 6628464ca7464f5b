#pragma once
// Labels and widgets drawn in the theme's fonts and shades, kept in step with theme
// changes: the one place a view sets a theme colour on a label.
#include "MarviskMac/Widgets/MacTheme.h"

#include <QFont>
#include <QLabel>

class QVBoxLayout;

namespace mvk {

// Draws the widget's text (and a label's selection-less text) in a theme shade, following
// theme changes. Call once per widget.
void setThemeTextColor(QWidget *widget, ThemeColor color);
// Fills the widget's background with a theme shade, following theme changes.
void setThemeBackground(QWidget *widget, ThemeColor color);

// A label that shows `text` as plain text, never as rich text.
QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);
// A plain-text label in a theme font and shade.
QLabel *themedLabel(const QString &text, ThemeFont font, ThemeColor color, QWidget *parent = nullptr);
// The same, wrapping onto as many lines as it needs.
QLabel *wrappedLabel(const QString &text, ThemeFont font, ThemeColor color, QWidget *parent = nullptr);
// A panel's title or disclaimer line: wrapped caption text in the muted shade, named
// `name`, with `spaceBelow` points under it, added to `layout`.
QLabel *addPanelCaption(QVBoxLayout *layout, const QString &text, const QString &name, int spaceBelow,
                        QWidget *parent);
// A caption: system font 12 in the secondary text shade.
QLabel *captionLabel(const QString &text, QWidget *parent = nullptr);
// Fills the widget's rectangle as a rounded panel (radius 10) in a theme shade.
void paintRoundedPanel(QWidget *widget, ThemeColor color);

// A label showing the symbol `name` (see SymbolIcon.h) in a theme shade, drawn for the design
// size `designSize` and redrawn on theme changes; its "symbol" property holds the name.
QLabel *symbolLabel(const QString &name, ThemeColor color, qreal designSize, QWidget *parent = nullptr);

// A label whose text can be selected and copied.
QLabel *selectableLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);

} // namespace mvk
