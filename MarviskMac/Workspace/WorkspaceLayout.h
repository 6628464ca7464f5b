#pragma once
// The workspace window's width rules: from the width offered to the window and the open
// panels, where the panel column and the reading pane sit and how wide the reading pane
// is. Pure, so the whole table of widths can be checked without a window.
#include <optional>

namespace mvk {

// Where a side column sits: not shown, a column of the row, or floating over the
// trailing edge of the centre column with a shadow.
enum class Placement { hidden, beside, overlay };

struct WorkspaceLayoutInput
{
    double width = 0;
    bool isSidebarVisible = true;
    bool hasColumnPanel = false;  // the panel model's `current` is set
    bool hasReadingPanel = false; // its `reading` is set
    bool readingInFront = false;
    std::optional<double> storedReadingWidth; // the user's width, when one is kept
};

struct WorkspaceLayout
{
    Placement panelPlacement = Placement::hidden;
    Placement readingPlacement = Placement::hidden;
    double readingWidth = 0;
    double maxReadingWidth = 0;
    bool roomForBoth = false;

    bool operator==(const WorkspaceLayout &) const = default;
};

namespace layout {
inline constexpr double kSidebarWidth = 256;        // followed by a one-point hairline
inline constexpr double kSidebarColumn = 257;
inline constexpr double kPanelColumnWidth = 373;     // the frame's 372 and its leading hairline
inline constexpr double kBesideThreshold = 900;
inline constexpr double kConversationMinWithSidebar = 380;
inline constexpr double kConversationMinWithoutSidebar = 540;
inline constexpr double kReadingMinWidth = 420;
inline constexpr double kReadingDefaultMax = 720;
inline constexpr double kDivider = 1;
inline constexpr double kResizeStep = 40; // keyboard steps of the resize strip
} // namespace layout

WorkspaceLayout computeWorkspaceLayout(const WorkspaceLayoutInput &input);

// The width kept for a proposed one: at least the reading minimum, at most the maximum
// of the layout that built the pane.
double clampReadingWidth(double proposed, double maxReadingWidth);

} // namespace mvk
