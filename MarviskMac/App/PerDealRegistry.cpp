#include "MarviskMac/App/PerDealRegistry.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Analysis/CompsModel.h"
#include "MarviskMac/Analysis/StatementsModel.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Citations/CitedPageWiring.h"
#include "MarviskMac/Conversation/ConversationListModel.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Conversation/PendingTurnStore.h"
#include "MarviskMac/Documents/ApprovalsModel.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "MarviskMac/Documents/DocumentsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Valuation/MemoModel.h"
#include "MarviskMac/Valuation/ScenariosModel.h"
#include "MarviskMac/Valuation/ValuationModels.h"
#include "MarviskMac/Workflow/DealPlanModel.h"
#include "MarviskMac/Workflow/GateBoardModel.h"
#include "MarviskMac/Workflow/RiskRegisterModel.h"

#include <QPointer>

namespace mvk {

// Each row gets one line here when its area lands, of the form
//     app.setPerDealFactory(PerDealRow::gates, [](MacAppModel &a, const QString &id) {
//         return new GateBoardModel(id, a.apiClient(), a.auth());
//     });
// What a new model is given per row:
// - conversations: deal id, API client, SSE client, auth, the root model's pending-turn
//   store; then model->setOnTurnSettled(...) calling a.conversationTurnSettled(id, model)
//   through a QPointer to each;
// - conversationLists: deal id, API client, auth;
// - documents: deal id, API client, a copy of the uploader, auth;
// - deliverables: deal id, API client, auth, a.fileOpener(), the process-wide export
//   folder and an empty 50 MiB file cache;
// - approvals, risks, gates, plan, memo, statements, comps, scenarios: deal id, API
//   client, auth;
// - dcf, lbo: the valuation loader for its kind with its run parser.
void registerStandardPerDealModels(MacAppModel &app, std::optional<FileUploader> uploader,
                                   ConversationTiming conversationTiming)
{
    // Not per deal, but built for every root model at the same moment: the one cited-page
    // model (live service, session expiry, the desktop opener, this run's export root).
    installCitedPageModel(app);

    // One pending-turn store per root model: its environment's server name, its defaults.
    auto pendingTurns = std::make_shared<PendingTurnStore>(app.environment().rawValue(), app.defaults());
    app.setTurnRecords(pendingTurns);
    app.setPerDealFactory(PerDealRow::conversations, [pendingTurns, conversationTiming](MacAppModel &a,
                                                                                       const QString &id) {
        auto *model =
            new ConversationModel(id, a.apiClient(), a.sseClient(), a.auth(), pendingTurns.get(), conversationTiming);
        QPointer<MacAppModel> root(&a);
        QPointer<ConversationModel> conversation(model);
        model->setOnTurnSettled([root, conversation, id] {
            if (root && conversation)
                root->conversationTurnSettled(id, conversation);
        });
        return model;
    });
    app.setPerDealFactory(PerDealRow::conversationLists, [](MacAppModel &a, const QString &id) {
        return new ConversationListModel(id, a.apiClient(), a.auth());
    });

    const FileUploader shared = uploader.value_or(
        FileUploader{app.apiClient()->baseURL(), app.apiClient()->session(), FileUploader::kDefaultTimeout});
    app.setPerDealFactory(PerDealRow::documents, [shared](MacAppModel &a, const QString &id) {
        return new DocumentsModel(id, a.apiClient(), shared, a.auth());
    });
    app.setPerDealFactory(PerDealRow::deliverables, [](MacAppModel &a, const QString &id) {
        QString exportRoot;
        try {
            exportRoot = citedExportRoot();
        } catch (const std::exception &) {
            // Listing still works; opening a file then fails with its message.
        }
        return new DeliverablesModel(id, a.apiClient(), a.auth(), a.fileOpener(), exportRoot,
                                     CitedFileCache(CitedFileCache::kDefaultFileByteLimit));
    });
    app.setPerDealFactory(PerDealRow::approvals, [](MacAppModel &a, const QString &id) {
        return new ApprovalsModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::risks, [](MacAppModel &a, const QString &id) {
        return new RiskRegisterModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::gates, [](MacAppModel &a, const QString &id) {
        return new GateBoardModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::plan, [](MacAppModel &a, const QString &id) {
        return new DealPlanModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::statements, [](MacAppModel &a, const QString &id) {
        return new StatementsModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::comps, [](MacAppModel &a, const QString &id) {
        return new CompsModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::dcf, [](MacAppModel &a, const QString &id) {
        return makeDCFValuationModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::lbo, [](MacAppModel &a, const QString &id) {
        return makeLBOResultModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::memo, [](MacAppModel &a, const QString &id) {
        return new MemoModel(id, a.apiClient(), a.auth());
    });
    app.setPerDealFactory(PerDealRow::scenarios, [](MacAppModel &a, const QString &id) {
        return new ScenariosModel(id, a.apiClient(), a.auth());
    });
}

} // namespace mvk
