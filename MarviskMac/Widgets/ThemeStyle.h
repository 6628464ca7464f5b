#pragma once
// Plain-text labels and shades in the theme's colours, kept in step with the theme.
#include "MarviskMac/Shell/MacTheme.h"

#include <QFont>
#include <QLabel>

namespace mvk {

// Draws the widget's text (and a label's selection-less text) in a theme shade, following
// theme changes.
void setThemeTextColor(QWidget *widget, ThemeColor color);
// Fills the widget's background with a theme shade, following theme changes.
void setThemeBackground(QWidget *widget, ThemeColor color);

// A label that shows `text` as plain text, never as rich text.
QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);
// Fills the widget's rectangle as a rounded panel (radius 10) in a theme shade.
void paintRoundedPanel(QWidget *widget, ThemeColor color);

// A label whose text can be selected and copied.
QLabel *selectableLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);

// A plain-text label in a theme font and shade; `wraps` lets it take as many lines as it
// needs.
QLabel *themedLabel(const QString &text, ThemeFont font, ThemeColor color, bool wraps = false,
                    QWidget *parent = nullptr);

} // namespace mvk
