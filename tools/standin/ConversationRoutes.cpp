/*
 * Plays a chat backend with fixed answers: it opens sessions, takes questions, keeps their turns
 * and pushes events to the open streams. A submit records the turn, marks it as dispatching, may
 * stream and complete it as its script says, and then returns the answer. The detail and
 * latest-turn handlers read what the submit left, in m_turns by session and in m_status by client
 * turn id. Events go to the streams registered at that moment, so a client has to open its stream
 * before it submits to receive them.
 */
#include "standin/ConversationRoutes.h"

#include "standin/RouteTable.h"

#include <QJsonDocument>
#include <QUuid>

namespace mvk::standin {

namespace {

QByteArray compactJSON(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Converted to UTC first, so the text ends in "Z" whatever zone the given time is in.
QString isoNow(const QDateTime &now)
{
    return now.toUTC().toString(Qt::ISODateWithMs);
}

// A blank line ends a server-sent event. Compact JSON escapes line breaks inside strings, so an
// event stays on one data line even when its text has several paragraphs.
QByteArray eventLine(const QJsonObject &event)
{
    return "data: " + compactJSON(event) + "\n\n";
}

// The answer split into word runs, so a stream carries it in several deltas.
QStringList deltasOf(const QString &answer)
{
    QStringList out;
    // This is a least length, not a limit: a piece runs on to the next white space, and just the
    // last one may be shorter.
    constexpr qsizetype kPiece = 48;
    qsizetype start = 0;
    while (start < answer.size()) {
        qsizetype end = std::min(answer.size(), start + kPiece);
        // If position 48 falls inside a word that ends at 52, the first piece is characters 0 to
        // 51 and the next one starts with the space at 52.
        while (end < answer.size() && !answer[end].isSpace())
            ++end;
        out.append(answer.mid(start, end - start));
        // Starting at the white space itself loses nothing, so the joined pieces equal the answer.
        // An empty answer gives no pieces.
        start = end;
    }
    return out;
}

} // namespace

ConversationRoutes::ConversationRoutes(StandinServer &server) : m_server(server) {}

QString ConversationRoutes::sampleAnswer()
{
    return QStringLiteral(
        "Diligence-adjusted EBITDA for FY2023 is **$41.7M**, $2.4M below the reported $44.1M, because the "
        "consulting add-back is not supported by invoices [1]. Revenue grew to $212.4M [2].\n\n"
        "| Measure | FY2022 | FY2023 |\n"
        "|---|---:|---:|\n"
        "| Revenue | $186.9M | $212.4M |\n"
        "| Reported EBITDA | — | $44.1M |\n"
        "| Adjusted EBITDA | — | $41.7M |\n\n"
        "The top ten customers account for 38% of revenue [2].");
}

// Builds 42 numbered sections from counters alone, so the text is the same on every call.
QString ConversationRoutes::longAnswer()
{
    static const QStringList areas{
        QStringLiteral("Revenue quality"),   QStringLiteral("Customer concentration"), QStringLiteral("Pricing"),
        QStringLiteral("Fleet utilisation"), QStringLiteral("Fuel pass-through"),      QStringLiteral("Working capital"),
        QStringLiteral("Add-backs"),         QStringLiteral("Contract renewals")};
    QString out;
    for (int section = 1; section <= 42; ++section) {
        // The area changes with each section and the region after every eight: section 1 is the
        // first area in region 1, section 9 the first area in region 2, section 42 the second area
        // in region 6. No heading repeats.
        const QString area = areas[(section - 1) % areas.size()];
        const QString region = QStringLiteral("region %1").arg((section - 1) / areas.size() + 1);
        // Runs from 183 in section 1 to 306 in section 42.
        const int base = 180 + section * 3;
        out += QStringLiteral("## %1. %2, %3\n\n").arg(section).arg(area, region);
        // The two strings fill %1 and %2 in one call, and the numbers then take %3 and %4. The
        // digits after the points are plain text: section 1 has 183 / 10 = 18 and 183 / 9 = 20,
        // which read "$18.1M" and "$20.4M".
        out += QStringLiteral("%1 in %2 moved from $%3.1M in FY2022 to $%4.4M in FY2023, a change the management "
                              "accounts explain by new lanes and the full year of the depot opened in the spring "
                              "of FY2022; the monthly ledger agrees with the audited totals within rounding [1]. "
                              "The trend holds in each quarter once the one-off recharges are taken out.\n\n")
                   .arg(area, region)
                   .arg(base / 10)
                   .arg(base / 9);
        out += QStringLiteral("The data room supports the figures for %1 with invoices for the largest customers "
                              "and the signed rate cards; what it does not hold is the renewal history before "
                              "FY2021, so the earlier years rest on management's schedule alone [2]. A follow-up "
                              "request for those contracts is listed below with the other open items.\n\n")
                   .arg(region);
        out += QStringLiteral("- Confirm the FY2023 %1 figures against the bank statements [1]\n"
                              "- Ask for the renewal history of the top ten contracts\n"
                              "- Recompute the adjusted margin without the recharges [2]\n\n")
                   .arg(area.toLower());
        out += QStringLiteral("| Measure | FY2021 | FY2022 | FY2023 |\n|---|---:|---:|---:|\n");
        static const QStringList rows{QStringLiteral("Revenue"),        QStringLiteral("Gross profit"),
                                      QStringLiteral("Reported EBITDA"), QStringLiteral("Adjustments"),
                                      QStringLiteral("Adjusted EBITDA"), QStringLiteral("Cash conversion")};
        // Amounts shrink down the table as the divisor grows. In section 1 the first row reads
        // 163.0, 173.3, 183.7 and the last, with 183 / 6 = 30, reads 10.5, 20.8, 30.2. The
        // smallest amount stays positive, and the modulo keeps the decimal to one digit.
        for (int row = 0; row < rows.size(); ++row)
            out += QStringLiteral("| %1 | $%2.%3M | $%4.%5M | $%6.%7M |\n")
                       .arg(rows[row])
                       .arg(base / (row + 1) - 20)
                       .arg(row)
                       .arg(base / (row + 1) - 10)
                       .arg((row + 3) % 10)
                       .arg(base / (row + 1))
                       .arg((row + 7) % 10);
        // The blank line closes the table before the next heading.
        out += QLatin1Char('\n');
    }
    return out.trimmed();
}

// An answer that was set wins over the question; after it comes the long question, compared
// without regard to case or outer spaces. Both submit and completeTurn ask here, so the stored
// turn matches the returned text as long as the set answer doesn't change in between.
QString ConversationRoutes::answerTo(const QString &question) const
{
    if (m_answer)
        return *m_answer;
    if (question.trimmed().compare(QLatin1String(kLongQuestion), Qt::CaseInsensitive) == 0)
        return longAnswer();
    return sampleAnswer();
}

// The same two citations go with whatever text answerTo picks. The first has a section and the
// second has none, so a client meets both forms.
QJsonArray ConversationRoutes::sampleCitations()
{
    return QJsonArray{
        QJsonObject{{"number", 1},
                    {"citation_type", "document"},
                    {"document_id", "f-northwind-qoe"},
                    {"file_name", "Quality of Earnings FY2023.pdf"},
                    {"page", 1},
                    {"section", "EBITDA bridge"},
                    {"excerpt", "Consulting add-back of $2.4M not supported by invoices"},
                    {"chunk_index", 3}},
        QJsonObject{{"number", 2},
                    {"citation_type", "document"},
                    {"document_id", "f-northwind-cim"},
                    {"file_name", "Northwind Logistics CIM.pdf"},
                    {"page", 1},
                    {"excerpt", "Revenue FY2023: $212.4M (FY2022: $186.9M)"},
                    {"chunk_index", 1}},
    };
}

// Looks at the session id alone, because the stream path carries no deal. A session counts as
// known if it has stored turns or is in the workspace.
bool ConversationRoutes::knowsSession(const QString &sessionId) const
{
    const auto &all = m_server.workspace().conversations;
    return m_turns.contains(sessionId) ||
           std::any_of(all.begin(), all.end(), [&](const SampleConversation &c) { return c.sessionId == sessionId; });
}

// Both ids must match, so a session asked for under another deal is not found, and the handlers
// answer 404. The pointer leads into the workspace's list, so don't keep it past a change to that
// list, such as the prepend in create.
const SampleConversation *ConversationRoutes::conversation(const QString &dealId, const QString &sessionId) const
{
    for (const SampleConversation &c : m_server.workspace().conversations) {
        if (c.sessionId == sessionId && c.dealId == dealId)
            return &c;
    }
    return nullptr;
}

// Fills a session's turns on first use and returns the stored list itself, so what a caller
// appends or edits stays. A workspace conversation becomes one turn, with its first message as the
// question and its last message as the answer.
QList<ConversationRoutes::Turn> &ConversationRoutes::turnsOf(const QString &sessionId)
{
    if (!m_turns.contains(sessionId)) {
        QList<Turn> turns;
        for (const SampleConversation &c : m_server.workspace().conversations) {
            // An empty first message means that nothing was asked yet, so the list stays empty and
            // the next submit becomes turn 1.
            if (c.sessionId == sessionId && !c.firstMessage.isEmpty())
                turns.append(Turn{1, c.firstMessage, c.lastMessage, sampleCitations(), {},
                                  isoNow(c.lastActivity), {}});
        }
        m_turns.insert(sessionId, turns);
    }
    return m_turns[sessionId];
}

ScriptedResponse ConversationRoutes::detail(const QString &dealId, const QString &sessionId)
{
    if (!m_server.workspace().deal(dealId))
        return ScriptedResponse::error(404, QStringLiteral("Deal not found"));
    const SampleConversation *c = conversation(dealId, sessionId);
    if (!c)
        return ScriptedResponse::error(404, QStringLiteral("Conversation not found"));
    QJsonArray messages;
    for (const Turn &t : turnsOf(sessionId)) {
        QJsonObject turn{{"turn", t.number}, {"query", t.query}, {"timestamp", t.timestamp}};
        // A turn still waiting for its answer goes out without these three keys, not with null
        // values.
        if (t.response) {
            turn.insert("response", *t.response);
            turn.insert("citations", t.citations);
            turn.insert("search_suggestions", t.searchSuggestions);
        }
        messages.append(turn);
    }
    return ScriptedResponse::json(200, compactJSON(QJsonObject{{"session_id", c->sessionId},
                                                               {"deal_id", c->dealId},
                                                               {"created_at", isoNow(c->createdAt)},
                                                               {"last_activity", isoNow(c->lastActivity)},
                                                               {"status", c->status},
                                                               {"messages", messages}}));
}

ScriptedResponse ConversationRoutes::create(const QString &dealId)
{
    if (!m_server.workspace().deal(dealId))
        return ScriptedResponse::error(404, QStringLiteral("Deal not found"));
    // The counter starts at 1 and keeps ids distinct within this object, as in "s-new-1-" plus
    // eight characters of a UUID. WithoutBraces matters: otherwise the first of the eight would be
    // a brace.
    const QString sessionId = QStringLiteral("s-new-%1-%2")
                                  .arg(++m_created)
                                  .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
    const QDateTime now = m_server.now();
    // New conversations go to the front of the list. The empty first message is filled by the
    // first submit.
    m_server.workspace().conversations.prepend(
        SampleConversation{sessionId, dealId, now, now, 0, QStringLiteral("active"), QString(), QString()});
    m_turns.insert(sessionId, {});
    return ScriptedResponse::json(200, compactJSON(QJsonObject{{"success", true}, {"session_id", sessionId}}));
}

// Handles one question from check to answer. The checks come before a script is taken, so a
// request refused with 404 or 422 uses none up.
ScriptedResponse ConversationRoutes::submit(const QString &dealId, const QString &sessionId,
                                            const RecordedRequest &request)
{
    if (!conversation(dealId, sessionId))
        return ScriptedResponse::error(404, QStringLiteral("Conversation not found"));
    // A body that isn't a JSON object gives an empty object here, so it ends in the same 422 as a
    // missing message.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString message = body.value("message").toString();
    if (message.trimmed().isEmpty())
        return ScriptedResponse::error(422, QStringLiteral("message is required"));
    // A submit without an id gets a fresh one and so counts as a new turn each time, even with the
    // same text.
    const QString clientTurnId = body.contains("client_turn_id")
                                     ? body.value("client_turn_id").toString()
                                     : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Each script answers one submit, a repeat of the same turn included: a client that sent
    // a question twice meets the next script (as a workspace answers a repeat with 409).
    SubmitScript script;
    if (!m_submitScripts.isEmpty())
        script = m_submitScripts.takeFirst();

    // This has to run before firstMessage is set below. On first use turnsOf builds a turn from
    // that field, so with the order reversed the question would be stored twice.
    QList<Turn> &turns = turnsOf(sessionId);
    // The same client turn id asked again is the same turn, not a second one.
    const bool known = std::any_of(turns.begin(), turns.end(),
                                   [&](const Turn &t) { return t.clientTurnId == clientTurnId; });
    if (!known)
        turns.append(Turn{turns.size() + 1, message, std::nullopt, {}, {}, isoNow(m_server.now()), clientTurnId});
    // A repeated turn replaces its old status, so it is back to no result until completeTurn runs
    // again.
    m_status.insert(clientTurnId, TurnStatus{sessionId, false, QStringLiteral("dispatching")});
    for (SampleConversation &c : m_server.workspace().conversations) {
        if (c.sessionId == sessionId) {
            if (c.firstMessage.isEmpty())
                c.firstMessage = message;
            c.lastActivity = m_server.now();
            // Counts a question and an answer for each turn, so three turns give 6, even while the
            // last one is unanswered.
            c.messageCount = int(turns.size()) * 2;
        }
    }

    // Worked out once, so the streamed text and the default response body are the same.
    const QString answer = answerTo(message);
    if (script.streamEvents)
        streamAnswer(sessionId, answer);
    // Without this step the turn stays at "dispatching", and latest reports no result until
    // completeTurn is called for its id.
    if (script.completeTurn)
        completeTurn(clientTurnId);

    // A scripted response replaces just the HTTP answer. The turn, its status and any events are
    // already in place, so a scripted error can still leave a completed turn behind it.
    ScriptedResponse r = script.response.value_or(ScriptedResponse::json(
        200, compactJSON(QJsonObject{{"session_id", sessionId},
                                     {"response", answer},
                                     {"citations", sampleCitations()},
                                     {"grader_passed", true},
                                     {"run_id", QStringLiteral("run-%1").arg(clientTurnId)},
                                     {"search_suggestions", m_searchSuggestions}})));
    // Holds back the response alone; the work above is done by now. The gate is shared with
    // m_heldSubmits, so releaseSubmits can open it later.
    if (m_holdSubmits) {
        r.gate = std::make_shared<ResponseGate>();
        m_heldSubmits.append(r.gate);
    }
    return r;
}

// Writes the answer into the stored turn and marks its status complete; an id that was never
// submitted is ignored. The answer is worked out again from the stored question, so one set after
// the submit is the one stored.
void ConversationRoutes::completeTurn(const QString &clientTurnId)
{
    auto status = m_status.find(clientTurnId);
    if (status == m_status.end())
        return;
    status->hasResult = true;
    status->dispatchStatus = QStringLiteral("complete");
    for (Turn &t : turnsOf(status->sessionId)) {
        if (t.clientTurnId == clientTurnId) {
            t.response = answerTo(t.query);
            t.citations = sampleCitations();
            t.searchSuggestions = m_searchSuggestions;
        }
    }
}

void ConversationRoutes::releaseSubmits()
{
    // The list is emptied before the gates open, so a second call doesn't open the same gates
    // again.
    const QList<std::shared_ptr<ResponseGate>> held = std::exchange(m_heldSubmits, {});
    for (const auto &gate : held)
        gate->open();
}

ScriptedResponse ConversationRoutes::latestTurn(bool hasResult, const std::optional<QString> &dispatchStatus)
{
    QJsonObject status{{"has_result", hasResult}};
    if (dispatchStatus)
        status.insert("dispatch_status", *dispatchStatus);
    return ScriptedResponse::json(200, compactJSON(status));
}

// Replaces any earlier sequence for the id. The key "*" serves turn ids that have no answers of
// their own.
void ConversationRoutes::setLatestTurnSequence(const QString &clientTurnId, QList<ScriptedResponse> answers)
{
    m_latestScripts.insert(clientTurnId, std::move(answers));
}

// Scripted answers come before the conversation check, so they work even for a session that
// doesn't exist. The turn's own sequence is tried first, then the one under "*".
ScriptedResponse ConversationRoutes::latest(const QString &dealId, const QString &sessionId,
                                            const RecordedRequest &request)
{
    const QString clientTurnId = QString::fromUtf8(request.queryItem("client_turn_id"));
    for (const QString &key : {clientTurnId, QStringLiteral("*")}) {
        auto script = m_latestScripts.find(key);
        // The last answer stays in the list and repeats: with A, B, C, five polls get A, B, C, C,
        // C. An empty list counts as no script.
        if (script != m_latestScripts.end() && !script->isEmpty())
            return script->size() > 1 ? script->takeFirst() : script->first();
    }
    if (!conversation(dealId, sessionId))
        return ScriptedResponse::error(404, QStringLiteral("Conversation not found"));
    const auto status = m_status.constFind(clientTurnId);
    // A turn id that belongs to another session is answered like an unknown one: no result and no
    // dispatch status.
    if (status == m_status.constEnd() || status->sessionId != sessionId)
        return latestTurn(false);
    return latestTurn(status->hasResult, status->dispatchStatus);
}

void ConversationRoutes::setSettings(const QString &sessionId, bool enabled, bool available)
{
    m_settings.insert(sessionId, QJsonObject{{"web_tools_enabled", enabled}, {"web_tools_available", available}});
}

// A session without stored settings gets web tools switched off but available. There is no check
// that the session exists, so an unknown id also gets 200.
ScriptedResponse ConversationRoutes::settings(const QString &sessionId) const
{
    const QJsonObject value =
        m_settings.value(sessionId, QJsonObject{{"web_tools_enabled", false}, {"web_tools_available", true}});
    return ScriptedResponse::json(200, compactJSON(value));
}

// A session unknown here gets the workspace's prepared lines at their set interval. A known one
// gets a live stream that stays registered for writeEvent.
ScriptedResponse ConversationRoutes::stream(const QString &sessionId)
{
    if (!knowsSession(sessionId)) {
        const SampleWorkspace &workspace = m_server.workspace();
        return ScriptedResponse::eventStream(workspace.sseLines, workspace.sseLineEnding, workspace.sseLineInterval);
    }
    ScriptedResponse r;
    r.headers = {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    // A line that starts with a colon is a comment in the event stream format, so the client gets
    // bytes at once but no event.
    r.body = ": stream open\n\n";
    if (m_connected == Connected::atOnce)
        r.body += eventLine(QJsonObject{{"type", "CONNECTED"}});
    r.live = std::make_shared<LiveStream>();
    QList<std::shared_ptr<LiveStream>> &open = m_streams[sessionId];
    // Closed streams are dropped when a new one opens, so reconnects don't pile up in the list.
    open.removeIf([](const std::shared_ptr<LiveStream> &s) { return !s->isOpen(); });
    open.append(r.live);
    return r;
}

// Tests each stream again, because closed ones stay in the list until the next call to stream for
// that session.
int ConversationRoutes::openStreams(const QString &sessionId) const
{
    const QList<std::shared_ptr<LiveStream>> open = m_streams.value(sessionId);
    return int(std::count_if(open.begin(), open.end(), [](const auto &s) { return s->isOpen(); }));
}

// Writes one event to the streams registered for the session. With none registered nothing is
// kept, so a stream opened later doesn't get it.
void ConversationRoutes::writeEvent(const QString &sessionId, const QJsonObject &event)
{
    const QByteArray line = eventLine(event);
    for (const auto &s : m_streams.value(sessionId))
        s->write(line);
}

// Sends a whole turn in a fixed order: thinking, activity, the text pieces, the final text,
// completion and then the result with its citations. The joined pieces equal the final text, so a
// client can check one against the other.
void ConversationRoutes::streamAnswer(const QString &sessionId, const QString &answer)
{
    // In this mode CONNECTED comes with every streamed answer, not when the stream opens.
    if (m_connected == Connected::onSubmit)
        writeEvent(sessionId, QJsonObject{{"type", "CONNECTED"}});
    writeEvent(sessionId, QJsonObject{{"type", "THINKING"}});
    writeEvent(sessionId, QJsonObject{{"type", "ACTIVITY"},
                                      {"activity", "documents"},
                                      {"text", "Reading the Quality of Earnings report"}});
    for (const QString &piece : deltasOf(answer))
        writeEvent(sessionId, QJsonObject{{"type", "TEXT_DELTA"}, {"text", piece}});
    writeEvent(sessionId, QJsonObject{{"type", "TEXT_FINALIZED"}, {"text", answer}});
    writeEvent(sessionId, QJsonObject{{"type", "TURN_COMPLETE"}});
    writeEvent(sessionId, QJsonObject{{"type", "TURN_RESULT"},
                                      {"response", answer},
                                      {"citations", sampleCitations()},
                                      {"search_suggestions", m_searchSuggestions}});
}

// Maps the paths to the handlers; the args follow the order of the stars in the pattern. If the
// detail route came first, a settings request for session "s-1" would be read as deal "s-1" with a
// session called "settings".
void addConversationRoutes(RouteTable &table)
{
    // The settings path shares the detail's shape: it comes first.
    table.add("GET", QStringLiteral("api/adk/conversations/*/settings"), RouteAccess::bearer,
              [](const RouteCall &c) { return c.server.conversations().settings(c.args[0]); });
    table.add("GET", QStringLiteral("api/adk/conversations/*/*"), RouteAccess::deal,
              [](const RouteCall &c) { return c.server.conversations().detail(c.args[0], c.args[1]); });
    table.add("POST", QStringLiteral("api/adk/conversations/*/new"), RouteAccess::deal,
              [](const RouteCall &c) { return c.server.conversations().create(c.args[0]); });
    table.add("POST", QStringLiteral("api/adk/conversations/*/*/message/sync"), RouteAccess::deal,
              [](const RouteCall &c) { return c.server.conversations().submit(c.args[0], c.args[1], c.request); });
    table.add("GET", QStringLiteral("api/adk/conversations/*/*/latest-turn"), RouteAccess::deal,
              [](const RouteCall &c) { return c.server.conversations().latest(c.args[0], c.args[1], c.request); });
    // Authorised by its query token ("sse" scope), not the bearer header.
    table.add("GET", QStringLiteral("api/sse/conversation/*"), RouteAccess::ownToken, [](const RouteCall &c) {
        const RecordedRequest &request = c.request;
        if (!request.hasQueryItem("token"))
            return ScriptedResponse::error(401, QStringLiteral("Missing stream token"));
        const auto user = c.server.verifyToken(request.queryItem("token"), "sse");
        // A token can verify and still name a user the workspace doesn't hold; both cases get the
        // same 401.
        if (!user || !c.server.workspace().userById(*user))
            return ScriptedResponse::error(401, QStringLiteral("Invalid or expired stream token"));
        return c.server.conversations().stream(c.args[0]);
    });
}

} // namespace mvk::standin
