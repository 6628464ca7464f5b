/*
 * Describes an API call as plain data: a case plus an ordered list of named fields, from which an
 * address can be derived. The one constructor that takes a case is private, so callers start from
 * a static factory, whose parameter list fixes the payload that the operation needs. The resulting
 * value then answers questions about itself through const methods: which operation it is, its path
 * with or without the query, and whether a field would spoil a path segment. That last check is
 * separate from building the path, so a sender has to ask for it before sending.
 */
#pragma once
// The catalogue of the workspace API's operations. A value names one operation with its
// payload and yields the path (and query) appended to the environment's base address.
// It fixes no method, header or body: callers pass those with the call.
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace mvk {

// There is no default constructor, so a variable of this type cannot exist without an operation.
// Copying or assigning carries the case and its fields together.
class Endpoint
{
public:
    // Declaration order of the catalogue.
    enum class Case {
        // No enumerator has an explicit value, so they run from 0 (deal) to 88
        // (acquisitionQuicklookCreate). Inserting one in the middle renumbers all that follow.
        deal, dealBrief, conversations, conversationsPage, conversation, conversationNew,
        conversationMessageSync, conversationLatestTurn, companyConversationMessageSync,
        companyConversationLatestTurn, conversationSettings, conversationVoiceMessageSync,
        voiceTurnControl, voiceTurnRecovery, voiceTurnCommand, conversationStream, files, fileUpload,
        citationResolve, fileDownload, dealRisks, cockpitGates, dealActions, dealTimeline, financialData,
        dcfValuation, lboModel, publishedValuations, savedScenarios, investmentMemoLatest, cimLatest,
        cimExport, outputArtifacts, outputArtifactDownload, dealArtifactDownload, mvkTaskMessages,
        mvkTasks, mvkTask, mvkTaskHistory, mvkTaskEvents, mvkTaskFiles, mvkTaskFileDownload,
        mvkTaskDelegates, mvkTaskDelegateDownload, dealPatches, patchApprove, patchReject,
        icPackageLatest, icPackageApprove, teamProposals, teamProposalDecision,
        teamProposalsApproveLowStakes, teamWorkItem, teamWorkItems, teamWorkItemAssign,
        teamWorkItemReview, teamBriefing, teamQuestions, teamQuestion, teamQuestionAnswerLive,
        teamRoutines, teamRoutinePause, teamRoutineResume, teamRoutineHistory, voiceDispatchRoute,
        voiceDispatchCancel, acquisitionQuicklook, acquisitionQuicklookPromote, health, login, profile,
        sseToken, myFeatureFlags, deals, chat, mvkTaskCreate, ttsSynthesize, ttsStream, voiceTTSStream,
        voiceWs, voiceFrontWs, deviceToken, briefingLatest, briefingConfigure, scoutResolve, scoutCard,
        scoutWatch, scoutWatches, acquisitionQuicklookCreate,
    };
    // Kept by hand, since C++ does not count enumerators: it equals the last value plus one, 88 +
    // 1 = 89. Adding or removing a case means changing this number and the matching factory too.
    static constexpr int caseCount = 89;

    using Text = QString;
    using Integer = qint64;
    using OptionalText = std::optional<QString>;

    // The factories follow the order of Case and share its names, which makes a missing one easy
    // to spot.
    static Endpoint deal(Text id);
    static Endpoint dealBrief(Text dealId);
    static Endpoint conversations(Text dealId);
    // Both numbers are Integer, so the compiler accepts them in either order: limit comes first,
    // and (dealId, 20, 40) asks for 20 entries from offset 40.
    static Endpoint conversationsPage(Text dealId, Integer limit, Integer offset);
    // Text is only an alias of QString, so swapped ids compile without complaint; the parameter
    // order is the sole guide.
    static Endpoint conversation(Text dealId, Text sessionId);
    static Endpoint conversationNew(Text dealId);
    static Endpoint conversationMessageSync(Text dealId, Text sessionId);
    static Endpoint conversationLatestTurn(Text dealId, Text sessionId, Text clientTurnId);
    static Endpoint companyConversationMessageSync(Text sessionId);
    static Endpoint companyConversationLatestTurn(Text sessionId, Text clientTurnId);
    static Endpoint conversationSettings(Text sessionId);
    static Endpoint conversationVoiceMessageSync(Text dealId, Text sessionId);
    static Endpoint voiceTurnControl(Text dealId, Text sessionId, Text turnId);
    static Endpoint voiceTurnRecovery(Text dealId, Text sessionId, Text turnId);
    static Endpoint voiceTurnCommand(Text dealId, Text sessionId, Text turnId);
    static Endpoint conversationStream(Text sessionId);
    static Endpoint files(Text dealId);
    static Endpoint fileUpload(Text dealId);
    static Endpoint citationResolve(Text dealId);
    static Endpoint fileDownload(Text dealId, Text fileId);
    static Endpoint dealRisks(Text dealId);
    static Endpoint cockpitGates(Text dealId);
    static Endpoint dealActions(Text dealId);
    static Endpoint dealTimeline(Text dealId);
    static Endpoint financialData(Text dealId);
    static Endpoint dcfValuation(Text dealId);
    static Endpoint lboModel(Text dealId);
    static Endpoint publishedValuations(Text dealId);
    static Endpoint savedScenarios(Text dealId);
    static Endpoint investmentMemoLatest(Text dealId);
    static Endpoint cimLatest(Text dealId);
    static Endpoint cimExport(Text dealId, Text cimId, Text format);
    static Endpoint outputArtifacts(Text dealId, Integer limit, Integer offset);
    static Endpoint outputArtifactDownload(Text dealId, Text artifactId);
    static Endpoint dealArtifactDownload(Text dealId, Text artifactId);
    static Endpoint mvkTaskMessages(Text taskId);
    // An optional argument has no default: a caller without a cursor passes std::nullopt
    // explicitly, which stays distinct from an empty string.
    static Endpoint mvkTasks(Text dealId, OptionalText afterId, Integer limit);
    static Endpoint mvkTask(Text taskId);
    // Here the position precedes the limit, the reverse of the limit and offset pairs above.
    static Endpoint mvkTaskHistory(Text taskId, Integer afterTurn, Integer limit);
    static Endpoint mvkTaskEvents(Text taskId, Integer afterSequence, Integer limit);
    static Endpoint mvkTaskFiles(Text taskId);
    static Endpoint mvkTaskFileDownload(Text taskId, Text artifactId);
    static Endpoint mvkTaskDelegates(Text taskId);
    static Endpoint mvkTaskDelegateDownload(Text taskId, Text workItemId);
    static Endpoint dealPatches(Text dealId, OptionalText status, Integer limit);
    static Endpoint patchApprove(Text patchId);
    static Endpoint patchReject(Text patchId);
    static Endpoint icPackageLatest(Text dealId);
    static Endpoint icPackageApprove(Text dealId);
    static Endpoint teamProposals(Text dealId);
    static Endpoint teamProposalDecision(Text dealId, Text proposalId);
    static Endpoint teamProposalsApproveLowStakes(Text dealId);
    static Endpoint teamWorkItem(Text itemId);
    static Endpoint teamWorkItems(Text dealId, Text kind, OptionalText status);
    static Endpoint teamWorkItemAssign(Text dealId);
    static Endpoint teamWorkItemReview(Text dealId, Text itemId);
    static Endpoint teamBriefing(Text dealId);
    static Endpoint teamQuestions(Text dealId);
    static Endpoint teamQuestion(Text dealId, Text itemId);
    static Endpoint teamQuestionAnswerLive(Text dealId, Text itemId);
    static Endpoint teamRoutines(Text dealId);
    static Endpoint teamRoutinePause(Text dealId, Text routineId);
    static Endpoint teamRoutineResume(Text dealId, Text routineId);
    static Endpoint teamRoutineHistory(Text dealId, Text routineId);
    static Endpoint voiceDispatchRoute(Text proposalId);
    static Endpoint voiceDispatchCancel(Text proposalId);
    static Endpoint acquisitionQuicklook(Text id);
    static Endpoint acquisitionQuicklookPromote(Text id);
    // From here on the operations take no payload, so the case alone identifies them.
    static Endpoint health();
    static Endpoint login();
    static Endpoint profile();
    static Endpoint sseToken();
    static Endpoint myFeatureFlags();
    static Endpoint deals();
    static Endpoint chat();
    static Endpoint mvkTaskCreate();
    static Endpoint ttsSynthesize();
    static Endpoint ttsStream();
    static Endpoint voiceTTSStream();
    static Endpoint voiceWs();
    static Endpoint voiceFrontWs();
    static Endpoint deviceToken();
    static Endpoint briefingLatest();
    static Endpoint briefingConfigure();
    static Endpoint scoutResolve();
    static Endpoint scoutCard();
    static Endpoint scoutWatch();
    static Endpoint scoutWatches();
    static Endpoint acquisitionQuicklookCreate();

    Case kind() const { return m_case; }

    // The path with its query. Text fields are percent-encoded for their place (one path
    // segment, one query value): only RFC 3986 unreserved characters stay as they are.
    QString path() const;

    // The path without its query: what the logs may show.
    QString pathWithoutQuery() const;

    // True when a field placed in a path segment is "", "." or "..": a server would read the
    // address with another shape, so the client refuses to send it.
    bool hasUnusablePathSegment() const;

private:
    using Value = std::variant<Text, Integer, OptionalText>;
    // One named payload entry. Value keeps an absent OptionalText apart from an empty Text,
    // because they are different alternatives of the variant.
    struct Field
    {
        // A bare pointer that owns nothing and is copied along with the Endpoint, so it must point
        // to text that outlives every copy, as a string literal does.
        const char *name;
        Value value;
    };
    // Nothing here checks that the fields suit the case; that match rests on the code calling this
    // constructor.
    Endpoint(Case c, QList<Field> fields) : m_case(c), m_fields(std::move(fields)) {}
    // Looks a field up by name instead of position. The result is a pointer, not a copy, so it
    // must not be used after the field list it points into has changed or gone.
    const Value *find(QLatin1StringView name) const;

    // Declared before m_fields, matching the initialiser order in the constructor.
    Case m_case;
    QList<Field> m_fields; // payload in declaration order
};

} // namespace mvk
