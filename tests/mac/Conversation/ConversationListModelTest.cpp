/*
 * Checks the conversation list against a scripted server: how refresh and loadMore page through
 * it, how pages merge into one ordered list, and what a failure, an expired sign-in or a reset
 * leaves behind. ListFixture builds the model for one deal; serve fills the sample workspace,
 * while enqueue scripts an answer and must come before the call that is to receive it. The tests
 * then compare the list, its flags and the requests the server recorded.
 */
#include "fixtures/PerDealModelFixture.h"
#include "MarviskMac/Conversation/ConversationListModel.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace mvk {
namespace {

using standin::SampleConversation;
using standin::ScriptedResponse;

const QString kDeal = QStringLiteral("d-harbor");
const QString kPath = QStringLiteral("/api/adk/conversations/d-harbor");

// Times count in minutes from 09:00 UTC, and negative values lie earlier: at(-10) is 08:50. The
// fixed base keeps the order independent of the machine's clock and zone.
QDateTime at(int minutes) { return QDateTime(QDate(2024, 11, 4), QTime(9, 0), Qt::UTC).addSecs(minutes * 60); }

QJsonObject conversationJSON(const QString &id, const QDateTime &last, const QString &first = QStringLiteral("Q"))
{
    return QJsonObject{{"session_id", id},
                       {"deal_id", kDeal},
                       {"created_at", last.toString(Qt::ISODate)},
                       {"last_activity", last.toString(Qt::ISODate)},
                       {"message_count", 2},
                       {"status", "active"},
                       {"first_message", first}};
}

QByteArray page(const QJsonArray &items) { return QJsonDocument(items).toJson(QJsonDocument::Compact); }

struct ListFixture : test::PerDealModelFixture<ConversationListModel>
{
    ConversationListModel *list = nullptr;

    ListFixture() : PerDealModelFixture(kDeal) { list = &makeModel(); }

