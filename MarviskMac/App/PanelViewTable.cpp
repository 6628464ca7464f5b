#include "MarviskMac/App/PanelViewTable.h"

#include "MarviskKit/Records/Deal.h"
#include "MarviskMac/Analysis/CompsModel.h"
#include "MarviskMac/Analysis/CompsPanel.h"
#include "MarviskMac/Analysis/StatementsModel.h"
#include "MarviskMac/Analysis/StatementsPanel.h"
#include "MarviskMac/Answers/ConversationPane.h"
#include "MarviskMac/Answers/SourcePanel.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "MarviskMac/Documents/DeliverablesPanel.h"
#include "MarviskMac/Documents/DocumentsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Workflow/ApprovalsModel.h"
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
    // The centre column: the selected deal's conversation pane, a new one per deal.
    workspace.setConversationPaneFactory([model](const Deal &deal) -> QWidget * {
        auto *conversation = model->perDealModelAs<ConversationModel>(PerDealRow::conversations, deal.id);
        if (!conversation)
            return nullptr;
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

PanelViewTable standardPanelViews()
{
    PanelViewTable table;
    table.add(PanelView::source,
              [](MacAppModel &a, const QString &) { return new SourcePanel(a.panel(), a.citedPage()); });
    table.add(PanelView::documents, [](MacAppModel &a, const QString &id) -> QWidget * {
        QPointer<MacAppModel> app(&a);
        return new DocumentsPanel(a.perDealModelAs<DocumentsModel>(PerDealRow::documents, id), [app] {
            if (app)
                app->addDocuments();
        });
    });
    table.add(PanelView::deliverables, [](MacAppModel &a, const QString &id) -> QWidget * {
        QPointer<PanelModel> panel(a.panel());
        // placeholder: the memo model's row source comes with the memo issue.
        return new DeliverablesPanel(a.perDealModelAs<DeliverablesModel>(PerDealRow::deliverables, id),
                                     a.perDealModelAs<ApprovalsModel>(PerDealRow::approvals, id), nullptr, [panel] {
                                         if (panel)
                                             panel->openPanel(PanelView::memo);
                                     });
    });
    table.add(PanelView::statements, [](MacAppModel &a, const QString &id) {
        return new StatementsPanel(a.perDealModelAs<StatementsModel>(PerDealRow::statements, id));
    });
    // The comparables row answers for the selected deal.
    table.add(PanelView::comps, [](MacAppModel &a, const QString &) {
        return new CompsPanel(qobject_cast<CompsModel *>(a.selectedDealModel(PerDealRow::comps)));
    });
    // placeholder: each remaining panel's issue adds its view here.
    return table;
}

} // namespace mvk
