// The memo model and panel against the stand-in server, and the deliverables memo row
// following a loaded memo.
#include "MarviskKit/Async/ManualMonotonicClock.h"
#include "MarviskMac/Documents/DeliverablesPanel.h"
#include "MarviskMac/Valuation/MemoBox.h"
#include "MarviskMac/Valuation/MemoModel.h"
#include "MarviskMac/Valuation/MemoPanel.h"
#include "MarviskMac/Valuation/MemoSectionView.h"
#include "MarviskMac/Workspace/PanelContainer.h"
#include "fixtures/PerDealModelFixture.h"
#include "support/QuietCheck.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace mvk {
namespace {

using standin::ScriptedResponse;

const QString kPath = QStringLiteral("/api/deals/d-northwind/investment-memo/latest");

// The smallest finished memo used here: an id, a status and one section with text.
const QByteArray kComplete = R"({"memo":{"id":"m","status":"COMPLETE","sections":{"executive_summary":{"content":"Hi"}}}})";
const QByteArray kWriting = R"({"memo":{"id":"m","status":"GENERATING"}})";

// Each test gets its own model for one deal and a manual clock. The model sleeps through that
// clock, so a ten-second refresh interval costs no real waiting and can be counted.
struct MemoFixture : ::testing::Test, test::PerDealModelFixture<MemoModel>
{
    ManualMonotonicClock clock;
    MemoFixture() : test::PerDealModelFixture<MemoModel>(QStringLiteral("d-northwind"))
    {
        makeModel();
        model->setSleep(clock.sleep());
    }
    // Collects the non-empty label texts under a widget. Without a name it takes in all the
    // labels, which lets a test assert that nothing else is on show.
    QStringList labels(const QWidget *root, const QString &name = QString()) const
    {
        QStringList out;
        for (const QLabel *label : root->findChildren<QLabel *>(name))
            if (!label->text().isEmpty())
                out.append(label->text());
        return out;
    }
    // Runs the pending deleteLater calls. Until then, widgets the panel has replaced can still be
    // its children, and findChildren would return their old texts beside the new ones.
    void settle() const { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Follows one model through an empty answer, a memo, failures and an expired session, checking at
// each step which fields are set and whether memoChanged fires.
TEST_F(MemoFixture, LoadsJoinsAndFails)
{
    int memoChanges = 0;
    QObject::connect(model.get(), &MemoModel::memoChanged, [&memoChanges] { ++memoChanges; });
    server.setResponse("GET", kPath, ScriptedResponse::json(200, R"({"memo":null})"));
    QCoro::Task<void> first = model->load();
    // Both calls are made before either is awaited, so the refresh meets a load in flight and
    // joins it: two tasks, one request.
    QCoro::Task<void> second = model->refresh();
    test::run(std::move(first));
    test::run(std::move(second));
    EXPECT_EQ(requestCount(kPath), 1);
    EXPECT_TRUE(model->hasLoaded());
    EXPECT_FALSE(model->memo());
    EXPECT_FALSE(model->errorMessage());
    // An answer without a memo counts as loaded but is no change, since the memo was empty before.
    EXPECT_EQ(memoChanges, 0);

    server.setResponse("GET", kPath, ScriptedResponse::json(200, kComplete));
    test::run(model->load());
    ASSERT_TRUE(model->memo());
    EXPECT_EQ(memoChanges, 1);
    test::run(model->load());
    EXPECT_EQ(memoChanges, 1); // the same memo again

    // A failure clears the memo shown so far and still counts as loaded. The last case is a 200
    // whose memo has no id: it does not decode, and gives the same message as the 404.
    const struct
    {
        int status;
        const char *body;
        const char *expected;
    } cases[] = {
        {403, "{}", "You don't have access to this deal's memo."},
        {404, "{}", "Couldn't load the investment memo."},
        {200, R"({"memo":{"status":"COMPLETE"}})", "Couldn't load the investment memo."},
    };
    for (const auto &c : cases) {
        server.setResponse("GET", kPath, ScriptedResponse::json(c.status, c.body));
        test::run(model->load());
        EXPECT_EQ(model->errorMessage(), QString::fromUtf8(c.expected)) << c.body;
        EXPECT_FALSE(model->memo());
        EXPECT_TRUE(model->hasLoaded());
        EXPECT_TRUE(model->hasErrorMessage());
    }

    // A 401 leaves the fields alone (the session's end resets them here).
    server.setResponse("GET", kPath, ScriptedResponse::json(200, kComplete));
    test::run(model->load());
    server.setResponse("GET", kPath, ScriptedResponse::error(401, "expired"));
    test::run(model->load());
    EXPECT_EQ(sessionsEnded, 1);
    EXPECT_EQ(auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
    EXPECT_FALSE(model->memo());
    EXPECT_FALSE(model->hasLoaded());
}

// The reset comes while the request is in flight. The load still has to run to its end, but its
// answer must not fill the model, and the loading flag must not stay set.
TEST_F(MemoFixture, ResetDropsTheLateAnswer)
{
    QCoro::Task<void> load = model->load();
    model->resetForSessionEnd();
    test::run(std::move(load));
    EXPECT_FALSE(model->hasLoaded());
    EXPECT_FALSE(model->isLoading());
    EXPECT_FALSE(model->memo());
}

TEST_F(MemoFixture, RefreshWhileWritingStopsOnCompleteAndOnFailure)
{
    // The sample memo is being written on the first ask and complete on the next.
    test::run(model->load());
    ASSERT_TRUE(model->isBeingWritten());
    // The loop sleeps first and then asks: one sleep of ten seconds and one more request, which
    // brings the total to two and finds the memo complete.
    test::run(model->refreshWhileWriting(std::chrono::seconds(10), {}));
    EXPECT_EQ(clock.sleepCount(), 1);
    EXPECT_EQ(clock.now().time_since_epoch(), std::chrono::seconds(10));
    EXPECT_EQ(requestCount(kPath), 2);
    EXPECT_EQ(memoStatus(*model->memo()).kind, MemoStatus::Case::complete);

    // Complete: returns at once.
    test::run(model->refreshWhileWriting(std::chrono::seconds(10), {}));
    EXPECT_EQ(requestCount(kPath), 2);

    // Writing twice, then a 500 stops the loop and clears the memo.
    server.enqueue("GET", kPath, ScriptedResponse::json(200, kWriting));
    server.enqueue("GET", kPath, ScriptedResponse::json(200, kWriting));
    server.enqueue("GET", kPath, ScriptedResponse::json(500, "{}"));
    test::run(model->load());
    test::run(model->refreshWhileWriting(std::chrono::seconds(10), {}));
    EXPECT_EQ(requestCount(kPath), 5);
    EXPECT_EQ(clock.sleepCount(), 3);
    EXPECT_FALSE(model->memo());
    EXPECT_EQ(model->errorMessage(), "Couldn't load the investment memo.");

    // A cancelled loop does not fetch.
    server.setResponse("GET", kPath, ScriptedResponse::json(200, kWriting));
    test::run(model->load());
    CancellationToken cancelled;
    cancelled.cancel();
    test::run(model->refreshWhileWriting(std::chrono::seconds(10), cancelled));
    // The sixth request is the load just above; the cancelled loop adds none.
    EXPECT_EQ(requestCount(kPath), 6);
}

TEST_F(MemoFixture, PanelShowsTheMemoOnceWritten)
{
    // In the panel column, as the workspace shows it.
    auto *panel = new MemoPanel(model.get());
    // Before any load the panel shows progress rather than an empty state.
    EXPECT_NE(panel->findChild<QWidget *>("memo-progress"), nullptr);
    PanelContainer column(QStringLiteral("Investment memo"), false, QString(), panel);
    column.resize(PanelContainer::kWidth, 760);
    column.show();
    test::run(model->load());
    settle();
    EXPECT_EQ(labels(panel, "memo-writing"), QStringList{"The memo is being written."});
    // The key joins the deal's id with whether the memo is being written. It flips to false once
    // the memo is complete, as checked further down.
    EXPECT_EQ(panel->refreshKey(), "d-northwind-true");

    // The panel's refresh task sleeps on the manual clock, then finds the memo complete.
    ASSERT_TRUE(test::spinUntil([&] { return model->memo() && !model->isBeingWritten(); }));
    settle();
    EXPECT_EQ(panel->refreshKey(), "d-northwind-false");
    EXPECT_EQ(labels(panel, "memo-section-title"),
              (QStringList{"Executive summary", "Financial highlights", "Key risks", "Recommendation", "Appendix notes"}));
    EXPECT_FALSE(labels(panel, "memo-header").isEmpty());
    EXPECT_FALSE(labels(panel, "memo-disclaimer").isEmpty());
    // A chart becomes a line pointing to the web app, and a table that cannot be read becomes a
    // notice, so neither drops out of the memo silently.
    const QStringList boxes = labels(panel, "memo-placeholder-text");
    EXPECT_EQ(boxes, (QStringList{"Chart: EBITDA bridge, 2024 to 2029. Shown in the web app.",
                                  "Chart: Spot versus contract mix. Shown in the web app.",
                                  "Table unavailable: the table data in this section could not be read."}));
    EXPECT_EQ(labels(panel, "memo-table-title"), QStringList{"Operating summary"});

    // The sections, taller than the column, come to rest beside its scroll bar.
    ASSERT_TRUE(test::spinUntil([&] { return column.scrollArea()->verticalScrollBar()->isVisible(); }));
    const test::QuietCounts counts = test::countAfterSettling(&column);
    EXPECT_TRUE(counts.isQuiet()) << counts.describe().toStdString();

    // An error replaces the memo.
    server.setResponse("GET", kPath, ScriptedResponse::json(403, "{}"));
    test::run(model->load());
    settle();
    // Asked without a name, so the message must be the one text left in the panel.
    EXPECT_EQ(labels(panel), QStringList{"You don't have access to this deal's memo."});
}

// One panel goes through all the cases in turn, so each notice must also remove the one before it.
TEST_F(MemoFixture, PanelStatusNotices)
{
    auto panel = std::make_unique<MemoPanel>(model.get());
    panel->show();
    // The status is matched whatever its case, and the error message is trimmed: " Ran out of
    // time. " loses its spaces, and a blank one gives way to the standard reason for a blocked
    // memo. "Completed" is not the known "complete", so it is shown as a status, while "in-review"
    // is made readable as "In review". Version 0 is still a version and gets its line.
    const struct
    {
        const char *body;
        QStringList expected;
    } cases[] = {
        {R"({"memo":null})",
         {"No investment memo for the current analysis yet.", "Memos are written in the web app or by the deal team."}},
        {R"({"memo":{"id":"m","status":"failed"}})", {"The memo could not be written."}},
        {R"({"memo":{"id":"m","status":"FAILED","error_message":" Ran out of time. "}})",
         {"The memo could not be written.", "Ran out of time."}},
        {R"({"memo":{"id":"m","status":"blocked","error_message":" "}})",
         {"This memo is withheld: the verifier blocked it.",
          "The memo's figures are not supported by the deal's source documents."}},
        {R"({"memo":{"id":"m","status":"Completed"}})", {"Memo status: Completed.", "Open it in the web app."}},
        {R"({"memo":{"id":"m","status":"in-review","version":0}})",
         {"Version 0", "Memo status: In review.", "Open it in the web app."}},
        {R"({"memo":{"id":"m","status":"complete","sections":{"a":{"content":" "}}}})", {"This memo has no text."}},
    };
    for (const auto &c : cases) {
        server.setResponse("GET", kPath, ScriptedResponse::json(200, c.body));
        test::run(model->load());
        settle();
        EXPECT_EQ(labels(panel.get()), c.expected) << c.body;
    }
}

// The row's text comes from the model's present state: "Read" before any load, then the sample
// memo's two answers, writing and complete. A status outside the known ones is shown in readable
// form, and a loaded answer without a memo gives "None yet".
TEST_F(MemoFixture, DeliverablesMemoRowFollowsTheModel)
{
    EXPECT_EQ(memoRowStatus(model.get()), "Read");
    test::run(model->load());
    EXPECT_EQ(memoRowStatus(model.get()), "Being written");
    test::run(model->load());
    EXPECT_EQ(memoRowStatus(model.get()), "Ready");
    server.setResponse("GET", kPath, ScriptedResponse::json(200, R"({"memo":{"id":"m","status":"in_review"}})"));
    test::run(model->load());
    EXPECT_EQ(memoRowStatus(model.get()), "In review");
    server.setResponse("GET", kPath, ScriptedResponse::json(200, R"({"memo":null})"));
    test::run(model->load());
    EXPECT_EQ(memoRowStatus(model.get()), "None yet");
}

} // namespace
} // namespace mvk
