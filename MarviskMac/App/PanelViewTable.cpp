/*
 * Maps panels to functions that build their views, so the workspace can ask for a view without
 * knowing which models it needs. standardPanelViews() fills the table, install() gives the
 * workspace functions that hold copies of it, and each request then looks up the models in the
 * root model at that moment. Views act on the rest of the application through callbacks, which
 * hold the root or panel model in a QPointer and do nothing once it is gone.
 */
#include "MarviskMac/App/PanelViewTable.h"

#include "MarviskKit/Records/Deal.h"
#include "MarviskMac/Analysis/CompsModel.h"
#include "MarviskMac/Analysis/CompsPanel.h"
#include "MarviskMac/Analysis/StatementsModel.h"
#include "MarviskMac/Analysis/StatementsPanel.h"
#include "MarviskMac/Answers/ConversationPane.h"
#include "MarviskMac/Answers/SourcePanel.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Documents/ApprovalsModel.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "MarviskMac/Documents/DeliverablesPanel.h"
#include "MarviskMac/Documents/DocumentsModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Valuation/DCFPanel.h"
#include "MarviskMac/Valuation/LBOPanel.h"
#include "MarviskMac/Valuation/MemoModel.h"
#include "MarviskMac/Valuation/MemoPanel.h"
#include "MarviskMac/Valuation/ScenariosModel.h"
#include "MarviskMac/Valuation/ScenariosPanel.h"
#include "MarviskMac/Workflow/ApprovalsPanel.h"
#include "MarviskMac/Workflow/DealPanel.h"
#include "MarviskMac/Workflow/DealPlanModel.h"
#include "MarviskMac/Workflow/GateBoardModel.h"
#include "MarviskMac/Workflow/GatesPanel.h"
#include "MarviskMac/Workflow/PanelOverview.h"
#include "MarviskMac/Workflow/RiskRegisterModel.h"
#include "MarviskMac/Workflow/RisksPanel.h"
#include "MarviskMac/Workspace/DocumentsPanel.h"
#include "MarviskMac/Workspace/WorkspaceView.h"

#include <QPointer>

