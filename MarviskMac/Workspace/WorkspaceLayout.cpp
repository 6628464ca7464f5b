/*
 * Works out the placement and width of the panel column and the reading pane from the input alone,
 * testing the cases from both columns down to one and letting an overlay stand in where a column
 * does not fit.
 */
#include "MarviskMac/Workspace/WorkspaceLayout.h"

#include <algorithm>

namespace mvk {

using namespace layout;

double clampReadingWidth(double proposed, double maxReadingWidth)
{
    // The maximum is applied last and wins over the minimum: a proposal of 100 with a maximum of
    // 399 is raised to 420 and then cut to 399.
    return std::min(maxReadingWidth, std::max(proposed, kReadingMinWidth));
}

WorkspaceLayout computeWorkspaceLayout(const WorkspaceLayoutInput &in)
{
    const bool sidebar = in.isSidebarVisible;
    const double available = sidebar ? in.width - kSidebarColumn : in.width;
    const Placement freePanel = available < kBesideThreshold ? Placement::overlay : Placement::beside;
    const double conversationMin = sidebar ? kConversationMinWithSidebar : kConversationMinWithoutSidebar;
    // With the sidebar this is 420 + 380 + 1 = 801, so both columns fit from a window width of 257
    // + 373 + 801 = 1431. At exactly that width the pane's maximum is 420, its minimum. Without
    // the sidebar both fit from 1334.
    const double roomNeeded = kReadingMinWidth + conversationMin + kDivider;

    WorkspaceLayout out;
    out.roomForBoth = available - kPanelColumnWidth >= roomNeeded;

    if (!in.hasReadingPanel) {
        out.panelPlacement = in.hasColumnPanel ? freePanel : Placement::hidden;
        return out;
    }
    if (in.hasColumnPanel && out.roomForBoth) {
        out.panelPlacement = Placement::beside;
        out.readingPlacement = Placement::beside;
        out.maxReadingWidth = available - kPanelColumnWidth - conversationMin - kDivider;
        const double preferred = in.storedReadingWidth.value_or(
            std::min((available - kPanelColumnWidth) * 0.5, kReadingDefaultMax));
        out.readingWidth = clampReadingWidth(preferred, out.maxReadingWidth);
    } else if (!in.hasColumnPanel || in.readingInFront) {
        out.panelPlacement = Placement::hidden;
        if (available >= roomNeeded) {
            out.readingPlacement = Placement::beside;
            out.maxReadingWidth = available - conversationMin - kDivider;
            const double preferred =
                in.storedReadingWidth.value_or(std::min(available * 0.5, kReadingDefaultMax));
            out.readingWidth = clampReadingWidth(preferred, out.maxReadingWidth);
        } else {
            out.readingPlacement = Placement::overlay;
            out.maxReadingWidth = std::max(available - kDivider, 0.0);
            // Without a stored width the 0 is raised to the minimum, so the overlay opens at 420
            // or at whatever less the window allows.
            out.readingWidth = clampReadingWidth(in.storedReadingWidth.value_or(0), out.maxReadingWidth);
        }
    } else {
        // Both are open without room for both and the column is in front, so the reading pane
        // stays hidden.
        out.panelPlacement = freePanel;
    }
    return out;
}

} // namespace mvk
