// The overview's notices and rows, the approvals panel's states, and the overview panel
// over the root model's five per-deal models against the stand-in.
#include "fixtures/PerDealModelFixture.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "MarviskMac/Documents/DocumentsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Workflow/ApprovalsPanel.h"
#include "MarviskMac/Workflow/GateBoardModel.h"
#include "MarviskMac/Workflow/OverviewText.h"
#include "MarviskMac/Workflow/PanelOverview.h"
#include "MarviskMac/Workflow/RiskRegisterModel.h"
#include "MarviskMac/Workflow/OverviewRow.h"
#include "support/StandinShell.h"
#include "support/TestSupport.h"
#include "mac/Workflow/PanelTestSupport.h"

#include <QAbstractButton>
#include <QLabel>

namespace mvk {
namespace {

using test::button;
using test::countOf;
using test::tap;
using test::texts;

using standin::ScriptedResponse;
using Read = ApprovalsModel::PackageRead;

// An absent file or node differs from a blank one, and the cases below need both. All patches
// share the id "p", so two that group together must be counted by their text, not by their id.
DealPatch patch(std::optional<QString> file, std::optional<QString> node)
{
    DealPatch p;
    p.id = QStringLiteral("p");
    p.fileName = std::move(file);
    p.nodeLabel = std::move(node);
    return p;
}

// The status goes in raw, so a test can hand over padding or underscores and check how the text
// functions clean them.
ICPackage package(std::optional<qint64> version, const char *status)
{
    ICPackage p;
    p.id = QStringLiteral("pk");
    p.version = version;
    p.status = QString::fromUtf8(status);
    return p;
}

// Each block below feeds one pure text function plain values, with no server or widget involved.
TEST(WorkflowOverviewText, NoticesItemsGroupsAndRows)
{
    const auto message = [](const char *t) { return OverviewNotice::message(QString::fromUtf8(t)); };
    // A load error wins over everything else: the package read has failed here too, yet only the
    // first message is expected.
    EXPECT_EQ(approvalsNoticeText(true, QStringLiteral("Couldn't load approvals."), Read::failed()),
              message("Couldn't load approvals."));
    // Pending has two causes. Either the first flag is still false, even though the package read
    // has its answer, or the flag is true and the read is still the default `Read{}`, which counts
    // as not answered.
    EXPECT_EQ(approvalsNoticeText(false, std::nullopt, Read::loaded(std::nullopt)), OverviewNotice::pending());
    EXPECT_EQ(approvalsNoticeText(true, std::nullopt, Read{}), OverviewNotice::pending());
    EXPECT_EQ(approvalsNoticeText(true, std::nullopt, Read::failed()), message("Couldn't check the IC package."));
    EXPECT_EQ(approvalsNoticeText(true, std::nullopt, Read::loaded(std::nullopt)), OverviewNotice::clear());

    // Failures already known stay hidden until the first flag is true and the package read has
    // ended, so a partial list never appears and then grows.
    EXPECT_EQ(overviewCheckFailureText(false, true, true, Read::failed()), OverviewNotice::pending());
    EXPECT_EQ(overviewCheckFailureText(true, false, false, Read{}), OverviewNotice::pending());
    EXPECT_EQ(overviewCheckFailureText(true, false, false, Read::loaded(std::nullopt)), OverviewNotice::clear());
    // The second flag stands for the CIM and the third for the files, while the package's failure
    // comes from its read. The names keep that fixed order: two are joined by "and", three take a
    // comma first.
    EXPECT_EQ(overviewCheckFailureText(true, true, false, Read::loaded(std::nullopt)), message("Couldn't check the CIM."));
    EXPECT_EQ(overviewCheckFailureText(true, false, true, Read::failed()),
              message("Couldn't check the IC package and the files."));
    EXPECT_EQ(overviewCheckFailureText(true, true, true, Read::failed()),
              message("Couldn't check the IC package, the CIM and the files."));

    // The two rows differ in one flag only, so the change from "Ready" to "Not verified" can come
    // from nothing but `isUnverified`.
    DeliverableRow unverified;
    unverified.id = QStringLiteral("a");
    unverified.title = QStringLiteral("Memo");
    unverified.status = QStringLiteral("Ready");
    unverified.isUnverified = true;
    DeliverableRow plain = unverified;
    plain.isUnverified = false;
    // The package comes before the deliverables, its id "pk" gets the prefix "ic-", and
    // "pending_review" turns into "Pending review".
    EXPECT_EQ(overviewDeliverableItems(package(std::nullopt, "pending_review"), {unverified, plain}),
              (QList<OverviewDeliverableItem>{{"ic-pk", "IC package", "Pending review", false},
                                              {"a", "Memo", "Not verified", true},
                                              {"a", "Memo", "Ready", false}}));
    EXPECT_EQ(overviewDeliverableItems(package(2, " Approved "), {}).first().value, "Approved");

    // Four patches make three groups: " a.pdf " is trimmed and joins "a.pdf", a missing node
    // leaves the file name alone, and a blank file with a blank node falls back to "Document
    // change".
    const QList<DealPatch> patches{patch("a.pdf", "Revenue"), patch(" a.pdf ", "Revenue"), patch("b.pdf", std::nullopt),
                                   patch(" ", "\n")};
    EXPECT_EQ(pendingPatchGroups(patches),
              (QList<PatchGroup>{{"a.pdf · Revenue", 2}, {"b.pdf", 1}, {"Document change", 1}}));
    // The package row leads and says "Waiting" without a number, while each patch group shows its
    // count. The version is part of the title only when there is one, as the next case checks.
    EXPECT_EQ(pendingApprovalRows(patches, package(3, "draft")),
              (QList<PendingApprovalRow>{{"IC package v3", "Waiting"},
                                         {"a.pdf · Revenue", "2 waiting"},
                                         {"b.pdf", "1 waiting"},
                                         {"Document change", "1 waiting"}}));
    EXPECT_EQ(pendingApprovalRows({}, package(std::nullopt, "draft")).first().title, "IC package");
    EXPECT_EQ(capitalizedWords(QStringLiteral("replace TEXT")), "Replace Text");
}

struct ApprovalsFixture : test::PerDealModelFixture<ApprovalsModel>
{
    // This initializer runs after the base is constructed, so the model can already be made from
    // it.
    ApprovalsModel *approvals = &makeModel();
    // Both answers are queued before the load starts, because one approvals load reads both paths.
    // The call returns when the load has ended, so the panel can be read right after it.
    void serve(ScriptedResponse patches, ScriptedResponse icPackage)
    {
        server.enqueue("GET", QStringLiteral("/api/deals/d-harbor/patches"), std::move(patches));
        server.enqueue("GET", QStringLiteral("/api/deals/d-harbor/ic-package/latest"), std::move(icPackage));
        test::run(approvals->loadApprovals());
    }
};

TEST(WorkflowApprovalsPanel, StatesOfTheReads)
{
    const QString hint = QStringLiteral("You can read these here. Approve or reject on iPhone or the web app.");
    ApprovalsFixture f;
    // Declared after the fixture, the panel is destroyed first and does not outlive the model it
    // points to.
    ApprovalsPanel panel(f.approvals);
    EXPECT_EQ(countOf(panel, "progress"), 1);
    EXPECT_EQ(texts(panel), QStringList{hint});

    // The count stays 1 whether the list holds none, one or three patches, so the expected texts
    // follow the list itself.
    const auto patches = [](const char *list) {
        return ScriptedResponse::json(200, QByteArray(R"({"deal_id":"d-harbor","count":1,"patches":)") + list + "}");
    };
    // An answer without a package is a successful read with nothing in it, not a failure.
    f.serve(patches("[]"), ScriptedResponse::json(200, "{}"));
    EXPECT_EQ(texts(panel), (QStringList{"Nothing is waiting for a decision.", hint}));

    // The padded, capitalized " Draft " must still count as waiting for a decision. The third
    // patch has only an id and ends up as "Document change".
    f.serve(patches(R"([{"id":"1","after_text":"","op":"replace text","node_label":"Revenue"},
                       {"id":"2","file_name":"","after_text":"New wording"},{"id":"3"}])"),
            ScriptedResponse::json(200, R"({"package":{"id":"k","version":3,"status":" Draft ","updated_at":"2026-03-05T10:00:00Z"}})"));
    QStringList shown = texts(panel);
    // The draft's caption: its "Updated" date, in the user's locale.
    ASSERT_GE(shown.size(), 3);
    // `takeAt` also removes the caption, so the exact comparison that follows does not depend on
    // the locale. The size check before it keeps index 2 in range.
    EXPECT_TRUE(shown.takeAt(2).startsWith(QStringLiteral("Updated "))) << shown.join(" / ").toStdString();
    EXPECT_EQ(shown, (QStringList{"IC package v3", "Waiting for a decision.", "Revenue", "Replace Text", "",
                                  "New wording", "Document change", hint}));
    EXPECT_EQ(countOf(panel, "pending-ic-package"), 1);

