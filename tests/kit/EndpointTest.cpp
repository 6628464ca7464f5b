// The catalogue: every case's path and query, and how payload text is encoded.
#include "MarviskKit/Transport/Endpoint.h"

#include <gtest/gtest.h>

#include <set>

using mvk::Endpoint;

namespace {

// Pairs a built endpoint with the full text path() must give, query included.
struct Row
{
    Endpoint endpoint;
    const char *path;
};

} // namespace

// Proves that the table covers the whole catalogue, so an endpoint kind without a row here fails
// the test.
TEST(EndpointTest, EveryCaseHasItsPath)
{
    using E = Endpoint;
    // Row order matters: row i must hold the endpoint whose kind() has the value i. A new kind
    // needs its row at the same position as its declaration, not simply at the end. Optional
    // arguments are left empty in some rows, such as mvkTasks and teamWorkItems, and their query
    // fields are then missing. The teamProposals row shows a fixed status filter that no argument
    // supplies, with its comma left unencoded.
    const std::vector<Row> rows = {
        {E::deal("d1"), "/api/deals/d1"},
        {E::dealBrief("d1"), "/api/deals/d1/brief"},
        {E::conversations("d1"), "/api/adk/conversations/d1"},
        {E::conversationsPage("d1", 20, 40), "/api/adk/conversations/d1?limit=20&offset=40"},
        {E::conversation("d1", "s1"), "/api/adk/conversations/d1/s1"},
        {E::conversationNew("d1"), "/api/adk/conversations/d1/new"},
        {E::conversationMessageSync("d1", "s1"), "/api/adk/conversations/d1/s1/message/sync"},
        {E::conversationLatestTurn("d1", "s1", "c1"), "/api/adk/conversations/d1/s1/latest-turn?client_turn_id=c1"},
        {E::companyConversationMessageSync("s1"), "/api/adk/conversations/company/s1/message/sync"},
        {E::companyConversationLatestTurn("s1", "c1"), "/api/adk/conversations/company/s1/latest-turn?client_turn_id=c1"},
        {E::conversationSettings("s1"), "/api/adk/conversations/s1/settings"},
        {E::conversationVoiceMessageSync("d1", "s1"), "/api/adk/conversations/d1/s1/voice-message/sync"},
        {E::voiceTurnControl("d1", "s1", "t1"), "/api/adk/conversations/d1/s1/voice-turns/t1"},
        {E::voiceTurnRecovery("d1", "s1", "t1"), "/api/adk/conversations/d1/s1/voice-turns/t1/recovery"},
        {E::voiceTurnCommand("d1", "s1", "t1"), "/api/adk/conversations/d1/s1/voice-turns/t1/commands"},
        {E::conversationStream("s1"), "/api/sse/conversation/s1"},
        {E::files("d1"), "/api/deals/d1/files"},
        {E::fileUpload("d1"), "/api/deals/d1/files/upload-multiple"},
        {E::citationResolve("d1"), "/api/deals/d1/citations/resolve"},
        {E::fileDownload("d1", "f1"), "/api/deals/d1/files/f1/download"},
        {E::dealRisks("d1"), "/api/deals/d1/risks"},
        {E::cockpitGates("d1"), "/api/deals/d1/cockpit/gates"},
        {E::dealActions("d1"), "/api/deals/d1/actions"},
        {E::dealTimeline("d1"), "/api/deals/d1/timeline"},
        {E::financialData("d1"), "/api/financial/data/d1"},
        {E::dcfValuation("d1"), "/api/valuations/d1/dcf"},
        {E::lboModel("d1"), "/api/valuations/d1/lbo"},
        {E::publishedValuations("d1"), "/api/valuations/d1"},
        {E::savedScenarios("d1"), "/api/valuations/d1/dcf-scenarios"},
        {E::investmentMemoLatest("d1"), "/api/deals/d1/investment-memo/latest"},
        {E::cimLatest("d1"), "/api/deals/d1/cim/latest"},
        {E::cimExport("d1", "c1", "pdf"), "/api/deals/d1/cim/c1/export?format=pdf"},
        {E::outputArtifacts("d1", 25, 0), "/api/deals/d1/artifacts/output?limit=25&offset=0"},
        {E::outputArtifactDownload("d1", "a1"), "/api/deals/d1/artifacts/output/a1/download"},
        {E::dealArtifactDownload("d1", "a1"), "/api/deals/d1/artifacts/a1/download"},
        {E::mvkTaskMessages("t1"), "/api/mvk/tasks/t1/messages"},
        {E::mvkTasks("d1", std::nullopt, 50), "/api/mvk/tasks?deal_id=d1&limit=50"},
        {E::mvkTask("t1"), "/api/mvk/tasks/t1"},
        {E::mvkTaskHistory("t1", 3, 10), "/api/mvk/tasks/t1/history?after_turn=3&limit=10"},
        {E::mvkTaskEvents("t1", 7, 100), "/api/mvk/tasks/t1/events?after_sequence=7&limit=100"},
        {E::mvkTaskFiles("t1"), "/api/mvk/tasks/t1/files"},
        {E::mvkTaskFileDownload("t1", "a1"), "/api/mvk/tasks/t1/files/a1/download"},
        {E::mvkTaskDelegates("t1"), "/api/mvk/tasks/t1/delegates"},
        {E::mvkTaskDelegateDownload("t1", "w1"), "/api/mvk/tasks/t1/delegates/w1/download"},
        {E::dealPatches("d1", "pending_approval", 50), "/api/deals/d1/patches?limit=50&status=pending_approval"},
        {E::patchApprove("p1"), "/api/patches/p1/approve"},
        {E::patchReject("p1"), "/api/patches/p1/reject"},
        {E::icPackageLatest("d1"), "/api/deals/d1/ic-package/latest"},
        {E::icPackageApprove("d1"), "/api/deals/d1/ic-package/approve"},
        {E::teamProposals("d1"), "/api/deals/d1/team/proposals?status=pending,parked"},
        {E::teamProposalDecision("d1", "p1"), "/api/deals/d1/team/proposals/p1/decision"},
        {E::teamProposalsApproveLowStakes("d1"), "/api/deals/d1/team/proposals/approve-low-stakes"},
        {E::teamWorkItem("i1"), "/api/team/work-items/i1"},
        {E::teamWorkItems("d1", "k", std::nullopt), "/api/deals/d1/team/work-items?kind=k"},
        {E::teamWorkItemAssign("d1"), "/api/deals/d1/team/work-items"},
        {E::teamWorkItemReview("d1", "i1"), "/api/deals/d1/team/work-items/i1/review"},
        {E::teamBriefing("d1"), "/api/deals/d1/team/briefing"},
        {E::teamQuestions("d1"), "/api/deals/d1/team/questions"},
        {E::teamQuestion("d1", "i1"), "/api/deals/d1/team/questions/i1"},
        {E::teamQuestionAnswerLive("d1", "i1"), "/api/deals/d1/team/questions/i1/answer-live"},
        {E::teamRoutines("d1"), "/api/deals/d1/team/routines"},
        {E::teamRoutinePause("d1", "r1"), "/api/deals/d1/team/routines/r1/pause"},
        {E::teamRoutineResume("d1", "r1"), "/api/deals/d1/team/routines/r1/resume"},
        {E::teamRoutineHistory("d1", "r1"), "/api/deals/d1/team/routines/r1/history"},
        {E::voiceDispatchRoute("p1"), "/api/devices/voice-dispatch-route/p1"},
        {E::voiceDispatchCancel("p1"), "/api/devices/voice-dispatch/p1/cancel"},
        {E::acquisitionQuicklook("q1"), "/api/acquisition-quicklook/q1"},
        {E::acquisitionQuicklookPromote("q1"), "/api/acquisition-quicklook/q1/promote"},
        {E::health(), "/api/health"},
        {E::login(), "/api/auth/login-hybrid"},
        {E::profile(), "/api/auth/me-hybrid"},
        {E::sseToken(), "/api/auth/sse-token"},
        {E::myFeatureFlags(), "/api/users/me/feature-flags"},
        {E::deals(), "/api/deals/"},
        {E::chat(), "/api/reasoning"},
        {E::mvkTaskCreate(), "/api/mvk/tasks"},
        {E::ttsSynthesize(), "/api/tts/synthesize"},
        {E::ttsStream(), "/api/tts/synthesize/stream"},
        {E::voiceTTSStream(), "/api/voice/tts/stream"},
        {E::voiceWs(), "/api/voice/ws"},
        {E::voiceFrontWs(), "/api/voice/front/ws"},
        {E::deviceToken(), "/api/devices/token"},
        {E::briefingLatest(), "/api/voice/briefing/latest"},
        {E::briefingConfigure(), "/api/voice/briefing/configure"},
        {E::scoutResolve(), "/api/scout/resolve"},
        {E::scoutCard(), "/api/scout/card"},
        {E::scoutWatch(), "/api/scout/watch"},
        {E::scoutWatches(), "/api/scout/watches"},
        {E::acquisitionQuicklookCreate(), "/api/acquisition-quicklook"},
    };
    // ASSERT ends the test on a wrong count, since a missing or extra row would otherwise show up
    // as a long series of misleading order failures.
    ASSERT_EQ(rows.size(), size_t(Endpoint::caseCount));
    // Collects the distinct kinds seen, so that a kind listed twice makes the set smaller than the
    // table.
    std::set<int> cases;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Compared as std::string, so the check is on the characters and a failure prints readable
        // text. The row index is added because neighbouring paths look alike.
        EXPECT_EQ(rows[i].endpoint.path().toStdString(), rows[i].path) << "row " << i;
        // Ties the table to the numeric value of the kind: row 0, built with E::deal, must have
        // kind 0, and so on. Reordering the declarations without moving the rows fails here.
        EXPECT_EQ(int(rows[i].endpoint.kind()), int(i)) << "declaration order, row " << i;
        // Ordinary ids must not trigger the segment check, or valid requests would be turned down.
        EXPECT_FALSE(rows[i].endpoint.hasUnusablePathSegment()) << rows[i].path;
        cases.insert(int(rows[i].endpoint.kind()));
    }
    // With the row count already equal to caseCount, an equal number of distinct kinds means that
    // none is repeated.
    EXPECT_EQ(cases.size(), size_t(Endpoint::caseCount));
}

