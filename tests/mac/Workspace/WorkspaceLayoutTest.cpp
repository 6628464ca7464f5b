/*
 * Pins the workspace's column arithmetic without building a widget. A table feeds window widths
 * and open columns to computeWorkspaceLayout and compares every field of the result; a second test
 * passes the computed width and maximum on to clampReadingWidth, as a drag of the pane's edge
 * would.
 */
#include "MarviskMac/Workspace/WorkspaceLayout.h"

#include <gtest/gtest.h>

using namespace mvk;

namespace {

struct LayoutCase
{
    const char *name;
    WorkspaceLayoutInput input;
    WorkspaceLayout expected;
};

// The defaults describe the common row: the reading pane in front and no stored width. The braces
// below fill the input by position, so the order must match the struct's fields.
WorkspaceLayoutInput in(double width, bool sidebar, bool column, bool reading, bool readingInFront = true,
                        std::optional<double> stored = std::nullopt)
{
    return {width, sidebar, column, reading, readingInFront, stored};
}

constexpr auto H = Placement::hidden;
constexpr auto B = Placement::beside;
constexpr auto O = Placement::overlay;

} // namespace

TEST(WorkspaceLayoutTest, WidthTable)
{
    // Rows come in pairs around a threshold. With all columns docked the reading maximum is the
    // width less 1011: 1431 leaves 420, the minimum, so both fit, while 1430 leaves 419 and the
    // panel column is hidden. The default width is half the remaining room, (2000 - 257 - 373) / 2
    // = 685, held between 420 and 720. A maximum under 420 wins over the minimum, as the 42 of the
    // tiny window shows.
    const LayoutCase cases[] = {
        {"overview docked at 1180", in(1180, true, true, false), {B, H, 0, 0, false}},
        {"overview floats at 1156", in(1156, true, true, false), {O, H, 0, 0, false}},
        {"nothing open", in(1180, true, false, false), {H, H, 0, 0, false}},
        {"memo in front at 1180", in(1180, true, true, true), {H, B, 461.5, 542, false}},
        {"room for both at 1431", in(1431, true, true, true), {B, B, 420, 420, true}},
        {"no room at 1430", in(1430, true, true, true), {H, B, 586.5, 792, false}},
        {"sidebar hidden, both at 1334", in(1334, false, true, true), {B, B, 420, 420, true}},
        {"sidebar hidden, 1333", in(1333, false, true, true), {H, B, 666.5, 792, false}},
        {"reading alone floats at 760", in(760, true, false, true), {H, O, 420, 502, false}},
        {"column in front, no room", in(1180, true, true, true, false), {B, H, 0, 0, false}},
        {"column in front, narrow", in(1000, true, true, true, false), {O, H, 0, 0, false}},
        {"both docked at 2000", in(2000, true, true, true), {B, B, 685, 989, true}},
        {"stored 900 at 2000", in(2000, true, true, true, true, 900.0), {B, B, 900, 989, true}},
        {"stored beyond the maximum", in(2000, true, true, true, true, 1200.0), {B, B, 989, 989, true}},
        {"stored below the minimum", in(2000, true, true, true, true, 300.0), {B, B, 420, 989, true}},
        {"default capped at 720", in(2400, false, false, true), {H, B, 720, 1859, true}},
        {"overlay keeps stored width", in(700, true, false, true, true, 430.0), {H, O, 430, 442, false}},
        {"tiny window", in(300, true, false, true), {H, O, 42, 42, false}},
    };
    for (const LayoutCase &c : cases) {
        const WorkspaceLayout got = computeWorkspaceLayout(c.input);
        EXPECT_EQ(got.panelPlacement, c.expected.panelPlacement) << c.name;
        EXPECT_EQ(got.readingPlacement, c.expected.readingPlacement) << c.name;
        EXPECT_DOUBLE_EQ(got.readingWidth, c.expected.readingWidth) << c.name;
        EXPECT_DOUBLE_EQ(got.maxReadingWidth, c.expected.maxReadingWidth) << c.name;
        EXPECT_EQ(got.roomForBoth, c.expected.roomForBoth) << c.name;
    }
}

TEST(WorkspaceLayoutTest, DragsFromAStoredWidthAreClampedByTheLayoutThatBuiltThePane)
{
    // Both docked at 2,000 points: maximum 989.
    const WorkspaceLayout layout = computeWorkspaceLayout(in(2000, true, true, true, true, 600.0));
    ASSERT_DOUBLE_EQ(layout.readingWidth, 600);
    struct Drag
    {
        double translation; // positive is towards the trailing side
        double kept;
    };
    // Dragging towards the leading side widens the pane, hence the subtraction: 600 + 50 = 650,
    // while 600 + 600 = 1200 stops at 989 and 600 - 300 = 300 is raised to 420.
    for (const Drag d : {Drag{-50, 650}, Drag{50, 550}, Drag{-600, 989}, Drag{300, 420}, Drag{0, 600}})
        EXPECT_DOUBLE_EQ(clampReadingWidth(layout.readingWidth - d.translation, layout.maxReadingWidth), d.kept)
            << d.translation;
}
