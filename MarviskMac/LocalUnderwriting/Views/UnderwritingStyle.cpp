#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

namespace mvk {

QFont serifFont(qreal designSize)
{
    // Through the theme's one size path, like every other font: the design sizes are screen
    // pixels, and a size given to Qt as points directly comes out a third too large.
    MacTheme::registerSerifFont();
    QFont font(MacTheme::serifFamily());
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(MacTheme::pointSize(designSize));
    return font;
}

} // namespace mvk
