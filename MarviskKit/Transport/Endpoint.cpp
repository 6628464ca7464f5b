/*
 * Turns an endpoint, a case plus its named payload fields, into the request path sent to the
 * server. Each factory stores its arguments under their parameter names; path() picks the case's
 * pattern by the enumerator's number and expand() replaces the placeholders, asking find() for
 * each value by name. The pattern and the factory are thus tied together by spelling alone, and
 * the order of the fields does not matter. Nothing is cached: each query about the path expands
 * the pattern again. A value that would spoil the path does not stop the expansion, so
 * hasUnusablePathSegment() has to be asked separately.
 */
#include "MarviskKit/Transport/Endpoint.h"

#include <QUrl>

#include <array>

namespace mvk {

namespace {

// One pattern per case, in declaration order. {name} is a payload field; a [group] is
// written only when the optional field inside it is present.
constexpr std::array<const char *, Endpoint::caseCount> kPatterns = {
    "/api/deals/{id}",
    "/api/deals/{dealId}/brief",
    "/api/adk/conversations/{dealId}",
    "/api/adk/conversations/{dealId}?limit={limit}&offset={offset}",
    "/api/adk/conversations/{dealId}/{sessionId}",
    "/api/adk/conversations/{dealId}/new",
    "/api/adk/conversations/{dealId}/{sessionId}/message/sync",
    "/api/adk/conversations/{dealId}/{sessionId}/latest-turn?client_turn_id={clientTurnId}",
    "/api/adk/conversations/company/{sessionId}/message/sync",
    "/api/adk/conversations/company/{sessionId}/latest-turn?client_turn_id={clientTurnId}",
    "/api/adk/conversations/{sessionId}/settings",
    "/api/adk/conversations/{dealId}/{sessionId}/voice-message/sync",
    "/api/adk/conversations/{dealId}/{sessionId}/voice-turns/{turnId}",
    "/api/adk/conversations/{dealId}/{sessionId}/voice-turns/{turnId}/recovery",
    "/api/adk/conversations/{dealId}/{sessionId}/voice-turns/{turnId}/commands",
    "/api/sse/conversation/{sessionId}",
    "/api/deals/{dealId}/files",
    "/api/deals/{dealId}/files/upload-multiple",
    "/api/deals/{dealId}/citations/resolve",
    "/api/deals/{dealId}/files/{fileId}/download",
    "/api/deals/{dealId}/risks",
    "/api/deals/{dealId}/cockpit/gates",
    "/api/deals/{dealId}/actions",
    "/api/deals/{dealId}/timeline",
    "/api/financial/data/{dealId}",
    "/api/valuations/{dealId}/dcf",
    "/api/valuations/{dealId}/lbo",
    "/api/valuations/{dealId}",
    "/api/valuations/{dealId}/dcf-scenarios",
    "/api/deals/{dealId}/investment-memo/latest",
    "/api/deals/{dealId}/cim/latest",
    "/api/deals/{dealId}/cim/{cimId}/export?format={format}",
    "/api/deals/{dealId}/artifacts/output?limit={limit}&offset={offset}",
    "/api/deals/{dealId}/artifacts/output/{artifactId}/download",
    "/api/deals/{dealId}/artifacts/{artifactId}/download",
    "/api/mvk/tasks/{taskId}/messages",
    "/api/mvk/tasks?deal_id={dealId}&limit={limit}[&after_id={afterId}]",
    "/api/mvk/tasks/{taskId}",
    "/api/mvk/tasks/{taskId}/history?after_turn={afterTurn}&limit={limit}",
    "/api/mvk/tasks/{taskId}/events?after_sequence={afterSequence}&limit={limit}",
    "/api/mvk/tasks/{taskId}/files",
    "/api/mvk/tasks/{taskId}/files/{artifactId}/download",
    "/api/mvk/tasks/{taskId}/delegates",
    "/api/mvk/tasks/{taskId}/delegates/{workItemId}/download",
    "/api/deals/{dealId}/patches?limit={limit}[&status={status}]",
    "/api/patches/{patchId}/approve",
    "/api/patches/{patchId}/reject",
    "/api/deals/{dealId}/ic-package/latest",
    "/api/deals/{dealId}/ic-package/approve",
    "/api/deals/{dealId}/team/proposals?status=pending,parked",
    "/api/deals/{dealId}/team/proposals/{proposalId}/decision",
    "/api/deals/{dealId}/team/proposals/approve-low-stakes",
    "/api/team/work-items/{itemId}",
    "/api/deals/{dealId}/team/work-items?kind={kind}[&status={status}]",
    "/api/deals/{dealId}/team/work-items",
    "/api/deals/{dealId}/team/work-items/{itemId}/review",
    "/api/deals/{dealId}/team/briefing",
    "/api/deals/{dealId}/team/questions",
    "/api/deals/{dealId}/team/questions/{itemId}",
    "/api/deals/{dealId}/team/questions/{itemId}/answer-live",
    "/api/deals/{dealId}/team/routines",
    "/api/deals/{dealId}/team/routines/{routineId}/pause",
    "/api/deals/{dealId}/team/routines/{routineId}/resume",
    "/api/deals/{dealId}/team/routines/{routineId}/history",
    "/api/devices/voice-dispatch-route/{proposalId}",
    "/api/devices/voice-dispatch/{proposalId}/cancel",
    "/api/acquisition-quicklook/{id}",
    "/api/acquisition-quicklook/{id}/promote",
    "/api/health",
    "/api/auth/login-hybrid",
    "/api/auth/me-hybrid",
    "/api/auth/sse-token",
    "/api/users/me/feature-flags",
    "/api/deals/",
    "/api/reasoning",
    "/api/mvk/tasks",
    "/api/tts/synthesize",
    "/api/tts/synthesize/stream",
    "/api/voice/tts/stream",
    "/api/voice/ws",
    "/api/voice/front/ws",
    "/api/devices/token",
    "/api/voice/briefing/latest",
    "/api/voice/briefing/configure",
    "/api/scout/resolve",
    "/api/scout/card",
    "/api/scout/watch",
    "/api/scout/watches",
    "/api/acquisition-quicklook",
};

// Encoding keeps a value inside its own segment or query parameter: "a/b&c" becomes "a%2Fb%26c",
// so it can add neither a path level nor a parameter. Characters outside ASCII are written as
// their UTF-8 bytes, "é" as "%C3%A9".
QString encodeText(const QString &text)
{
    // toPercentEncoding keeps exactly the unreserved set (letters, digits, "-", ".", "_", "~").
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Text and flag come from the same pass, so path() and hasUnusablePathSegment() each run it and
// keep the half they need.
struct Expansion
{
    QString text;
    // Set for a text value in the path part that is empty, "." or "..". Percent-encoding leaves
    // dots as they are, and URL normalization removes dot segments, so such a value could lead to
    // another route.
    bool unusableSegment = false;
};

} // namespace

// Compares names exactly, case included, and returns the first match. The pointer refers into
// m_fields, so it must not be kept beyond the endpoint's life.
const Endpoint::Value *Endpoint::find(QLatin1StringView name) const
{
    for (const Field &field : m_fields) {
        if (name == QLatin1StringView(field.name))
            return &field.value;
    }
    return nullptr;
}

namespace {

// Copies the pattern character by character and replaces the placeholders on the way. With dealId
// "d1", limit 20 and no afterId, the task list pattern first grows to
// "/api/mvk/tasks?deal_id=d1&limit=20&after_id=", and the closing bracket then cuts it back to end
// at "limit=20". With afterId "t9" the group stays and the text ends in "&after_id=t9".
template <typename Lookup> Expansion expand(const char *pattern, Lookup lookup)
{
    Expansion out;
    const QLatin1StringView p(pattern);
    // Only a "?" of the pattern itself sets this, as inserted values are appended without being
    // scanned. It is never cleared, since the query runs to the end of the pattern.
    bool inQuery = false;
    // One position and one flag are enough because groups do not nest; a nested group would
    // overwrite both.
    qsizetype groupStart = -1; // position in out.text where an optional group began
    bool groupPresent = true;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char c = p[i].toLatin1();
        if (c == '?') {
            inQuery = true;
        } else if (c == '[') {
            groupStart = out.text.size();
            groupPresent = true;
            continue;
        } else if (c == ']') {
            // The group's literal text, such as "&status=", is already written when its value
            // turns out to be absent, so it is cut off here.
            if (!groupPresent)
                out.text.truncate(groupStart);
            groupStart = -1;
            continue;
        } else if (c == '{') {
            // Each "{" in a pattern must have its "}": the position found is used unchecked, both
            // to cut out the name and to move on.
            const qsizetype close = p.indexOf(QLatin1Char('}'), i);
            const auto *value = lookup(p.sliced(i + 1, close - i - 1));
            // The loop's own increment then steps past the closing brace.
            i = close;
            // A name that no field carries expands to nothing and leaves unusableSegment unset, so
            // a misspelt placeholder goes unreported.
            if (!value)
                continue;
            // Integers need no encoding, as their decimal form has only digits and perhaps a minus
            // sign, and they cannot be empty.
            if (const auto *integer = std::get_if<Endpoint::Integer>(value)) {
                out.text += QString::number(*integer);
            } else {
                const QString *text = std::get_if<Endpoint::Text>(value);
                if (!text) {
                    // Whatever is neither Integer nor Text must be OptionalText. A further
                    // alternative in Value needs a branch above this line, else std::get throws
                    // std::bad_variant_access.
                    const auto &optional = std::get<Endpoint::OptionalText>(*value);
                    if (!optional) {
                        // Takes effect at the closing bracket, so an optional field belongs inside
                        // a group. Outside one, its literal text would stay with no value after
                        // it.
                        groupPresent = false;
                        continue;
                    }
                    // A present but empty optional counts as present: an empty status gives
                    // "&status=".
                    text = &*optional;
                }
                // Tests the raw value before encoding. Query values are exempt, as an empty or
                // dotted one there cannot change the route.
                if (!inQuery && (text->isEmpty() || *text == u"." || *text == u".."))
                    out.unusableSegment = true;
                out.text += encodeText(*text);
            }
            continue;
        }
        out.text += QLatin1Char(c);
    }
    return out;
}

} // namespace

QString Endpoint::path() const
{
    // The enumerator's number is the array index, so a pattern inserted or moved without the same
    // change to the enum gives other cases the wrong address with no compile error. Too many
    // patterns do not compile, but too few do and leave null pointers at the end.
    return expand(kPatterns[static_cast<size_t>(m_case)], [this](QLatin1StringView n) { return find(n); }).text;
}

QString Endpoint::pathWithoutQuery() const
{
    // The first "?" is the pattern's own, because encodeText() writes one inside a value as "%3F".
    // The cut therefore never falls inside an identifier.
    const QString full = path();
    const qsizetype q = full.indexOf(QLatin1Char('?'));
    return q < 0 ? full : full.first(q);
}

// For a deal with the id "..", path() still returns "/api/deals/.."; only this answer tells the
// caller not to send it.
bool Endpoint::hasUnusablePathSegment() const
{
    return expand(kPatterns[static_cast<size_t>(m_case)], [this](QLatin1StringView n) { return find(n); })
        .unusableSegment;
}

// Factories: each case with its payload fields, in declaration order.
#define MVK_ENDPOINT_0(name)                                                                                           \
    Endpoint Endpoint::name() { return Endpoint(Case::name, {}); }
// #f1 turns the parameter's name into the lookup key, so that name must be spelt like the
// placeholder in the pattern. Renaming a parameter here alone would leave its value out of the
// path.
#define MVK_ENDPOINT_1(name, T1, f1)                                                                                   \
    Endpoint Endpoint::name(T1 f1) { return Endpoint(Case::name, {{#f1, std::move(f1)}}); }
// The types must match the header's declaration, but the names are not compared with it. Swapping
// two Text names here still compiles and puts each value in the other's place.
#define MVK_ENDPOINT_2(name, T1, f1, T2, f2)                                                                           \
    Endpoint Endpoint::name(T1 f1, T2 f2) { return Endpoint(Case::name, {{#f1, std::move(f1)}, {#f2, std::move(f2)}}); }
#define MVK_ENDPOINT_3(name, T1, f1, T2, f2, T3, f3)                                                                   \
    Endpoint Endpoint::name(T1 f1, T2 f2, T3 f3)                                                                       \
    {                                                                                                                  \
        return Endpoint(Case::name, {{#f1, std::move(f1)}, {#f2, std::move(f2)}, {#f3, std::move(f3)}});              \
    }

// This entry defines Endpoint::deal(Text id), which stores its argument under "id"; the id "42"
// gives "/api/deals/42". Fields need not follow the pattern's order: dealPatches stores status
// before limit, while its pattern writes limit first. A new case needs its enumerator, its
// declaration, a pattern at the matching position and an entry here.
MVK_ENDPOINT_1(deal, Text, id)
MVK_ENDPOINT_1(dealBrief, Text, dealId)
MVK_ENDPOINT_1(conversations, Text, dealId)
MVK_ENDPOINT_3(conversationsPage, Text, dealId, Integer, limit, Integer, offset)
MVK_ENDPOINT_2(conversation, Text, dealId, Text, sessionId)
MVK_ENDPOINT_1(conversationNew, Text, dealId)
MVK_ENDPOINT_2(conversationMessageSync, Text, dealId, Text, sessionId)
MVK_ENDPOINT_3(conversationLatestTurn, Text, dealId, Text, sessionId, Text, clientTurnId)
MVK_ENDPOINT_1(companyConversationMessageSync, Text, sessionId)
MVK_ENDPOINT_2(companyConversationLatestTurn, Text, sessionId, Text, clientTurnId)
MVK_ENDPOINT_1(conversationSettings, Text, sessionId)
MVK_ENDPOINT_2(conversationVoiceMessageSync, Text, dealId, Text, sessionId)
MVK_ENDPOINT_3(voiceTurnControl, Text, dealId, Text, sessionId, Text, turnId)
MVK_ENDPOINT_3(voiceTurnRecovery, Text, dealId, Text, sessionId, Text, turnId)
MVK_ENDPOINT_3(voiceTurnCommand, Text, dealId, Text, sessionId, Text, turnId)
MVK_ENDPOINT_1(conversationStream, Text, sessionId)
MVK_ENDPOINT_1(files, Text, dealId)
MVK_ENDPOINT_1(fileUpload, Text, dealId)
MVK_ENDPOINT_1(citationResolve, Text, dealId)
MVK_ENDPOINT_2(fileDownload, Text, dealId, Text, fileId)
MVK_ENDPOINT_1(dealRisks, Text, dealId)
MVK_ENDPOINT_1(cockpitGates, Text, dealId)
MVK_ENDPOINT_1(dealActions, Text, dealId)
MVK_ENDPOINT_1(dealTimeline, Text, dealId)
MVK_ENDPOINT_1(financialData, Text, dealId)
MVK_ENDPOINT_1(dcfValuation, Text, dealId)
MVK_ENDPOINT_1(lboModel, Text, dealId)
MVK_ENDPOINT_1(publishedValuations, Text, dealId)
MVK_ENDPOINT_1(savedScenarios, Text, dealId)
MVK_ENDPOINT_1(investmentMemoLatest, Text, dealId)
MVK_ENDPOINT_1(cimLatest, Text, dealId)
MVK_ENDPOINT_3(cimExport, Text, dealId, Text, cimId, Text, format)
MVK_ENDPOINT_3(outputArtifacts, Text, dealId, Integer, limit, Integer, offset)
MVK_ENDPOINT_2(outputArtifactDownload, Text, dealId, Text, artifactId)
MVK_ENDPOINT_2(dealArtifactDownload, Text, dealId, Text, artifactId)
MVK_ENDPOINT_1(mvkTaskMessages, Text, taskId)
MVK_ENDPOINT_1(mvkTask, Text, taskId)
MVK_ENDPOINT_3(mvkTaskHistory, Text, taskId, Integer, afterTurn, Integer, limit)
MVK_ENDPOINT_3(mvkTaskEvents, Text, taskId, Integer, afterSequence, Integer, limit)
MVK_ENDPOINT_1(mvkTaskFiles, Text, taskId)
MVK_ENDPOINT_2(mvkTaskFileDownload, Text, taskId, Text, artifactId)
MVK_ENDPOINT_1(mvkTaskDelegates, Text, taskId)
MVK_ENDPOINT_2(mvkTaskDelegateDownload, Text, taskId, Text, workItemId)
MVK_ENDPOINT_3(dealPatches, Text, dealId, OptionalText, status, Integer, limit)
MVK_ENDPOINT_1(patchApprove, Text, patchId)
MVK_ENDPOINT_1(patchReject, Text, patchId)
MVK_ENDPOINT_1(icPackageLatest, Text, dealId)
MVK_ENDPOINT_1(icPackageApprove, Text, dealId)
MVK_ENDPOINT_1(teamProposals, Text, dealId)
MVK_ENDPOINT_2(teamProposalDecision, Text, dealId, Text, proposalId)
MVK_ENDPOINT_1(teamProposalsApproveLowStakes, Text, dealId)
MVK_ENDPOINT_1(teamWorkItem, Text, itemId)
MVK_ENDPOINT_3(teamWorkItems, Text, dealId, Text, kind, OptionalText, status)
MVK_ENDPOINT_1(teamWorkItemAssign, Text, dealId)
MVK_ENDPOINT_2(teamWorkItemReview, Text, dealId, Text, itemId)
MVK_ENDPOINT_1(teamBriefing, Text, dealId)
MVK_ENDPOINT_1(teamQuestions, Text, dealId)
MVK_ENDPOINT_2(teamQuestion, Text, dealId, Text, itemId)
MVK_ENDPOINT_2(teamQuestionAnswerLive, Text, dealId, Text, itemId)
MVK_ENDPOINT_1(teamRoutines, Text, dealId)
MVK_ENDPOINT_2(teamRoutinePause, Text, dealId, Text, routineId)
MVK_ENDPOINT_2(teamRoutineResume, Text, dealId, Text, routineId)
MVK_ENDPOINT_2(teamRoutineHistory, Text, dealId, Text, routineId)
MVK_ENDPOINT_1(voiceDispatchRoute, Text, proposalId)
MVK_ENDPOINT_1(voiceDispatchCancel, Text, proposalId)
MVK_ENDPOINT_1(acquisitionQuicklook, Text, id)
MVK_ENDPOINT_1(acquisitionQuicklookPromote, Text, id)
MVK_ENDPOINT_0(health)
MVK_ENDPOINT_0(login)
MVK_ENDPOINT_0(profile)
MVK_ENDPOINT_0(sseToken)
MVK_ENDPOINT_0(myFeatureFlags)
MVK_ENDPOINT_0(deals)
MVK_ENDPOINT_0(chat)
MVK_ENDPOINT_0(mvkTaskCreate)
MVK_ENDPOINT_0(ttsSynthesize)
MVK_ENDPOINT_0(ttsStream)
MVK_ENDPOINT_0(voiceTTSStream)
MVK_ENDPOINT_0(voiceWs)
MVK_ENDPOINT_0(voiceFrontWs)
MVK_ENDPOINT_0(deviceToken)
MVK_ENDPOINT_0(briefingLatest)
MVK_ENDPOINT_0(briefingConfigure)
MVK_ENDPOINT_0(scoutResolve)
MVK_ENDPOINT_0(scoutCard)
MVK_ENDPOINT_0(scoutWatch)
MVK_ENDPOINT_0(scoutWatches)
MVK_ENDPOINT_0(acquisitionQuicklookCreate)

#undef MVK_ENDPOINT_0
#undef MVK_ENDPOINT_1
#undef MVK_ENDPOINT_2
#undef MVK_ENDPOINT_3

// The after-identifier counts only when present and not empty; a status counts whenever present.
Endpoint Endpoint::mvkTasks(Text dealId, OptionalText afterId, Integer limit)
{
    // Written out instead of using a macro because of this step: expand() drops a group only for
    // an absent value, so an empty identifier would be sent as "&after_id=".
    if (afterId && afterId->isEmpty())
        afterId.reset();
    // The keys are typed by hand here and must equal the placeholders dealId, afterId and limit,
    // not the query's own names such as "deal_id".
    return Endpoint(Case::mvkTasks, {{"dealId", std::move(dealId)}, {"afterId", std::move(afterId)}, {"limit", limit}});
}

} // namespace mvk
