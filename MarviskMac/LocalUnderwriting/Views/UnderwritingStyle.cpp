#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

namespace mvk {

QFont serifFont(qreal points)
{
    MacTheme::registerSerifFont();
    QFont font(MacTheme::serifFamily());
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    return font;
}

} // namespace mvk
