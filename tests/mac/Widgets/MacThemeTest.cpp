#include "MarviskMac/Widgets/MacTheme.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace mvk {
namespace {

TEST(MacTheme, ButtonLooksFollowTheirStates)
{
    const MacTheme &theme = MacTheme::instance();
    auto c = [&theme](ThemeColor color) { return theme.color(color); };
    struct Row {
        const char *name;
        ButtonLook look;
        ButtonLook expected;
    };
    const Row rows[] = {
        {"primary enabled", theme.primaryButtonLook(true, false), {c(ThemeColor::background), c(ThemeColor::text), 1.0, true}},
        {"primary disabled, pressed", theme.primaryButtonLook(false, true),
         {c(ThemeColor::textMuted), c(ThemeColor::surfaceLight), 0.8, true}},
        {"icon on, disabled", theme.iconButtonLook(true, false, false, false),
         {c(ThemeColor::text), c(ThemeColor::surfaceLight), 0.4, false}},
        {"icon off, disabled, hovered", theme.iconButtonLook(false, false, true, true),
         {c(ThemeColor::textSecondary), QColor(), 0.4, false}},
        {"icon off, hovered", theme.iconButtonLook(false, true, true, false),
         {c(ThemeColor::textSecondary), c(ThemeColor::surfaceLight), 1.0, false}},
        {"row selected, hovered", theme.quietRowLook(true, true, true, false),
         {c(ThemeColor::text), c(ThemeColor::surfaceLight), 1.0, true}},
        {"row selected, not emphasised", theme.quietRowLook(true, false, false, false),
         {c(ThemeColor::text), c(ThemeColor::surfaceLight), 1.0, false}},
        {"row hovered", theme.quietRowLook(false, true, true, false),
         {c(ThemeColor::text), c(ThemeColor::surfaceLight), 0.85, false}},
        {"row idle", theme.quietRowLook(false, true, false, false), {c(ThemeColor::text), QColor(), 1.0, false}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.look, row.expected) << row.name;
}

TEST(MacTheme, FontRolesAreSizedInScreenPixelsAndTheSerifFaceIsBundled)
{
    struct Row {
        ThemeFont role;
        int pixels;
        QFont::Weight weight;
    };
    const Row rows[] = {
        {ThemeFont::serifDisplay, 34, QFont::Normal}, {ThemeFont::serifHeading, 18, QFont::Normal},
        {ThemeFont::body, 13, QFont::Normal},         {ThemeFont::bodyMedium, 13, QFont::Medium},
        {ThemeFont::caption, 12, QFont::Normal},      {ThemeFont::sectionLabel, 11, QFont::DemiBold},
    };
    for (const Row &row : rows) {
        const QFont font = MacTheme::font(row.role);
        EXPECT_EQ(QFontInfo(font).pixelSize(), row.pixels) << int(row.role);
        EXPECT_EQ(font.weight(), row.weight) << int(row.role);
    }
    EXPECT_TRUE(MacTheme::isSerifFontRegistered());
    EXPECT_EQ(QFontInfo(MacTheme::font(ThemeFont::serifHeading)).family(), MacTheme::serifFamily());
}

} // namespace
} // namespace mvk