// Covers the choices path() makes about optional query fields, and shows that integers are written
// as given.
TEST(EndpointTest, OptionalAndIntegerFields)
{
    using E = Endpoint;
    // An empty after_id is dropped just like an absent one, but an empty status is kept as
    // "status=" and only nullopt removes it. The distinction must survive changes, because the two
    // addresses differ. Query order is fixed by the endpoint and not by the arguments: mvkTasks
    // takes after_id before the limit but writes it last. Integers are neither clamped nor
    // narrowed, so -40 and the largest 64-bit value appear unchanged.
    const std::vector<Row> rows = {
        {E::conversationsPage("d1", 20, -40), "/api/adk/conversations/d1?limit=20&offset=-40"},
        {E::mvkTasks("d1", QString(), 50), "/api/mvk/tasks?deal_id=d1&limit=50"},
        {E::mvkTasks("d1", "t9", 50), "/api/mvk/tasks?deal_id=d1&limit=50&after_id=t9"},
        {E::dealPatches("d1", QString(), 50), "/api/deals/d1/patches?limit=50&status="},
        {E::dealPatches("d1", std::nullopt, 50), "/api/deals/d1/patches?limit=50"},
        {E::teamWorkItems("d1", "k", "open"), "/api/deals/d1/team/work-items?kind=k&status=open"},
        {E::teamWorkItems("d1", "k", QString()), "/api/deals/d1/team/work-items?kind=k&status="},
        {E::outputArtifacts("d1", 9223372036854775807LL, 0),
         "/api/deals/d1/artifacts/output?limit=9223372036854775807&offset=0"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.endpoint.path().toStdString(), row.path);
}

TEST(EndpointTest, TextIsEncodedForItsPlace)
{
    using E = Endpoint;
    // A slash or question mark inside an id must not start a new segment or a query, so "a/b?c"
    // stays one segment as a%2Fb%3Fc. In a query value, & and = would begin another field and a
    // plus sign is commonly read as a space, so those are escaped too. Other characters are
    // escaped byte by byte from UTF-8, giving %E2%82%AC for the euro sign, while ~ . _ - stay as
    // they are. Spaces are encoded and not trimmed.
    const std::vector<Row> rows = {
        {E::deal("a/b?c"), "/api/deals/a%2Fb%3Fc"},
        {E::conversation("d 1", "s#1"), "/api/adk/conversations/d%201/s%231"},
        {E::cimExport("d1", "c1", "pdf&x=1"), "/api/deals/d1/cim/c1/export?format=pdf%26x%3D1"},
        {E::conversationLatestTurn("d1", "s1", "a+b"), "/api/adk/conversations/d1/s1/latest-turn?client_turn_id=a%2Bb"},
        {E::deal(QString::fromUtf8("€~._-")), "/api/deals/%E2%82%AC~._-"},
        {E::mvkTasks("d/1", "t&2", 5), "/api/mvk/tasks?deal_id=d%2F1&limit=5&after_id=t%262"},
        {E::deal(" x "), "/api/deals/%20x%20"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.endpoint.path().toStdString(), row.path);
}

// Percent-encoding leaves dots alone and has nothing to encode in an empty id, so these cases need
// a check of their own, separate from path().
TEST(EndpointTest, DotAndEmptySegmentsAreUnusable)
{
    using E = Endpoint;
    // With an empty id the path would shrink to "/api/deals/", which is the address of the deal
    // list and not of a single deal.
    EXPECT_TRUE(E::deal("").hasUnusablePathSegment());
    EXPECT_TRUE(E::deal(".").hasUnusablePathSegment());
    // URL handling commonly resolves a ".." segment by removing the one before it, so the request
    // would go to a different address than the one built.
    EXPECT_TRUE(E::deal("..").hasUnusablePathSegment());
    // The check covers later segments as well, not just the first id.
    EXPECT_TRUE(E::conversation("d1", "..").hasUnusablePathSegment());
    // Only a segment that is exactly one or two dots has a special meaning in a path. Three dots,
    // or a dot followed by other text, is an ordinary name.
    EXPECT_FALSE(E::deal("...").hasUnusablePathSegment());
    EXPECT_FALSE(E::deal(".x").hasUnusablePathSegment());
    // Query values may be empty or dots: they never change the address's shape.
    EXPECT_FALSE(E::conversationLatestTurn("d1", "s1", "").hasUnusablePathSegment());
    // Both the deal id and the after_id of this endpoint go into the query, so neither is subject
    // to the segment rule, although a deal id is elsewhere part of the path.
    EXPECT_FALSE(E::mvkTasks("", "..", 1).hasUnusablePathSegment());
    // The dots sit only in the query value, so cutting the query leaves a path built from usable
    // segments.
    EXPECT_EQ(E::conversationLatestTurn("d1", "s1", "..").pathWithoutQuery(), QStringLiteral("/api/adk/conversations/d1/s1/latest-turn"));
}
