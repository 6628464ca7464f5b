/*
 * Keeps the fixed strings of the panels in one constexpr table and looks them up in two
 * directions. The forward lookups index the table by the enum's numeric value, while the reverse
 * lookup and the list of all panels walk it row by row. Only the reading-panel test ignores the
 * table and compares enum positions.
 */
#include "MarviskMac/Shell/PanelView.h"

#include <array>

namespace mvk {

namespace {
struct PanelInfo
{
    PanelView view;
    const char *raw;
    const char *title;
    const char *symbol;
};

// Rows must stand in the enum's declaration order, since info() indexes by value: memo is 5, and
// kPanels[5] is the memo row. A misplaced row would still compile and return another panel's
// strings.
constexpr std::array<PanelInfo, 14> kPanels{{
    {PanelView::overview, "overview", "Overview", "sidebar.right"},
    {PanelView::documents, "documents", "Documents", "doc"},
    {PanelView::deliverables, "deliverables", "Deliverables", "doc.on.doc"},
    {PanelView::risks, "risks", "Risks", "exclamationmark.triangle"},
    {PanelView::gates, "gates", "Gates", "checklist"},
    {PanelView::memo, "memo", "Investment memo", "doc.text"},
    {PanelView::statements, "statements", "Financial statements", "tablecells"},
    {PanelView::dcf, "dcf", "DCF valuation", "chart.line.uptrend.xyaxis"},
    {PanelView::lbo, "lbo", "LBO model", "building.columns"},
    {PanelView::comps, "comps", "Comparables", "list.bullet.rectangle"},
    {PanelView::scenarios, "scenarios", "Saved scenarios", "square.stack"},
    {PanelView::approvals, "approvals", "Approvals", "checkmark.circle"},
    {PanelView::deal, "deal", "Deal", "info.circle"},
    {PanelView::source, "source", "Source", "quote.opening"},
}};

const PanelInfo &info(PanelView view)
{
    return kPanels[static_cast<std::size_t>(view)];
}
} // namespace

const QList<PanelView> &allPanelViews()
{
    static const QList<PanelView> all = [] {
        QList<PanelView> list;
        for (const PanelInfo &p : kPanels)
            list.append(p.view);
        return list;
    }();
    return all;
}

QString panelRawValue(PanelView view)
{
    return QString::fromLatin1(info(view).raw);
}

std::optional<PanelView> panelFromRawValue(const QString &raw)
{
    for (const PanelInfo &p : kPanels) {
        // The match is exact and case-sensitive, so "dcf" is found while "DCF" or an empty string
        // gives nullopt.
        if (raw == QLatin1String(p.raw))
            return p.view;
    }
    return std::nullopt;
}

QString panelTitle(PanelView view)
{
    return QString::fromLatin1(info(view).title);
}

QString panelSymbol(PanelView view)
{
    return QString::fromLatin1(info(view).symbol);
}

bool isReadingPanel(PanelView view)
{
    // Relies on the reading panels being contiguous in the enum, values 5 to 10; an enumerator
    // inserted between them would count as one too.
    return view >= PanelView::memo && view <= PanelView::scenarios;
}

} // namespace mvk
