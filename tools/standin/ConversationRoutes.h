#pragma once
// The stand-in's conversation routes: a conversation's detail, creating one, submitting a
// question, the latest-turn status, the web-search settings, and the live event stream that
// a submit writes its events into (CONNECTED when the stream opens, then progress, the
// answer in deltas and its result). Tests script each part: a submit's status, a connection
// dropped after the request went out, an answer that never comes (or waits for a release),
// CONNECTED late or never, and per-client-turn sequences of latest-turn answers.
#include "standin/StandinServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace mvk::standin {

class ConversationRoutes
{
public:
    enum class Connected { atOnce, onSubmit, never };

    struct SubmitScript
    {
        // Replaces the answer of the submit (an error status, status 0 with dropConnection for
        // a connection dropped after the request went out, status 0 alone for no answer).
        std::optional<ScriptedResponse> response;
        bool streamEvents = true; // write the answer's events into the open streams first
        bool completeTurn = true; // the workspace finishes the turn and stores its answer
    };

    struct Turn
    {
        qint64 number = 0;
        QString query;
        std::optional<QString> response;
        QJsonArray citations;
        QJsonArray searchSuggestions;
        QString timestamp;
        QString clientTurnId;
    };

    explicit ConversationRoutes(StandinServer &server);

    // The handlers of the route table's entries (addConversationRoutes).
    ScriptedResponse detail(const QString &dealId, const QString &sessionId);
    ScriptedResponse create(const QString &dealId);
    ScriptedResponse submit(const QString &dealId, const QString &sessionId, const RecordedRequest &request);
    ScriptedResponse latest(const QString &dealId, const QString &sessionId, const RecordedRequest &request);
    ScriptedResponse settings(const QString &sessionId) const;
    // A conversation the workspace knows gets a live stream; any other session replays the
    // workspace's scripted lines.
    ScriptedResponse stream(const QString &sessionId);

    // ---- scripts ----
    void enqueueSubmit(SubmitScript script) { m_submitScripts.append(std::move(script)); }
    // Holds every submit's answer until releaseSubmits (the events still go out at once).
    void setHoldSubmits(bool hold) { m_holdSubmits = hold; }
    void releaseSubmits();
    void setConnected(Connected mode) { m_connected = mode; }
    // Answers of the latest-turn route for a client turn id ("*" for any), taken in order;
    // the last one repeats.
    void setLatestTurnSequence(const QString &clientTurnId, QList<ScriptedResponse> answers);
    static ScriptedResponse latestTurn(bool hasResult, const std::optional<QString> &dispatchStatus = std::nullopt);
    void setSettings(const QString &sessionId, bool enabled, bool available);
    // The answer every question gets from now on (the sample answer until set); for the benchmarks.
    void setAnswer(const QString &answer) { m_answer = answer; }
    // The search suggestions every answer carries from now on (one sample suggestion until set).
    void setSearchSuggestions(const QJsonArray &suggestions) { m_searchSuggestions = suggestions; }

    // ---- state ----
    QList<Turn> turns(const QString &sessionId) const { return m_turns.value(sessionId); }
    // The sample answer: Markdown with a table and numbered citations.
    static QString sampleAnswer();
    // The long answer (about 51 KB): 42 sections, each a heading, two paragraphs with
    // citation markers, a list and a six-row table. The sample workspace answers the long
    // question (kLongQuestion, in any letter case) with it.
    static QString longAnswer();
    static constexpr const char *kLongQuestion = "Write the full diligence report";
    static QJsonArray sampleCitations();
    int openStreams(const QString &sessionId) const;
    // Writes one event line ("data: …") to the open streams of a session.
    void writeEvent(const QString &sessionId, const QJsonObject &event);
    // Finishes the turn of a client turn id the way a completed submit does (answer stored).
    void completeTurn(const QString &clientTurnId);

private:
    struct TurnStatus
    {
        QString sessionId;
        bool hasResult = false;
        QString dispatchStatus;
    };

    const SampleConversation *conversation(const QString &dealId, const QString &sessionId) const;
    bool knowsSession(const QString &sessionId) const;
    QList<Turn> &turnsOf(const QString &sessionId);
    void streamAnswer(const QString &sessionId, const QString &answer);
    // The answer a question gets: the one set for every question, else the long answer to
    // the long question, else the sample answer.
    QString answerTo(const QString &question) const;

    StandinServer &m_server;
    QHash<QString, QList<Turn>> m_turns;
    QHash<QString, TurnStatus> m_status; // by client turn id
    QHash<QString, QList<ScriptedResponse>> m_latestScripts;
    QHash<QString, QJsonObject> m_settings;
    QHash<QString, QList<std::shared_ptr<LiveStream>>> m_streams;
    QList<SubmitScript> m_submitScripts;
    QList<std::shared_ptr<ResponseGate>> m_heldSubmits;
    Connected m_connected = Connected::atOnce;
    bool m_holdSubmits = false;
    int m_created = 0;
    std::optional<QString> m_answer;
    QJsonArray m_searchSuggestions{QStringLiteral("Northwind consulting fees FY2023")};
};

} // namespace mvk::standin