namespace mvk {

void PanelViewTable::add(PanelView panel, Factory factory)
{
    m_factories.insert(panel, std::move(factory));
}

QWidget *PanelViewTable::make(PanelView panel, MacAppModel &app, const QString &dealId) const
{
    const auto found = m_factories.constFind(panel);
    // Null means either that the panel has no entry or that its factory found a model or the deal
    // absent. The factories pass no parent, so whoever asks has to take the view over.
    return found == m_factories.cend() ? nullptr : (*found)(app, dealId);
}

void PanelViewTable::install(WorkspaceView &workspace, MacAppModel &app) const
{
    // The workspace keeps the factories; they hold copies of the table's entries.
    const PanelViewTable table = *this;
    // A plain pointer is enough inside the factories as long as the root model outlives the
    // workspace; MarviskMacApp sees to that by deleting its windows first.
    MacAppModel *model = &app;
    workspace.setColumnPanelFactory([table, model](PanelView panel, const QString &dealId) {
        // A null view is replaced by a placeholder in the column, while the reading panel below
        // gets the null passed on.
        QWidget *view = table.make(panel, *model, dealId);
        return view ? view : WorkspaceView::placeholderPanel(panel);
    });
    workspace.setReadingPanelFactory([table, model](PanelView panel, const QString &dealId) {
        return table.make(panel, *model, dealId);
    });
    // The centre column: the selected deal's conversation pane, a new one per deal.
    workspace.setConversationPaneFactory([model](const Deal &deal) -> QWidget * {
        // A deal without a conversation model gets no pane: the workspace receives null.
        auto *conversation = model->perDealModelAs<ConversationModel>(PerDealRow::conversations, deal.id);
        if (!conversation)
            return nullptr;
        // The callbacks stay with the pane and run later, when the user acts, so they check that
        // the root model still exists.
        QPointer<MacAppModel> root(model);
        return new ConversationPane(
            conversation, deal.name, model->environment().webAppURL(),
            [root] {
                if (root)
                    root->addDocuments();
            },
            [root](const SourceSelection &selection) {
                if (root)
                    root->panel()->openSource(selection, std::nullopt);
            });
    });
}

namespace {

// Searches the deals in list order and returns a copy, so the result stays valid if the list
// changes later. An id that is not in the list gives an empty optional.
std::optional<Deal> dealById(const MacAppModel &app, const QString &id)
{
    for (const Deal &deal : app.deals()->deals())
        if (deal.id == id)
            return deal;
    return std::nullopt;
}

} // namespace

// Entries find their models in three ways: the source panel uses those of the whole application,
// the comparables and valuation panels those of the selected deal, and the others those of the id
// they are given. Lookups happen when a view is built, not when the table is filled.
PanelViewTable standardPanelViews()
{
    PanelViewTable table;
    table.add(PanelView::source,
              [](MacAppModel &a, const QString &) { return new SourcePanel(a.panel(), a.citedPage()); });
    table.add(PanelView::gates, [](MacAppModel &a, const QString &id) -> QWidget * {
        auto *model = a.perDealModelAs<GateBoardModel>(PerDealRow::gates, id);
        return model ? new GatesPanel(model) : nullptr;
    });
    // The return type is written out because one path returns nullptr and the other a panel, from
    // which a lambda cannot deduce a single type.
    table.add(PanelView::risks, [](MacAppModel &a, const QString &id) -> QWidget * {
        auto *model = a.perDealModelAs<RiskRegisterModel>(PerDealRow::risks, id);
        if (!model)
            return nullptr;
        const QPointer<PanelModel> panel = a.panel();
        return new RisksPanel(model, [panel](const SourceSelection &selection) {
            if (panel)
                panel->openSource(selection, PanelView::risks);
        });
    });
    table.add(PanelView::deal, [](MacAppModel &a, const QString &id) -> QWidget * {
        auto *plan = a.perDealModelAs<DealPlanModel>(PerDealRow::plan, id);
        const std::optional<Deal> deal = dealById(a, id);
        // Needs both the plan model and the deal record, so a deal that is not in the list gives
        // null even if its plan model exists.
        return plan && deal ? new DealPanel(*deal, plan) : nullptr;
    });
    table.add(PanelView::approvals, [](MacAppModel &a, const QString &id) -> QWidget * {
        auto *model = a.perDealModelAs<ApprovalsModel>(PerDealRow::approvals, id);
        return model ? new ApprovalsPanel(model) : nullptr;
    });
    table.add(PanelView::overview, [](MacAppModel &a, const QString &id) -> QWidget * {
        const std::optional<Deal> deal = dealById(a, id);
        auto *documents = a.perDealModelAs<DocumentsModel>(PerDealRow::documents, id);
        auto *approvals = a.perDealModelAs<ApprovalsModel>(PerDealRow::approvals, id);
        auto *deliverables = a.perDealModelAs<DeliverablesModel>(PerDealRow::deliverables, id);
        auto *risks = a.perDealModelAs<RiskRegisterModel>(PerDealRow::risks, id);
        auto *gates = a.perDealModelAs<GateBoardModel>(PerDealRow::gates, id);
        // The overview is built whole or not at all: if the deal or one of the five models is
        // absent, the answer is null.
        if (!deal || !documents || !approvals || !deliverables || !risks || !gates)
            return nullptr;
        const QPointer<PanelModel> panel = a.panel();
        return new PanelOverview(*deal, documents, approvals, deliverables, risks, gates, [panel](PanelView view) {
            if (panel)
                panel->openPanel(view);
        });
    });
    table.add(PanelView::documents, [](MacAppModel &a, const QString &id) -> QWidget * {
        QPointer<MacAppModel> app(&a);
        return new DocumentsPanel(a.perDealModelAs<DocumentsModel>(PerDealRow::documents, id), [app] {
            if (app)
                app->addDocuments();
        });
    });
    table.add(PanelView::deliverables, [](MacAppModel &a, const QString &id) -> QWidget * {
        QPointer<PanelModel> panel(a.panel());
        // The memo row follows the deal's memo model.
        auto *memo = a.perDealModelAs<MemoModel>(PerDealRow::memo, id);
        auto *view = new DeliverablesPanel(a.perDealModelAs<DeliverablesModel>(PerDealRow::deliverables, id),
                                           a.perDealModelAs<ApprovalsModel>(PerDealRow::approvals, id), memo, [panel] {
                                               if (panel)
                                                   panel->openPanel(PanelView::memo);
                                           });
        // The three signals must share one type to stand in one braced list. With the view as
        // receiver, the connections end when either the view or the memo model is destroyed, so
        // nothing has to disconnect them.
        if (memo)
            for (auto signal : {&MemoModel::memoChanged, &MemoModel::hasLoadedChanged, &MemoModel::errorMessageChanged})
                QObject::connect(memo, signal, view, &DeliverablesPanel::rebuildMemoRow);
        return view;
    });
    table.add(PanelView::memo, [](MacAppModel &a, const QString &id) {
        return new MemoPanel(a.perDealModelAs<MemoModel>(PerDealRow::memo, id));
    });
    table.add(PanelView::statements, [](MacAppModel &a, const QString &id) {
        return new StatementsPanel(a.perDealModelAs<StatementsModel>(PerDealRow::statements, id));
    });
    // The comparables row answers for the selected deal.
    table.add(PanelView::comps, [](MacAppModel &a, const QString &) {
        // The cast gives null when the selected deal has no model in this row or one of another
        // type, and the panel is then built with null.
        return new CompsPanel(qobject_cast<CompsModel *>(a.selectedDealModel(PerDealRow::comps)));
    });
    // The valuation rows answer for the selected deal too.
    table.add(PanelView::dcf, [](MacAppModel &a, const QString &) {
        // ValuationModel is a class template, and Q_OBJECT does not work in templates, so this
        // takes dynamic_cast where the other rows use qobject_cast.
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
