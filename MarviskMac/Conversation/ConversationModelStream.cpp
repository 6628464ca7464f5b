// ConversationModel: the live event stream of a question and the answer entry it writes.
#include "MarviskMac/Conversation/ConversationModel.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Conversation/ConversationModelWork.h"
#include "MarviskMac/Conversation/ConversationTexts.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcConversation)

namespace mvk {

using namespace conversationText;

namespace {
// 320,000 ms is 5 minutes 20 seconds. It goes into the stream request itself; the wait for the
// first CONNECTED event is bounded separately by m_timing.connectWait.
constexpr auto kStreamTimeout = std::chrono::milliseconds(320'000);
}

// Fetches a stream token, builds the request with it, starts the reader task, then waits until the
// stream connects or connectWait runs out. It returns with the reader possibly still running. A
// failure before the reader starts is not rethrown: it is logged and shown as kLiveUnavailable.
// `generation` names the turn this call belongs to.
QCoro::Task<void> ConversationModel::openAnswerStream(QString sessionId, QString token, qint64 generation,
                                                      CancellationToken cancel)
{
    // The model can be destroyed while this coroutine is suspended. The pointer then turns null,
    // so it is tested after each co_await before any member is read.
    QPointer<ConversationModel> self(this);
    stopStream();
    // The local shared pointer keeps the client alive across the co_await, even if the model goes
    // away meanwhile.
    const std::shared_ptr<APIClient> api = m_apiClient;
    std::exception_ptr failure;
    std::shared_ptr<HTTPRequest> request;
    try {
        const Endpoint endpoint = Endpoint::sseToken();
        const RequestOptions options;
        const SSETokenResponse streamToken =
            co_await api->send<SSETokenResponse>(endpoint, HTTPMethod::get, token, options, cancel);
        // A changed generation means the turn has moved on. Leaving without a message keeps this
        // call from overwriting the progress text of the newer turn.
        if (!self || m_turnGeneration != generation)
            co_return;
        const QueryItems query{{QStringLiteral("token"), streamToken.token},
                               {QStringLiteral("presentation"), QStringLiteral("mobile")}};
        request = std::make_shared<HTTPRequest>(
            api->makeStreamRequest(Endpoint::conversationStream(sessionId), query, kStreamTimeout));
    } catch (...) {
        // The handler only stores the exception and touches no member, because the model may
        // already be gone when send() throws. The test that follows covers this path, which
        // skipped the one inside the try block.
        failure = std::current_exception();
    }
    if (!self || m_turnGeneration != generation)
        co_return;
    if (!failure && !m_sseClient)
        failure = std::make_exception_ptr(APIError::invalidResponse()); // a shell without an event-stream client
    if (failure) {
        qCInfo(lcConversation).noquote() << "Live stream unavailable; using the HTTP result:"
                                         << failureLogText(failure);
        setProgressMessage(kLiveUnavailable);
        co_return;
    }

    const TaskHandle reader = TaskHandle::prepare();
    // Stored before start(), so m_work->streamTask already names this reader when its first step
    // runs.
    m_work->streamTask = reader;
    const std::shared_ptr<SSEClient> sse = m_sseClient;
    // Everything the reader needs is captured by value and `this` is not, since the reader can
    // outlive both this coroutine and the model. It watches the token its own task hands it, not
    // `cancel`.
    reader.start([self, sse, request](CancellationToken readerToken) {
        return followAnswerStream(self, sse, request, std::move(readerToken));
    });

    // Clock and sleep are copied because m_timing goes with the model, which can be destroyed
    // during a pause. The deadline is fixed once: with a connectWait of 1000 ms and a connectCheck
    // of 100 ms, the loop would pause about ten times at most.
    const auto monotonic = m_timing.monotonicClock;
    const SleepFunction sleep = m_timing.sleep;
    const auto check = m_timing.connectCheck;
    const auto deadline = monotonic() + m_timing.connectWait;
    // A cancelled token makes every pause throw at once, so the loop tests its own
    // conditions before each pause rather than relying on the pause to end it.
    while (self && !m_streamConnected && monotonic() < deadline && !cancel.isCancelled() &&
           m_turnGeneration == generation) {
        try {
            co_await sleep(check, cancel);
        } catch (const CancellationError &) {
        }
    }
    if (!self)
        co_return;
    // Only the progress text changes here. The reader is left running, so a late CONNECTED event
    // can still set m_streamConnected and replace this text.
    if (m_turnGeneration == generation && !m_streamConnected)
        setProgressMessage(kLiveUnavailable);
}

// Reads lines one at a time and hands each to the model until the stream ends, fails, is cancelled
// or the model is gone. None of these endings sets an error message.
QCoro::Task<void> ConversationModel::followAnswerStream(QPointer<ConversationModel> self,
                                                        std::shared_ptr<SSEClient> sse,
                                                        std::shared_ptr<HTTPRequest> request,
                                                        CancellationToken cancel)
{
    // The reader owns its stream: cancelling its token ends the stream, and the stream goes
    // with this frame, never under a suspended next().
    const std::unique_ptr<SSEStream> stream = sse->stream(*request, cancel);
    for (;;) {
        std::optional<QString> line;
        std::exception_ptr failure;
        try {
            line = co_await stream->next();
        } catch (...) {
            failure = std::current_exception();
        }
        // A failure after cancellation is the expected way for next() to end, so only other
        // failures are logged.
        if (failure) {
            if (!cancel.isCancelled())
                qCInfo(lcConversation).noquote() << "Stream ended:" << failureLogText(failure);
            co_return;
        }
        // An empty optional is the end of the stream, and it must be ruled out before *line is
        // read. The model is tested again because it may have gone during the await.
        if (!line || !self || cancel.isCancelled())
            co_return;
        self->handleStreamEvent(*line);
    }
}

// Applies one line to the running turn. Lines that arrive when nothing is being sent, or during
// recovery, are dropped, so they change neither the answer nor the progress text. A type not
// listed here has no effect.
void ConversationModel::handleStreamEvent(const QString &line)
{
    if (!m_isSending || m_isRecovering)
        return;
    ConversationStreamEvent event;
    try {
        event = decode<ConversationStreamEvent>(line.toUtf8(), APIClient::makeDecoder());
    } catch (const std::exception &) {
        // One undecodable line is skipped, and the reader goes on with the next.
        return;
    }
    const QString &type = event.type;
    if (type == u"CONNECTED") {
        setStreamConnected(true);
        // The generic text appears only until something more specific has been shown. After an
        // ACTIVITY event with a label, a later THINKING event leaves that label standing.
        if (!m_turnActivityNamed)
            setProgressMessage(kCheckingEvidence);
    } else if (type == u"THINKING") {
        if (!m_turnActivityNamed)
            setProgressMessage(kCheckingEvidence);
    } else if (type == u"ACTIVITY") {
        // An activity without a label changes neither the text nor the flag, so generic progress
        // can still appear.
        if (auto label = activityProgressLabel(event.activity, event.text)) {
            setProgressMessage(std::move(label));
            m_turnActivityNamed = true;
        }
    } else if (type == u"TEXT_DELTA") {
        if (event.text)
            appendAnswerText(*event.text);
        setProgressMessage(kWriting);
        m_turnActivityNamed = true;
    } else if (type == u"TEXT_FINALIZED") {
        // The finalized text replaces what the deltas built: after "Hel" and "lo", a finalized
        // "Hello." leaves "Hello.", not "HelloHello.".
        if (event.text)
            setAnswerText(*event.text);
        setProgressMessage(kFinalizing);
        m_turnActivityNamed = true;
    } else if (type == u"TURN_COMPLETE") {
        setProgressMessage(kFinalizing);
        m_turnActivityNamed = true;
    } else if (type == u"TURN_RESULT") {
        // Set before the answer is applied, so slots called directly by the signals from
        // applyFinalAnswer already see it.
        m_turnResultReceived = true;
        applyFinalAnswer(event.response.value_or(QString()), event.citations.value_or(QList<AgentRuntimeCitation>()),
                         event.searchSuggestions.value_or(QList<QString>()));
    } else if (type == u"ERROR") {
        // The answer entry keeps the text received so far, and reading continues.
        setErrorMessage(event.message.value_or(kStreamError));
    }
}

// Returns -1 when the turn has no entry yet or its id is no longer in the list; the callers then
// append a new entry. The row is looked up on each call, as only the id is kept. The index must be
// signed: an empty list starts at -1 and skips the loop.
int ConversationModel::answerRow() const
{
    if (!m_turnAssistantID)
        return -1;
    // The running answer is nearly always the last entry: look from the end.
    for (qsizetype i = m_messages.size() - 1; i >= 0; --i) {
        if (m_messages[i].id == *m_turnAssistantID)
            return int(i);
    }
    return -1;
}

void ConversationModel::appendAnswerText(const QString &piece)
{
    const int row = answerRow();
    if (row < 0) {
        const QString id = newMessageId(QStringLiteral("assistant-"));
        // The id is recorded before appending, so code reacting to the new message can already
        // find it through answerRow().
        m_turnAssistantID = id;
        appendMessage(ChatMessage{id, ChatMessage::Role::assistant, piece, {}, {}, false, false});
        return;
    }
    ChatMessage &entry = m_messages[row];
    // A delta arriving after the final answer must not extend it.
    if (entry.isFinal)
        return;
    entry.text += piece;
    Q_EMIT messageChanged(row);
    Q_EMIT messagesChanged();
}

void ConversationModel::setAnswerText(const QString &text)
{
    const int row = answerRow();
    if (row < 0) {
        const QString id = newMessageId(QStringLiteral("assistant-"));
        m_turnAssistantID = id;
        appendMessage(ChatMessage{id, ChatMessage::Role::assistant, text, {}, {}, false, false});
        return;
    }
    ChatMessage &entry = m_messages[row];
    // Besides protecting a final answer, this avoids change signals when the text is already the
    // same.
    if (entry.isFinal || entry.text == text)
        return;
    entry.text = text;
    Q_EMIT messageChanged(row);
    Q_EMIT messagesChanged();
}

// Writes the complete answer and marks it final, which makes the two functions above leave it
// alone. Unlike them, it may rewrite an entry that is already final.
void ConversationModel::applyFinalAnswer(const QString &text, const QList<AgentRuntimeCitation> &citations,
                                         const QList<QString> &searchSuggestions)
{
    const int row = answerRow();
    if (row < 0) {
        const QString id = newMessageId(QStringLiteral("assistant-"));
        m_turnAssistantID = id;
        appendMessage(ChatMessage{id, ChatMessage::Role::assistant, text, citations, searchSuggestions, true, false});
        return;
    }
    // The changes are made on a copy so that it can be compared with the stored entry; applying
    // the same result twice emits no second signal.
    ChatMessage updated = m_messages[row];
    // Suggestions already present on a final entry are kept. If it holds ["a"] and a repeated
    // result brings an empty list, ["a"] stays, while text and citations are still replaced.
    if (!(updated.isFinal && !updated.searchSuggestions.isEmpty()))
        updated.searchSuggestions = searchSuggestions;
    updated.text = text;
    updated.citations = citations;
    updated.isFinal = true;
    if (updated == m_messages[row])
        return;
    m_messages[row] = std::move(updated);
    Q_EMIT messageChanged(row);
    Q_EMIT messagesChanged();
}

} // namespace mvk
