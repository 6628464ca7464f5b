#pragma once
// The fourteen panels of the workspace's right-hand side. The six from `memo` to
// `scenarios` are reading panels (the wide reading pane); the others are column panels.
#include <QList>
#include <QString>

#include <optional>

namespace mvk {

enum class PanelView {
    overview,
    documents,
    deliverables,
    risks,
    gates,
    memo,
    statements,
    dcf,
    lbo,
    comps,
    scenarios,
    approvals,
    deal,
    source,
};

// Every case in declaration order.
const QList<PanelView> &allPanelViews();
// The raw value: the case name ("overview", "dcf", …).
QString panelRawValue(PanelView view);
std::optional<PanelView> panelFromRawValue(const QString &raw);
// "Overview", "Documents", …, "Investment memo", "DCF valuation", "LBO model", ….
QString panelTitle(PanelView view);
// The symbol name of the panel's icon; the theme maps it to an icon.
QString panelSymbol(PanelView view);
bool isReadingPanel(PanelView view);

} // namespace mvk
