/*
 * Builds the serif font and the muted caption label from MacTheme, registering the serif face
 * before its family name is used in a QFont.
 */
#include "MarviskMac/LocalUnderwriting/PEUnderwritingStyle.h"

namespace mvk {

QFont serifFont(qreal points)
{
    MacTheme::registerSerifFont();
    QFont font(MacTheme::serifFamily());
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    return font;
}

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, MacTheme::font(ThemeFont::caption), parent);
    setThemeTextColor(label, ThemeColor::textSecondary);
    return label;
}

} // namespace mvk