    // `count` conversations of the deal on the server, newest first.
    void serve(int count)
    {
        // Each conversation is one minute older than the one before it, so s-000 is the newest and
        // the expected first row.
        auto &all = server.workspace().conversations;
        all.clear();
        for (int i = 0; i < count; ++i)
            all.append(SampleConversation{QStringLiteral("s-%1").arg(i, 3, 10, QLatin1Char('0')), kDeal, at(-i),
                                          at(-i), 2, QStringLiteral("active"), QStringLiteral("Question %1").arg(i),
                                          QString()});
    }
    // Each list request becomes limit@offset in recorded order, so 50@50 is the second page. Call
    // clearRequests first to see a single step's requests.
    QStringList offsets() const
    {
        QStringList out;
        for (const auto &r : server.requestsTo(kPath))
            out.append(QString::fromUtf8(r.queryItem("limit") + "@" + r.queryItem("offset")));
        return out;
    }
};

// A refresh reloads as many pages of 50 as the list already shows, so rows gained through loadMore
// don't vanish. With 51 held, the second page brings one row and so marks the end. With exactly 50
// the one page comes back full, so hasMore stays true although the server has no more.
TEST(ConversationListModel, RefreshAsksForThePagesTheListShows)
{
    struct Case
    {
        int held;
        QStringList requests;
        bool hasMore;
    };
    const Case cases[] = {
        {0, {"50@0"}, false},
        {50, {"50@0"}, true},
        {51, {"50@0", "50@50"}, false},
        {120, {"50@0", "50@50", "50@100"}, false},
    };
    for (const Case &c : cases) {
        ListFixture f;
        f.serve(c.held);
        test::run(f.list->refresh());
        // The size check ends the loop for 50 conversations, where hasMore is still true and
        // another loadMore would fetch an empty page.
        while (f.list->hasMore() && f.list->conversations().size() < c.held)
            test::run(f.list->loadMore());
        ASSERT_EQ(f.list->conversations().size(), c.held);
        f.server.clearRequests();
        test::run(f.list->refresh());
        EXPECT_EQ(f.offsets(), c.requests) << c.held;
        EXPECT_EQ(f.list->conversations().size(), c.held);
        EXPECT_EQ(f.list->hasMore(), c.hasMore) << c.held;
        EXPECT_TRUE(f.list->hasLoaded());
        EXPECT_FALSE(f.list->isLoading());
    }
    EXPECT_EQ(ConversationListModel::pagesToRefresh(0), 1);
    EXPECT_EQ(ConversationListModel::pagesToRefresh(120), 3);
}

// Rows are matched by session id and ordered by last activity. The pages bring 50 and 4 rows; the
// repeated p1-0 and the second p2-a are dropped, which leaves 52.
TEST(ConversationListModel, DuplicatesAreSkippedAndTheOrderIsNewestFirstAndStable)
{
    ListFixture f;
    QJsonArray first;
    for (int i = 0; i < 50; ++i)
        first.append(conversationJSON(QStringLiteral("p1-%1").arg(i), at(-10 * i)));
    QJsonArray second;
    // Already held: keeps its place and its first content.
    second.append(conversationJSON(QStringLiteral("p1-0"), at(500), QStringLiteral("changed")));
    // Listed twice in one page: kept once.
    second.append(conversationJSON(QStringLiteral("p2-a"), at(-5)));
    second.append(conversationJSON(QStringLiteral("p2-a"), at(-5)));
    // Same activity as p1-1 (-10): after it, as it arrived later.
    second.append(conversationJSON(QStringLiteral("p2-b"), at(-10)));
    f.server.enqueue("GET", kPath, ScriptedResponse::json(200, page(first)));
    f.server.enqueue("GET", kPath, ScriptedResponse::json(200, page(second)));

    test::run(f.list->refresh());
    ASSERT_TRUE(f.list->hasMore());
    test::run(f.list->loadMore());
    EXPECT_EQ(f.offsets(), (QStringList{"50@0", "50@50"}));

    const QList<Conversation> &all = f.list->conversations();
    ASSERT_EQ(all.size(), 52);
    EXPECT_EQ(all[0].sessionId, "p1-0");
    // The repeated p1-0 has a later activity and would be first either way, so the text is what
    // tells whether its held content survived.
    EXPECT_EQ(all[0].firstMessage, QStringLiteral("Q"));
    EXPECT_EQ(all[1].sessionId, "p2-a");
    EXPECT_EQ(all[2].sessionId, "p1-1");
    EXPECT_EQ(all[3].sessionId, "p2-b");
    EXPECT_FALSE(f.list->hasMore());
}

TEST(ConversationListModel, FailuresKeepTheListAndExpirySignsOut)
{
    ListFixture f;
    f.serve(3);
    test::run(f.list->refresh());
    ASSERT_EQ(f.list->conversations().size(), 3);

    // A server failure: the list stays, hasLoaded is set, no text.
    f.server.enqueue("GET", kPath, ScriptedResponse::error(500, QStringLiteral("boom")));
    test::run(f.list->refresh());
    EXPECT_EQ(f.list->conversations().size(), 3);
    EXPECT_TRUE(f.list->hasLoaded());
    EXPECT_FALSE(f.list->isLoading());

    // Nothing more to load: loadMore sends nothing.
    f.server.clearRequests();
    test::run(f.list->loadMore());
    EXPECT_TRUE(f.offsets().isEmpty());

    // An expired sign-in ends the session, and the session's end resets the list.
    f.server.enqueue("GET", kPath, ScriptedResponse::error(401, QStringLiteral("expired")));
    test::run(f.list->refresh());
    // Unlike the 500 above, a 401 goes through the session, so the list empties and hasLoaded
    // falls back to false.
    EXPECT_EQ(f.sessionsEnded, 1);
    EXPECT_EQ(f.auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
    EXPECT_TRUE(f.list->conversations().isEmpty());
    EXPECT_FALSE(f.list->hasLoaded());
    EXPECT_FALSE(f.list->isLoading());
}

TEST(ConversationListModel, APageWithOneUnreadableConversationIsAFailedLoad)
{
    // Read leniently, a full page with one bad element left 49 and cleared hasMore, so
    // "Show more" disappeared.
    ListFixture f;
    f.serve(50);
    test::run(f.list->refresh());
    ASSERT_EQ(f.list->conversations().size(), 50);
    ASSERT_TRUE(f.list->hasMore());

    QJsonArray full;
    for (int i = 0; i < 49; ++i)
        full.append(conversationJSON(QStringLiteral("n-%1").arg(i), at(i)));
    // A number where session_id needs a string makes this element undecodable, yet the array still
    // has 50 elements, so a short page can't explain the outcome.
    full.append(QJsonObject{{"session_id", 7}});
    f.server.enqueue("GET", kPath, ScriptedResponse::json(200, page(full)));
    test::run(f.list->refresh());
    EXPECT_EQ(f.list->conversations().size(), 50);
    // Had the readable rows been merged in, n-48 at 09:48 would be first.
    EXPECT_EQ(f.list->conversations().first().sessionId, QStringLiteral("s-000"));
    EXPECT_TRUE(f.list->hasMore());
    EXPECT_TRUE(f.list->hasLoaded());
    EXPECT_FALSE(f.list->isLoading());
}

TEST(ConversationListModel, AResetDuringALoadDropsItsResult)
{
    ListFixture f;
    f.serve(4);
    f.server.enqueue("GET", kPath, ScriptedResponse::json(200, page(QJsonArray{conversationJSON("late", at(0))})));
    // The task is kept rather than run to its end, so the test can act while the load is in
    // flight.
    QCoro::Task<void> load = f.list->refresh();
    EXPECT_TRUE(f.list->isLoading());
    // A second load while one runs starts nothing.
    test::run(f.list->refresh());
    f.list->reset();
    EXPECT_FALSE(f.list->isLoading());
    // The abandoned load must still finish here, as its late answer is what could refill the list
    // or set hasLoaded again.
    test::run(std::move(load));
    EXPECT_TRUE(f.list->conversations().isEmpty());
    EXPECT_FALSE(f.list->hasLoaded());
    EXPECT_FALSE(f.list->isLoading());
    EXPECT_LE(f.server.requestsTo(kPath).size(), 1);
}

TEST(ConversationListModel, DisplayTitles)
{
    EXPECT_EQ(displayTitle(std::optional<QString>()), "Untitled conversation");
    EXPECT_EQ(displayTitle(QStringLiteral(" \t\n ")), "Untitled conversation");
    EXPECT_EQ(displayTitle(QStringLiteral("  What is\n the  EBITDA? ")), "What is the EBITDA?");
}

} // namespace
} // namespace mvk