    // A failed change read hides the rows under its message; the draft package still shows.
    f.serve(ScriptedResponse::error(500, QStringLiteral("down")),
            ScriptedResponse::json(200, R"({"package":{"id":"k","status":"draft"}})"));
    EXPECT_EQ(texts(panel), (QStringList{"IC package", "Waiting for a decision.", "Couldn't load approvals.", hint}));

    // The other way round, the change rows stay and the package's failure follows them; the draft
    // from the previous load is gone.
    f.serve(patches(R"([{"id":"1","file_name":"a.pdf"}])"), ScriptedResponse::error(500, QStringLiteral("down")));
    EXPECT_EQ(texts(panel), (QStringList{"a.pdf", "Couldn't check the IC package.", hint}));
}

TEST(WorkflowPanelOverview, FiveLoadsOneRequestEachAndTheCards)
{
    test::StandinShell shell;
    ASSERT_TRUE(shell.listening);
    // The token has to be stored before the session is restored, and the session restored before
    // any model loads.
    shell.storeValidToken();
    MacAppModel &app = shell.makeApp();
    test::run(app.auth()->restoreSession());
    const QString id = QStringLiteral("d-northwind");
    auto *documents = app.perDealModelAs<DocumentsModel>(PerDealRow::documents, id);
    auto *approvals = app.perDealModelAs<ApprovalsModel>(PerDealRow::approvals, id);
    auto *deliverables = app.perDealModelAs<DeliverablesModel>(PerDealRow::deliverables, id);
    auto *risks = app.perDealModelAs<RiskRegisterModel>(PerDealRow::risks, id);
    auto *gates = app.perDealModelAs<GateBoardModel>(PerDealRow::gates, id);
    ASSERT_TRUE(documents && approvals && deliverables && risks && gates);

    Deal deal;
    deal.id = id;
    deal.name = QStringLiteral("Project Northwind");
    deal.stage = QStringLiteral("due_diligence");
    // The blank target is kept as it is: its row reads "Target", the separator " | " and then the
    // single space.
    deal.target = QStringLiteral(" ");
    QList<PanelView> opened;
    // The top bar's approvals load is already running when the overview appears.
    QCoro::Task<void> topBar = approvals->loadApprovals();
    // The overview gets the same approvals model whose load is already running, so its own load
    // has to join that one instead of sending a second request.
    PanelOverview overview(deal, documents, approvals, deliverables, risks, gates,
                           [&](PanelView v) { opened.append(v); });
    overview.show();
    // `isLoading` is also false before a load begins, so the other four models must report
    // `hasLoaded` too. The approvals load was started above and needs no such check.
    ASSERT_TRUE(test::spinUntil([&] {
        return !documents->isLoading() && !approvals->isLoading() && !deliverables->isLoading()
            && !risks->isLoading() && !gates->isLoading() && documents->hasLoaded() && risks->hasLoaded()
            && gates->hasLoaded() && deliverables->hasLoaded();
    }));
    test::run(std::move(topBar));
    // Five models read seven paths; approvals alone accounts for both the patches and the package.
    // A load that was not joined would show up here as a count of 2.
    for (const char *path : {"/api/deals/d-northwind/files", "/api/deals/d-northwind/patches",
                             "/api/deals/d-northwind/ic-package/latest", "/api/deals/d-northwind/cim/latest",
                             "/api/deals/d-northwind/artifacts/output", "/api/deals/d-northwind/risks",
                             "/api/deals/d-northwind/cockpit/gates"})
        EXPECT_EQ(shell.server.requestsTo(QString::fromUtf8(path)).size(), 1) << path;

    const QStringList shown = texts(overview);
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"Deal", "Stage | Due diligence", "Target |  "}));
    // The sample board: three open gates, a blocker among them, and one unreadable gate.
    const qsizetype gatesAt = shown.indexOf(QStringLiteral("Gates"));
    // A missing heading gives -1, so the test stops here instead of slicing from a wrong place.
    ASSERT_GE(gatesAt, 0);
    EXPECT_EQ(shown.mid(gatesAt, 6),
              (QStringList{"Gates", "Show all", "Quality of earnings reconciled | Blocker",
                           "Customer contracts reviewed | Unevidenced", "Environmental screen | Check unavailable",
                           "1 more gate could not be read."}));
    const qsizetype risksAt = shown.indexOf(QStringLiteral("Risks"));
    ASSERT_GE(risksAt, 0);
    // The card stops after three risks and sums up the rest in its last line.
    EXPECT_EQ(shown.mid(risksAt, 6),
              (QStringList{"Risks", "Show all", "Revenue concentration: top customer is 38% of sales | Critical",
                           "Consulting add-back not evidenced | High", "Finding without a description | High",
                           "2 more"}));

    // Rows and links open their panels.
    for (auto *row : overview.findChildren<OverviewRowLabel *>())
        if (row->content().title == QLatin1String("DCF valuation"))
            static_cast<QAbstractButton *>(row->parentWidget())->click();
    for (auto *link : overview.findChildren<QAbstractButton *>(QStringLiteral("overview-link-gates")))
        link->click();
    // Exactly one row and one link must have matched, in the order of the two loops; a loop that
    // found nothing would leave its panel out of this list.
    EXPECT_EQ(opened, (QList<PanelView>{PanelView::dcf, PanelView::gates}));

    // Hiding the overview stops only its waiting; showing it again loads each model once more.
    overview.hide();
    overview.show();
    // `hasLoaded` still holds from the first round and would prove nothing, so the wait relies on
    // `show()` having started the loads before it returns.
    ASSERT_TRUE(test::spinUntil([&] { return !risks->isLoading() && !gates->isLoading(); }));
    // The server's record was not cleared, so the first load and this one add up to 2.
    EXPECT_EQ(shell.server.requestsTo(QStringLiteral("/api/deals/d-northwind/risks")).size(), 2);
}

} // namespace
} // namespace mvk
