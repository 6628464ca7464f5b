/*
 * Runs one deal's conversation: it restores or opens a transcript, sends a question and brings the
 * turn to its end. A send goes from sendDraft or retryTurn through runTurn into sendTurn, which
 * makes sure a conversation exists, records the turn in the PendingTurnStore, opens the answer
 * stream where allowed and posts the question; failTurn sorts out failures and settleTurn returns
 * the model to idle. Three counters, for the selection, the turn and the web settings, are
 * captured by asynchronous work, which drops its result once the counter has moved on. Long
 * coroutines also hold a QPointer, because the model can be destroyed while they wait.
 */
#include "MarviskMac/Conversation/ConversationModel.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Records/Conversation.h"
#include "MarviskKit/Records/ConversationDetail.h"
#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Conversation/ConversationModelWork.h"
#include "MarviskMac/Conversation/ConversationTexts.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "MarviskMac/Shell/ObservedValue.h"

#include <QLoggingCategory>
#include <QSet>
#include <QUuid>

#include <algorithm>

Q_LOGGING_CATEGORY(lcConversation, "ai.marvisk.mac.Conversation")

namespace mvk {

using namespace conversationText;
using namespace std::chrono_literals;

namespace {

// 70 minutes. An abandoned turn of this age or older is dropped by checkEarlierTurns without
// asking the server about it.
constexpr double kEarlierTurnLimit = 4200; // seconds

// A task that is already finished. The task bodies below are plain lambdas that pass on a
// coroutine, so they need something to return when the model is gone.
QCoro::Task<void> noWork()
{
    co_return;
}

// Collapses white space by holding a space back until the next word comes: " a \n b " becomes "a
// b".
QString joinedWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            // Nothing is pending while the output is empty, which drops leading space; trailing
            // space is never written because no further character follows it.
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out += QLatin1Char(' ');
        pendingSpace = false;
        out += c;
    }
    return out;
}

// An exception_ptr can be examined only by throwing it again. A null pointer, an exception of
// another type and an APIError that is not an HTTP error all give false.
bool httpStatusIs(const std::exception_ptr &error, std::initializer_list<qint64> statuses)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() != APIError::Kind::httpError)
            return false;
        for (qint64 s : statuses)
            if (e.status() == s)
                return true;
    } catch (...) {
    }
    return false;
}

// Seconds from `from` to `to`; none when either is not a valid time.
std::optional<double> secondsBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    // Negative when `to` lies before `from`, for instance after the clock was set back; callers
    // then see a very young turn.
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

