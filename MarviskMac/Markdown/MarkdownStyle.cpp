/*
 * Fills a MarkdownStyle from the application font, the system's fixed font and the theme's colours
 * at the moment of the call. The result is a snapshot: after a theme or font change it must be
 * built again.
 */
#include "MarviskMac/Markdown/MarkdownStyle.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QApplication>
#include <QFontDatabase>

namespace mvk {

MarkdownStyle MarkdownStyle::answer()
{
    const MacTheme &theme = MacTheme::instance();
    MarkdownStyle style;
    style.family = QApplication::font().family();
    style.monoFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont cell = QApplication::font();
    // 0.9 of the body size, 14.5 * 0.9 = 13.05 design pixels; only the resulting family is kept.
    cell.setPointSizeF(MacTheme::pointSize(style.bodySize * 0.9));
    style.cellFamily = MacTheme::withTabularDigits(cell).family();
    style.text = theme.color(ThemeColor::text);
    style.textSecondary = theme.color(ThemeColor::textSecondary);
    style.textMuted = theme.color(ThemeColor::textMuted);
    style.link = theme.color(ThemeColor::accentStrong);
    style.surfaceLight = theme.color(ThemeColor::surfaceLight);
    style.border = theme.color(ThemeColor::border);
    return style;
}

} // namespace mvk
