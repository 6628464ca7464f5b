#include "MarviskMac/App/PanelViewTable.h"

#include "MarviskMac/Analysis/CompsModel.h"
#include "MarviskMac/Analysis/CompsPanel.h"
#include "MarviskMac/Analysis/StatementsModel.h"
#include "MarviskMac/Analysis/StatementsPanel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Valuation/DCFPanel.h"
#include "MarviskMac/Valuation/LBOPanel.h"
#include "MarviskMac/Valuation/ScenariosModel.h"
#include "MarviskMac/Valuation/ScenariosPanel.h"
#include "MarviskMac/Workspace/WorkspaceView.h"

namespace mvk {

void PanelViewTable::add(PanelView panel, Factory factory)
{
    m_factories.insert(panel, std::move(factory));
}

QWidget *PanelViewTable::make(PanelView panel, MacAppModel &app, const QString &dealId) const
{
    const auto found = m_factories.constFind(panel);
    return found == m_factories.cend() ? nullptr : (*found)(app, dealId);
}

void PanelViewTable::install(WorkspaceView &workspace, MacAppModel &app) const
{
    // The workspace keeps the factories; they hold copies of the table's entries.
    const PanelViewTable table = *this;
    MacAppModel *model = &app;
    workspace.setColumnPanelFactory([table, model](PanelView panel, const QString &dealId) {
        QWidget *view = table.make(panel, *model, dealId);
        return view ? view : WorkspaceView::placeholderPanel(panel);
    });
    workspace.setReadingPanelFactory([table, model](PanelView panel, const QString &dealId) {
        return table.make(panel, *model, dealId);
    });
}

PanelViewTable standardPanelViews()
{
    PanelViewTable table;
    // placeholder: each remaining panel's issue adds its view here.
    table.add(PanelView::statements, [](MacAppModel &a, const QString &id) {
        return new StatementsPanel(a.perDealModelAs<StatementsModel>(PerDealRow::statements, id));
    });
    // The comparables row answers for the selected deal.
    table.add(PanelView::comps, [](MacAppModel &a, const QString &) {
        return new CompsPanel(qobject_cast<CompsModel *>(a.selectedDealModel(PerDealRow::comps)));
    });
    // The valuation rows answer for the selected deal too.
    table.add(PanelView::dcf, [](MacAppModel &a, const QString &) {
        return new DCFPanel(dynamic_cast<ValuationModel<DCFValuation> *>(a.selectedDealModel(PerDealRow::dcf)));
    });
    table.add(PanelView::lbo, [](MacAppModel &a, const QString &) {
        return new LBOPanel(dynamic_cast<ValuationModel<LBOResult> *>(a.selectedDealModel(PerDealRow::lbo)));
    });
    table.add(PanelView::scenarios, [](MacAppModel &a, const QString &) {
        return new ScenariosPanel(qobject_cast<ScenariosModel *>(a.selectedDealModel(PerDealRow::scenarios)));
    });
    return table;
}

} // namespace mvk