ConversationModel::ConversationModel(QString dealId, std::shared_ptr<APIClient> apiClient,
                                     std::shared_ptr<SSEClient> sseClient, AuthModel *auth,
                                     PendingTurnStore *pendingTurns, Timing timing, QObject *parent)
    : ConversationModelBase(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_sseClient(std::move(sseClient)), m_auth(auth), m_pendingTurns(pendingTurns), m_timing(std::move(timing)),
      m_work(std::make_unique<Work>())
{
}

ConversationModel::~ConversationModel()
{
    // Nothing of a released model may still talk to the server.
    m_work->turnTask.cancel();
    m_work->recoveryTask.cancel();
    m_work->streamTask.cancel();
    m_work->webTask.cancel();
    for (const CancellationToken &load : std::as_const(m_work->historyLoads))
        load.cancel();
}

// ---- ids, titles, history ----

QString ConversationModel::newMessageId(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Names the turn, not a message: a retry passes the old id back to runTurn, so the record, the
// status query and the post keep speaking of the same turn.
QString ConversationModel::newClientTurnId()
{
    return QStringLiteral("mac-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// None means that nothing has been asked yet; a first question of white space only gives kUntitled
// instead. Later questions do not change the title.
std::optional<QString> ConversationModel::titleOf(const QList<ChatMessage> &messages)
{
    for (const ChatMessage &m : messages) {
        if (m.role != ChatMessage::Role::user)
            continue;
        const QString words = joinedWords(m.text);
        return words.isEmpty() ? kUntitled : words;
    }
    return std::nullopt;
}

// A turn without a response, or with an empty one, yields only its question row. Turn 3 with an
// answer gives "history-user-3" and "history-assistant-3", so ids stay the same when the history
// is read again.
QList<ChatMessage> ConversationModel::historyMessages(const ConversationTurn &turn)
{
    QList<ChatMessage> out;
    out.append(ChatMessage{QStringLiteral("history-user-%1").arg(turn.turn), ChatMessage::Role::user, turn.query,
                           {}, {}, true, false});
    if (turn.response && !turn.response->isEmpty()) {
        out.append(ChatMessage{QStringLiteral("history-assistant-%1").arg(turn.turn), ChatMessage::Role::assistant,
                               *turn.response, turn.citations.value_or(QList<AgentRuntimeCitation>()),
                               turn.searchSuggestions.value_or(QList<QString>()), true, false});
    }
    return out;
}

QList<ChatMessage> ConversationModel::historyTranscript(const ConversationDetail &detail)
{
    QList<ChatMessage> out;
    out.reserve(detail.messages.size() * 2);
    for (const ConversationTurn &turn : detail.messages)
        out.append(historyMessages(turn));
    return out;
}

// Tells whether a freshly loaded transcript already holds the answer to `question`, by three tests
// that must all pass.
bool ConversationModel::historyAnswersQuestion(const QString &question, const QList<ChatMessage> &loaded,
                                               const QList<ChatMessage> &previous)
{
    const auto users = [](const QList<ChatMessage> &list) {
        return std::count_if(list.begin(), list.end(),
                             [](const ChatMessage &m) { return m.role == ChatMessage::Role::user; });
    };
    // Fewer questions than before means the history lags behind: with 3 questions in `previous`
    // and 2 in `loaded`, the newest one has not arrived.
    if (users(loaded) < users(previous))
        return false;
    // historyMessages leaves out the answer row of an unanswered turn, so a transcript ending in a
    // question has no answer for it yet.
    if (loaded.isEmpty() || loaded.last().role != ChatMessage::Role::assistant)
        return false;
    // Walks back to the newest question only; an equal question asked earlier must not count.
    for (auto it = loaded.crbegin(); it != loaded.crend(); ++it) {
        if (it->role == ChatMessage::Role::user)
            return it->text.trimmed() == question.trimmed();
    }
    return false;
}

// 403 counts like 404: in both cases the conversation cannot be read by this user. Other statuses
// and failures without a status do not mean it is gone.
bool ConversationModel::isConversationGone(const std::exception_ptr &failure)
{
    return httpStatusIs(failure, {403, 404});
}

// ---- derived ----

bool ConversationModel::canSend() const
{
    // A running history load blocks sending because its result replaces the whole transcript, and
    // a question appended meanwhile would vanish from it.
    return !m_draft.trimmed().isEmpty() && !m_isSending && !m_isLoadingHistory;
}

bool ConversationModel::showsEmptyState() const
{
    // A conversation that failed to open keeps its session id, so its empty transcript does not
    // count as the empty state.
    return !m_sessionId && m_messages.isEmpty() && !m_isLoadingHistory && !m_isSending;
}

// One action at a time, in this order of precedence: sending again, then loading the answer, then
// checking on the turn.
ConversationModel::FollowUpAction ConversationModel::followUpAction() const
{
    if (m_retryText)
        return FollowUpAction::retry;
    if (m_canReloadAnswer)
        return FollowUpAction::loadAnswer;
    if (m_uncheckedTurn)
        return FollowUpAction::checkAgain;
    return FollowUpAction::none;
}

// ---- small operations ----

void ConversationModel::setDraft(QString draft)
{
    assignObserved(this, m_draft, std::move(draft), &ConversationModel::draftChanged);
}

void ConversationModel::useSuggestion(const QString &text)
{
    // Text already typed is kept; the suggestion then only moves the focus.
    if (m_draft.trimmed().isEmpty())
        setDraft(text);
    requestComposerFocus();
}

void ConversationModel::requestComposerFocus()
{
    // A counter rather than a flag, so that two requests in a row are two distinct changes.
    ++m_focusRequest;
    Q_EMIT focusRequestChanged();
}

// May be called with no stream running. The connected flag goes off here because a cancelled
// stream is not waited for.
void ConversationModel::stopStream()
{
    if (!m_work->streamTask.isNull())
        m_work->streamTask.cancel();
    m_work->streamTask = TaskHandle();
    setStreamConnected(false);
}

// Also wipes what a retry needs, so retryTurn copies its text, id and flag before runTurn comes
// through here. m_turnRequestSent is left alone; runTurn sets it itself.
void ConversationModel::clearTurnNotices()
{
    setErrorMessage(std::nullopt);
    setRetryText(std::nullopt);
    setRetryClientTurnId(std::nullopt);
    setRetryIdWentOut(false);
    setUncheckedTurn(std::nullopt);
    setUncheckedQuestion(std::nullopt);
    setCreditLimit(std::nullopt);
    setTurnWasStopped(false);
    setCanReloadAnswer(false);
}

void ConversationModel::resetWebState()
{
    // Moved on before the cancel, so that a settings reply which has already arrived is dropped as
    // well.
    nextWebGeneration();
    m_work->webTask.cancel();
    m_work->webTask = TaskHandle();
    setWebEnabledValue(false);
    // None stands for "not known yet", unlike false, which blocks setWebEnabled.
    setWebAvailable(std::nullopt);
    setWebNote(std::nullopt);
    setWebChoice(std::nullopt);
}

// Only the load of the current selection may clear the flag. When conversation A's load ends after
// B was opened, B is still loading and its indicator must stay on.
void ConversationModel::finishHistoryLoad(qint64 generation)
{
    if (generation == m_selectionGeneration)
        setIsLoadingHistory(false);
}

void ConversationModel::cancelConversationWork()
{
    // Dropped first, so that nothing cancelled below can still report a settled turn.
    m_onTurnSettled = nullptr;
    // The counters move before the cancels: a coroutine woken by a cancel then already finds
    // itself out of date and returns without touching the model.
    nextSelectionGeneration();
    nextTurnGeneration();
    m_work->turnTask.cancel();
    m_work->turnTask = TaskHandle();
    m_work->recoveryTask.cancel();
    m_work->recoveryTask = TaskHandle();
    nextWebGeneration();
    m_work->webTask.cancel();
    m_work->webTask = TaskHandle();
    stopStream();
    // No history request outlives the session either.
    const QList<CancellationToken> loads = std::exchange(m_work->historyLoads, {});
    for (const CancellationToken &load : loads)
        load.cancel();
}

// Throws when there is no sign-in. restoreBody and sendTurn call it inside their try blocks, so a
// missing token is handled where failed requests are.
QString ConversationModel::bearerToken() const
{
    if (!m_auth)
        throw AuthError::noToken();
    return m_auth->authService()->requireToken();
}

// The reaction to an expired sign-in may destroy this model, so callers check their QPointer again
// before going on.
void ConversationModel::expireSession()
{
    if (m_auth)
        m_auth->sessionExpired();
}

// Registers the token where cancelConversationWork and the destructor can reach it. Each load must
// hand it to endHistoryLoad when its requests are done.
CancellationToken ConversationModel::beginHistoryLoad()
{
    CancellationToken load;
    m_work->historyLoads.append(load);
    return load;
}

void ConversationModel::endHistoryLoad(const CancellationToken &load)
{
    m_work->historyLoads.removeAll(load);
}

// ---- opening, history and restore ----

QCoro::Task<void> ConversationModel::restoreLastConversation(CancellationToken token)
{
    // Restores into an untouched model only; a transcript, a running load or an earlier finished
    // attempt ends it here.
    if (m_hasLoadedHistory || m_isLoadingHistory || !m_messages.isEmpty())
        co_return;
    const CancellationToken load = beginHistoryLoad();
    // The caller's token ends this load too (the pane going away).
    token.onCancel(this, [load] { load.cancel(); });
    co_await restoreBody(load);
}

// Reads the conversation list, then the detail of one entry. All state is written after both
// requests, and only if no other conversation was chosen in between.
QCoro::Task<void> ConversationModel::restoreBody(CancellationToken load)
{
    QPointer<ConversationModel> self(this);
    setIsLoadingHistory(true);
    // Read, not advanced: a restore is not a choice of the user, so opening or starting a
    // conversation meanwhile outdates it.
    const qint64 generation = m_selectionGeneration;
    const std::shared_ptr<APIClient> api = m_apiClient;
    const QString dealId = this->dealId();
    std::exception_ptr failure;
    std::optional<ConversationDetail> detail;
    bool emptyList = false;
    try {
        const QString token = bearerToken();
        const Endpoint listEndpoint = Endpoint::conversations(dealId);
        const RequestOptions options;
        const QList<Conversation> list =
            co_await api->send<QList<Conversation>>(listEndpoint, HTTPMethod::get, token, options, load);
        if (!self)
            co_return;
        if (generation == m_selectionGeneration) {
            if (list.isEmpty()) {
                emptyList = true;
            } else {
                // The first active conversation wins over the list order: if only the second entry
                // is active, the second is opened. Without an active one the first entry is taken.
                auto chosen = std::find_if(list.begin(), list.end(), [](const Conversation &c) {
                    return c.status == ConversationStatus::active;
                });
                const QString sessionId = chosen != list.end() ? chosen->sessionId : list.first().sessionId;
                const Endpoint detailEndpoint = Endpoint::conversation(dealId, sessionId);
                detail = co_await api->send<ConversationDetail>(detailEndpoint, HTTPMethod::get, token, options, load);
                if (!self)
                    co_return;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    endHistoryLoad(load);
    if (failure) {
        // A cancelled load or an expired sign-in leaves hasLoadedHistory false, so a later restore
        // can try again. Another failure sets it, and the next question then starts a new
        // conversation instead of repeating the restore.
        if (!isCancellation(failure, load) && generation == m_selectionGeneration) {
            if (isUnauthorized(failure)) {
                expireSession();
                if (!self)
                    co_return;
            } else {
                qCInfo(lcConversation).noquote() << "No prior conversation restored:" << failureLogText(failure);
                setHasLoadedHistory(true);
            }
        }
    } else if (generation == m_selectionGeneration) {
        // Messages may have appeared while the requests ran; the restored transcript must not
        // replace them.
        if (emptyList || !m_messages.isEmpty()) {
            setHasLoadedHistory(true);
        } else if (detail) {
            // Set before the two calls at the end of this block, which both read m_sessionId.
            setSessionId(detail->sessionId);
            setMessages(historyTranscript(*detail));
            setHasLoadedHistory(true);
            resumePendingTurn();
            loadConversationSettings();
        }
    }
    finishHistoryLoad(generation);
}

QCoro::Task<void> ConversationModel::openConversation(QString sessionId)
{
    if (m_isSending)
        co_return;
    // The conversation on screen is not fetched again, except when its answer can be reloaded:
    // then this is the way to fetch it.
    if (m_sessionId == sessionId && !m_messages.isEmpty() && !m_canReloadAnswer)
        co_return;
    const CancellationToken load = beginHistoryLoad();
    co_await openBody(std::move(sessionId), load);
}

QCoro::Task<void> ConversationModel::openBody(QString sessionId, CancellationToken load)
{
    QPointer<ConversationModel> self(this);
    // Everything of the old conversation is cleared before the request, so the new session id
    // never stands beside the old transcript, notices or web state.
    stopStream();
    const qint64 generation = nextSelectionGeneration();
    setSessionId(sessionId);
    setMessages({});
    clearTurnNotices();
    resetWebState();
    setProgressMessage(std::nullopt);
    // Set ahead of the result, so that sendDraft does not restore another conversation over the
    // one chosen here.
    setHasLoadedHistory(true);
    setIsLoadingHistory(true);

    const std::shared_ptr<APIClient> api = m_apiClient;
    std::exception_ptr failure;
    std::optional<ConversationDetail> detail;
    try {
        const Endpoint endpoint = Endpoint::conversation(dealId(), sessionId);
        detail = co_await get<ConversationDetail>(endpoint, load);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    endHistoryLoad(load);
    if (failure) {
        if (!isCancellation(failure, load) && generation == m_selectionGeneration) {
            if (isUnauthorized(failure)) {
                expireSession();
                if (!self)
                    co_return;
            } else {
                qCInfo(lcConversation).noquote() << "Conversation could not be opened:" << failureLogText(failure);
                // The session id stays and the transcript is empty, so opening the same
                // conversation again passes the check in openConversation and makes a new attempt.
                setErrorMessage(kOpenFailed);
            }
        }
    } else if (generation == m_selectionGeneration) {
        setMessages(historyTranscript(*detail));
        resumePendingTurn();
        loadConversationSettings();
    }
    finishHistoryLoad(generation);
}

void ConversationModel::startNewConversation()
{
    if (m_isSending)
        return;
    stopStream();
    nextSelectionGeneration();
    // Cleared by hand: the counter has just moved, so finishHistoryLoad of an interrupted load
    // will leave the flag alone.
    setIsLoadingHistory(false);
    // No conversation is created on the server yet; ensureConversation does that with the first
    // question.
    setSessionId(std::nullopt);
    setMessages({});
    clearTurnNotices();
    resetWebState();
    setProgressMessage(std::nullopt);
    setHasLoadedHistory(true);
}

// Picks up a turn that was stored but never finished. A recent one is recovered if its
// conversation is open and otherwise left in the store until it is opened; a turn too old or
// without a valid start time is abandoned.
void ConversationModel::resumePendingTurn()
{
    if (m_isSending)
        return;
    const std::optional<PendingTurn> stored = m_pendingTurns ? m_pendingTurns->pendingTurn(dealId()) : std::nullopt;
    if (!stored)
        return;
    const std::optional<double> age = secondsBetween(stored->startedAt, m_timing.clock());
    // An age equal to the window is already too old. With a window of 600 s, a turn of 599 s is
    // resumed and one of 600 s abandoned.
    if (age && m_timing.recoveryWindow > *age) {
        if (m_sessionId && *m_sessionId == stored->sessionId) {
            clearTurnNotices();
            setIsSending(true);
            // The original start, not the present time, so the elapsed time shown covers the whole
            // turn.
            setTurnStartedAt(stored->startedAt);
            m_turnAssistantID.reset();
            m_turnResultReceived = false;
            nextTurnGeneration();
            startRecovery(*stored, std::nullopt, std::nullopt, kStillWorking);
        }
        return;
    }
    m_pendingTurns->abandonPendingTurn(*stored);
}

// ---- sending ----

QCoro::Task<void> ConversationModel::sendDraft()
{
    const QString text = m_draft.trimmed();
    if (text.isEmpty() || m_isSending || m_isLoadingHistory)
        co_return;
    QPointer<ConversationModel> self(this);
    // A question asked before any history was read belongs to the last conversation, so that is
    // restored first; otherwise ensureConversation would create a new one.
    if (!m_hasLoadedHistory) {
        co_await restoreLastConversation();
        // The restore may have resumed a pending turn, which sets isSending. The question is then
        // not sent and stays in the draft, which is cleared only below.
        if (!self || m_isSending)
            co_return;
    }
    setDraft(QString());
    appendMessage(ChatMessage{newMessageId(QStringLiteral("user-")), ChatMessage::Role::user, text, {}, {}, true,
                              false});
    co_await runTurn(text, std::nullopt, false);
}

// Sends the failed question again under its old turn id. No user row is appended, since the
// question is still in the transcript.
QCoro::Task<void> ConversationModel::retryTurn()
{
    if (!m_retryText || m_isSending || m_isLoadingHistory)
        co_return;
    const QString text = *m_retryText;
    const std::optional<QString> id = m_retryClientTurnId;
    const bool wentOut = m_retryIdWentOut;
    co_await runTurn(text, id, wentOut);
}

QCoro::Task<void> ConversationModel::runTurn(QString text, std::optional<QString> clientTurnId, bool alreadySent)
{
    clearTurnNotices();
    // A retried id that went out before counts as sent from the start, so stopping even before the
    // new post abandons the record instead of clearing it.
    setTurnRequestSent(alreadySent && clientTurnId.has_value());
    setIsSending(true);
    setIsRecovering(false);
    setTurnStartedAt(m_timing.clock());
    setProgressMessage(kConnecting);
    m_turnAssistantID.reset();
    m_turnResultReceived = false;
    m_turnActivityNamed = false;
    const qint64 generation = nextTurnGeneration();
    const QString turnId = clientTurnId.value_or(newClientTurnId());

    // Prepared and stored before the start: the body may run and settle at once, and a handle
    // stored afterwards would overwrite the one settleTurn has emptied. It also lets stopTurn
    // reach the task from the beginning.
    const TaskHandle task = TaskHandle::prepare();
    m_work->turnTask = task;
    QPointer<ConversationModel> self(this);
    task.start([self, text, turnId, generation](CancellationToken cancel) -> QCoro::Task<void> {
        if (!self)
            return noWork();
        return self->sendTurn(text, turnId, generation, std::move(cancel));
    });
    co_await task.completion();
}

// Returns the open session or creates one, without storing it. It touches no member after the
// request, so it needs no QPointer.
QCoro::Task<QString> ConversationModel::ensureConversation(QString token, CancellationToken cancel)
{
    if (m_sessionId) {
        // A copy: this QCoro moves what co_return names, and a member would be emptied.
        const QString current = *m_sessionId;
        co_return current;
    }
    const std::shared_ptr<APIClient> api = m_apiClient;
    const Endpoint endpoint = Endpoint::conversationNew(dealId());
    const CreateConversationRequest body{dealId(), std::nullopt};
    const RequestOptions options;
    const CreateConversationResponse created =
        co_await api->send<CreateConversationResponse>(endpoint, HTTPMethod::post, body, token, options, cancel);
    const QString id = created.sessionId;
    co_return id;
}

// True when the live stream may be used, that is, when no abandoned turn of this conversation may
// still be running. Turns known to be over are removed from the store on the way.
QCoro::Task<bool> ConversationModel::checkEarlierTurns(QString sessionId, QString token, CancellationToken cancel)
{
    QPointer<ConversationModel> self(this);
    const QDateTime now = m_timing.clock();
    const QString dealId = this->dealId();
    const std::shared_ptr<APIClient> api = m_apiClient;
    QSet<QString> drop;
    bool running = false;
    const QList<PendingTurn> abandoned = m_pendingTurns->abandonedTurns(dealId);
    for (const PendingTurn &turn : abandoned) {
        const std::optional<double> age = secondsBetween(turn.startedAt, now);
        // At 4199 s the server is still asked, at 4200 s no longer; a turn without a valid start
        // time is dropped too, since its age can never be told.
        if (!age || *age >= kEarlierTurnLimit) {
            drop.insert(turn.clientTurnId);
            continue;
        }
        // Turns of other conversations stay in the store unasked; they have no bearing on this
        // conversation's stream.
        if (turn.sessionId != sessionId)
            continue;
        std::optional<LatestTurnStatus> status;
        bool failed = false;
        try {
            const Endpoint endpoint = Endpoint::conversationLatestTurn(turn.dealId, turn.sessionId, turn.clientTurnId);
            const RequestOptions options;
            status = co_await api->send<std::optional<LatestTurnStatus>>(endpoint, HTTPMethod::get, token, options,
                                                                        cancel);
        } catch (...) {
            failed = true;
        }
        if (!self)
            co_return false;
        // No answer is taken as "still running": the cost is a turn without live progress, and the
        // entry is kept for the next check.
        if (failed || !status) {
            running = true;
            continue;
        }
        switch (status->dispatchPhase().kind) {
        case DispatchPhase::Kind::answered:
        case DispatchPhase::Kind::completed:
        case DispatchPhase::Kind::failed:
            drop.insert(turn.clientTurnId);
            break;
        // A phase this code does not know counts as running, for the same caution.
        case DispatchPhase::Kind::running:
        case DispatchPhase::Kind::unknown:
            running = true;
            break;
        }
    }
    if (!drop.isEmpty()) {
        // Read again rather than taken from `abandoned`, because entries may have been added
        // during the requests; only the ids judged above are removed.
        QList<PendingTurn> kept = m_pendingTurns->abandonedTurns(dealId);
        kept.removeIf([&](const PendingTurn &t) { return drop.contains(t.clientTurnId); });
        m_pendingTurns->updateAbandonedTurns(kept, dealId);
    }
    co_return !running;
}

// The order matters: the turn is recorded before the post, so that a question whose outcome is
// unknown can be looked up by its id. After each wait the generation is compared, since stopTurn
// may have settled the turn already.
QCoro::Task<void> ConversationModel::sendTurn(QString text, QString clientTurnId, qint64 generation,
                                              CancellationToken cancel)
{
    QPointer<ConversationModel> self(this);
    // Taken now because the flag becomes true just before the post. failTurn needs to know whether
    // an earlier attempt used this id, not whether this one did.
    const bool idWentOutBefore = m_turnRequestSent;
    const std::shared_ptr<APIClient> api = m_apiClient;
    std::optional<PendingTurn> recorded;
    std::exception_ptr failure;
    QString token;
    QString sessionId;
    try {
        token = bearerToken();
        sessionId = co_await ensureConversation(token, cancel);
    } catch (...) {
        // co_await is not allowed in a catch block, so the exception is carried out and handled
        // below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        co_await failTurn(failure, false, generation, text, clientTurnId, idWentOutBefore, recorded);
        co_return;
    }
    if (m_turnGeneration != generation)
        co_return;
    // A late creation of a stopped turn must not repoint a conversation opened meanwhile,
    // so the id is taken only here, while the turn is still current.
    if (!m_sessionId)
        setSessionId(sessionId);

    PendingTurn turn{m_pendingTurns->server(), dealId(), sessionId, clientTurnId,
                     m_turnStartedAt.value_or(m_timing.clock())};
    // One pending turn is stored per deal. A different one still there moves to the abandoned
    // turns instead of being overwritten, so that checkEarlierTurns can ask about it.
    if (const auto stored = m_pendingTurns->pendingTurn(dealId()); stored && stored->clientTurnId != clientTurnId)
        m_pendingTurns->abandonPendingTurn(*stored);
    // A retried id may be among the abandoned turns. Left there, checkEarlierTurns could take this
    // very turn for an earlier one still running and switch the live stream off.
    m_pendingTurns->forgetAbandonedTurn(clientTurnId, dealId());
    m_pendingTurns->savePendingTurn(turn);
    recorded = turn;

    const bool live = co_await checkEarlierTurns(sessionId, token, cancel);
    if (!self || m_turnGeneration != generation)
        co_return;
    // The stream is opened before the question is posted, so that the first progress of the answer
    // is not missed.
    if (live) {
        co_await openAnswerStream(sessionId, token, generation, cancel);
        if (!self || m_turnGeneration != generation)
            co_return;
    } else {
        stopStream();
        setProgressMessage(kLiveOff);
    }

    // Set before the request, not after its success: once the post is on its way the server may
    // have the question, and stopTurn must then abandon the record, not clear it.
    setTurnRequestSent(true);
    std::optional<AgentRuntimeSyncResponse> answer;
    try {
        const Endpoint endpoint = Endpoint::conversationMessageSync(dealId(), sessionId);
        SubmitMessagePayload payload;
        payload.message = text;
        payload.clientTurnId = clientTurnId;
        // None when the user made no choice; an explicit on or off is sent as such.
        payload.webToolsEnabled = m_webChoice;
        RequestOptions options;
        options.timeout = m_timing.submitTimeout;
        answer = co_await api->send<AgentRuntimeSyncResponse>(endpoint, HTTPMethod::post, payload, token, options,
                                                              cancel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        co_await failTurn(failure, true, generation, text, clientTurnId, idWentOutBefore, recorded);
        co_return;
    }
    // An answer that comes after a stop is dropped; stopTurn has already dealt with the record and
    // the rows.
    if (m_turnGeneration != generation)
        co_return;
    // The answer goes in before settleTurn, which removes an answer row that is not final.
    applyFinalAnswer(answer->response, answer->citations.value_or(QList<AgentRuntimeCitation>()),
                     answer->searchSuggestions.value_or(QList<QString>()));
    // Cleared before settling, so the settled callback no longer finds this turn pending.
    m_pendingTurns->clearPendingTurn(turn);
    settleTurn();
}

// Turns a failure into its notice and decides what becomes of the record. `sent` tells whether the
// post had started. A failure of an outdated turn, such as the cancel caused by stopTurn, is
// ignored.
QCoro::Task<void> ConversationModel::failTurn(std::exception_ptr error, bool sent, qint64 generation, QString text,
                                              QString clientTurnId, bool idWentOutBefore,
                                              std::optional<PendingTurn> recorded)
{
    if (m_turnGeneration != generation)
        co_return;
    QPointer<ConversationModel> self(this);
    // The stream has already delivered the result, so a failing post changes nothing for the user
    // and the turn ends as a success.
    if (m_turnResultReceived) {
        qCInfo(lcConversation).noquote() << "Sync POST failed after TURN_RESULT:" << failureLogText(error);
        if (recorded)
            m_pendingTurns->clearPendingTurn(*recorded);
        settleTurn();
        co_return;
    }
    qCCritical(lcConversation).noquote() << "Turn failed:" << failureLogText(error);
    const TurnFailure failure = turnFailureMessage(error, sent);
    // A refused first attempt leaves nothing running, so its record is cleared. If the id went out
    // in an earlier attempt, that one may still be at work, so the record moves to the abandoned
    // turns.
    const auto dropRecord = [&] {
        if (!recorded)
            return;
        if (idWentOutBefore)
            m_pendingTurns->abandonPendingTurn(*recorded);
        else
            m_pendingTurns->clearPendingTurn(*recorded);
    };
    switch (failure.kind) {
    case TurnFailure::Kind::creditLimit:
        dropRecord();
        setCreditLimit(failure.notice);
        settleTurn();
        break;
    case TurnFailure::Kind::rejected:
        dropRecord();
        setErrorMessage(failure.message);
        if (failure.canRetry) {
            setRetryText(text);
            setRetryClientTurnId(clientTurnId);
            // Passes on the earlier state: a post that was refused does not itself count as having
            // gone out.
            setRetryIdWentOut(idWentOutBefore);
        } else {
            setRetryText(std::nullopt);
            setRetryClientTurnId(std::nullopt);
            setRetryIdWentOut(false);
        }
        settleTurn();
        break;
    // The question may or may not have reached the server, so the turn is not settled here;
    // recovery takes it over and no retry is offered yet.
    case TurnFailure::Kind::unconfirmed: {
        if (!recorded) {
            // Only the submit leaves an outcome open, and it always follows the record.
            settleTurn();
            break;
        }
        stopStream();
        startRecovery(*recorded, text, failure.fallback, kConnectionLost);
        // A copy of the handle, because stopTurn empties the member while this waits.
        const TaskHandle recovery = m_work->recoveryTask;
        co_await recovery.completion();
        break;
    }
    // The record is left in the store, so resumePendingTurn can pick the turn up later if it is
    // still recent enough. The message is set first because the model may not survive
    // expireSession.
    case TurnFailure::Kind::unauthorized:
        setErrorMessage(kSessionExpired);
        expireSession();
        if (!self)
            co_return;
        settleTurn();
        break;
    }
}

void ConversationModel::stopTurn()
{
    if (!m_isSending)
        return;
    // Moved on before the cancels, so that the failures they cause are ignored by failTurn.
    nextTurnGeneration();
    m_work->turnTask.cancel();
    m_work->recoveryTask.cancel();
    m_work->recoveryTask = TaskHandle();
    if (const auto stored = m_pendingTurns->pendingTurn(dealId())) {
        // Once the question went out, or while it is being recovered, the server may still be
        // working on it: the turn is remembered as abandoned. Before that there is nothing to
        // follow up.
        if (m_turnRequestSent || m_isRecovering)
            m_pendingTurns->abandonPendingTurn(*stored);
        else
            m_pendingTurns->clearPendingTurn(*stored);
    }
    // Marks a partial answer as stopped so that it stays; this must happen before settleTurn,
    // which removes unfinished rows without the mark. The row is changed in place, so both signals
    // are sent by hand.
    const int row = answerRow();
    if (row >= 0 && !m_messages[row].isFinal) {
        m_messages[row].wasStopped = true;
        Q_EMIT messageChanged(row);
        Q_EMIT messagesChanged();
    }
    setTurnWasStopped(true);
    settleTurn();
}

// The common end of a turn, whether answered, failed or stopped. It does not touch the store;
// callers decide about the record first.
void ConversationModel::settleTurn()
{
    nextTurnGeneration();
    // The settings are read again after a question that went out, if the user made a web choice or
    // the availability is still unknown. This reads m_sessionId and m_turnRequestSent, which stay
    // set after the turn.
    if ((m_webChoice || !m_webAvailable) && m_sessionId && m_turnRequestSent)
        loadConversationSettings();
    const int row = answerRow();
    // An answer neither final nor stopped is a leftover of a failed turn and is taken out.
    if (row >= 0 && !m_messages[row].isFinal && !m_messages[row].wasStopped) {
        QList<ChatMessage> kept = m_messages;
        kept.removeAt(row);
        setMessages(std::move(kept));
    }
    setIsSending(false);
    setIsRecovering(false);
    setTurnStartedAt(std::nullopt);
    setProgressMessage(std::nullopt);
    m_turnAssistantID.reset();
    // Dropped, not cancelled: settleTurn is often called from inside this very task.
    m_work->turnTask = TaskHandle();
    stopStream();
    // Called last, so the receiver finds the model idle and can send again.
    if (m_onTurnSettled)
        m_onTurnSettled();
}

void ConversationModel::setWebEnabled(bool value)
{
    // Compares an optional: only a known false blocks the switch, while an unknown availability
    // lets the user choose ahead of the first settings reply.
    if (m_isSending || m_webAvailable == false || value == m_webEnabled)
        return;
    setWebNote(std::nullopt);
    // Kept apart from the shown value: the choice goes out with the next question and outweighs
    // what the settings reply says.
    setWebChoice(value);
    setWebEnabledValue(value);
}

// Each call replaces the read before it, by counter and by cancel. The session id is copied, since
// the member may change before the reply arrives.
void ConversationModel::loadConversationSettings()
{
    if (!m_sessionId)
        return;
    const qint64 generation = nextWebGeneration();
    m_work->webTask.cancel();
    const TaskHandle task = TaskHandle::prepare();
    m_work->webTask = task;
    QPointer<ConversationModel> self(this);
    const QString sessionId = *m_sessionId;
    task.start([self, sessionId, generation](CancellationToken cancel) -> QCoro::Task<void> {
        if (!self)
            return noWork();
        return self->readConversationSettings(sessionId, generation, std::move(cancel));
    });
}

QCoro::Task<void> ConversationModel::readConversationSettings(QString sessionId, qint64 generation,
                                                              CancellationToken cancel)
{
    QPointer<ConversationModel> self(this);
    const std::shared_ptr<APIClient> api = m_apiClient;
    std::optional<ConversationSettings> settings;
    std::exception_ptr failure;
    try {
        const Endpoint endpoint = Endpoint::conversationSettings(sessionId);
        settings = co_await get<ConversationSettings>(endpoint, cancel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!isCancellation(failure, cancel))
            qCInfo(lcConversation).noquote() << "Conversation settings not read:" << failureLogText(failure);
        // A failed read leaves the web state as it was and shows no error; the settings are not
        // needed for sending.
        co_return;
    }
    if (m_webGeneration != generation)
        co_return;
    setWebAvailable(settings->webToolsAvailable);
    if (settings->webToolsAvailable) {
        // The server's value fills in only where the user has not chosen.
        if (!m_webChoice)
            setWebEnabledValue(settings->webToolsEnabled);
    } else {
        // The note appears only if the user had switched web tools on; with the choice off or
        // never made, they go off silently.
        if (m_webChoice == true)
            setWebNote(kWebUnavailable);
        setWebChoice(std::nullopt);
        setWebEnabledValue(false);
    }
}

// ---- observed writers ----

void ConversationModel::updateTitle()
{
    // Derived from the transcript, so each change of m_messages that can alter the first question
    // has to come through here.
    assignObserved(this, m_firstQuestionTitle, titleOf(m_messages), &ConversationModel::firstQuestionTitleChanged);
}

void ConversationModel::setMessages(QList<ChatMessage> messages)
{
    if (assignObserved(this, m_messages, std::move(messages), &ConversationModel::messagesChanged))
        updateTitle();
}

void ConversationModel::appendMessage(ChatMessage message)
{
    // Does not go through setMessages, so it sends the signal and refreshes the title itself.
    m_messages.append(std::move(message));
    Q_EMIT messagesChanged();
    updateTitle();
}

// Observed members are written through these setters, so that no change misses its signal. The
// bookkeeping of a turn, such as m_turnAssistantID, is assigned directly.
void ConversationModel::setSessionId(std::optional<QString> v)
{
    assignObserved(this, m_sessionId, std::move(v), &ConversationModel::sessionIdChanged);
}
void ConversationModel::setIsLoadingHistory(bool v)
{
    assignObserved(this, m_isLoadingHistory, v, &ConversationModel::isLoadingHistoryChanged);
}
void ConversationModel::setIsSending(bool v)
{
    assignObserved(this, m_isSending, v, &ConversationModel::isSendingChanged);
}
void ConversationModel::setProgressMessage(std::optional<QString> v)
{
    assignObserved(this, m_progressMessage, std::move(v), &ConversationModel::progressMessageChanged);
}
void ConversationModel::setTurnStartedAt(std::optional<QDateTime> v)
{
    assignObserved(this, m_turnStartedAt, std::move(v), &ConversationModel::turnStartedAtChanged);
}
void ConversationModel::setErrorMessage(std::optional<QString> v)
{
    assignObserved(this, m_errorMessage, std::move(v), &ConversationModel::errorMessageChanged);
}
void ConversationModel::setIsRecovering(bool v)
{
    assignObserved(this, m_isRecovering, v, &ConversationModel::isRecoveringChanged);
}
void ConversationModel::setRetryText(std::optional<QString> v)
{
    assignObserved(this, m_retryText, std::move(v), &ConversationModel::retryTextChanged);
}
void ConversationModel::setCreditLimit(std::optional<CreditLimitNotice> v)
{
    assignObserved(this, m_creditLimit, std::move(v), &ConversationModel::creditLimitChanged);
}
void ConversationModel::setTurnWasStopped(bool v)
{
    assignObserved(this, m_turnWasStopped, v, &ConversationModel::turnWasStoppedChanged);
}
void ConversationModel::setWebEnabledValue(bool v)
{
    assignObserved(this, m_webEnabled, v, &ConversationModel::webEnabledChanged);
}
void ConversationModel::setWebAvailable(std::optional<bool> v)
{
    assignObserved(this, m_webAvailable, v, &ConversationModel::webAvailableChanged);
}
void ConversationModel::setWebNote(std::optional<QString> v)
{
    assignObserved(this, m_webNote, std::move(v), &ConversationModel::webNoteChanged);
}
void ConversationModel::setWebChoice(std::optional<bool> v)
{
    assignObserved(this, m_webChoice, v, &ConversationModel::webChoiceChanged);
}
void ConversationModel::setCanReloadAnswer(bool v)
{
    assignObserved(this, m_canReloadAnswer, v, &ConversationModel::canReloadAnswerChanged);
}
void ConversationModel::setRetryClientTurnId(std::optional<QString> v)
{
    assignObserved(this, m_retryClientTurnId, std::move(v), &ConversationModel::retryClientTurnIdChanged);
}
void ConversationModel::setRetryIdWentOut(bool v)
{
    assignObserved(this, m_retryIdWentOut, v, &ConversationModel::retryIdWentOutChanged);
}
void ConversationModel::setUncheckedTurn(std::optional<PendingTurn> v)
{
    assignObserved(this, m_uncheckedTurn, std::move(v), &ConversationModel::uncheckedTurnChanged);
}
void ConversationModel::setUncheckedQuestion(std::optional<QString> v)
{
    assignObserved(this, m_uncheckedQuestion, std::move(v), &ConversationModel::uncheckedQuestionChanged);
}
void ConversationModel::setTurnRequestSent(bool v)
{
    assignObserved(this, m_turnRequestSent, v, &ConversationModel::turnRequestSentChanged);
}
void ConversationModel::setStreamConnected(bool v)
{
    assignObserved(this, m_streamConnected, v, &ConversationModel::streamConnectedChanged);
}
void ConversationModel::setHasLoadedHistory(bool v)
{
    assignObserved(this, m_hasLoadedHistory, v, &ConversationModel::hasLoadedHistoryChanged);
}
// Returns the new number for the caller to capture; work holding an older one is outdated from
// this moment. The two counters below work alike, and each counts independently of the others.
qint64 ConversationModel::nextSelectionGeneration()
{
    ++m_selectionGeneration;
    Q_EMIT selectionGenerationChanged();
    return m_selectionGeneration;
}
qint64 ConversationModel::nextTurnGeneration()
{
    ++m_turnGeneration;
    Q_EMIT turnGenerationChanged();
    return m_turnGeneration;
}
qint64 ConversationModel::nextWebGeneration()
{
    ++m_webGeneration;
    Q_EMIT webGenerationChanged();
    return m_webGeneration;
}

} // namespace mvk
