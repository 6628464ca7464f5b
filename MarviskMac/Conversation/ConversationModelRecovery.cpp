// ConversationModel: following a question whose outcome is open through the latest-turn
// status, settling it from what the workspace reports, and the banner's follow-up actions.
#include "MarviskMac/Conversation/ConversationModel.h"

#include "MarviskKit/Records/ConversationDetail.h"
#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Conversation/ConversationModelWork.h"
#include "MarviskMac/Conversation/ConversationTexts.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/LoadErrors.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcConversation)

namespace mvk {

using namespace conversationText;

namespace {
// An empty coroutine for a model that is already gone: the task body must return a QCoro::Task
// even when there is nothing to follow.
QCoro::Task<void> noRecovery()
{
    co_return;
}
} // namespace

// Ties the recovery to the turn generation of this moment, so its outcome is dropped once another
// turn or a stop has moved the generation on. An earlier recovery is cancelled first, so two polls
// don't report on the same model.
void ConversationModel::startRecovery(const PendingTurn &turn, std::optional<QString> question,
                                      std::optional<QString> fallback, const QString &progress)
{
    setIsRecovering(true);
    setProgressMessage(progress);
    m_work->recoveryTask.cancel();
    const qint64 generation = m_turnGeneration;
    // The handle is stored in m_work before the task starts, so a cancel that comes while the body
    // is already running finds this task and not the previous one.
    const TaskHandle task = TaskHandle::prepare();
    m_work->recoveryTask = task;
    QPointer<ConversationModel> self(this);
    // The lambda is no coroutine itself: it hands its captures to recoverTurn, whose by-value
    // parameters live in that coroutine's own frame. Turning them into references would leave them
    // dangling after the first suspension.
    task.start([self, turn, generation, question, fallback](CancellationToken cancel) -> QCoro::Task<void> {
        if (!self)
            return noRecovery();
        return self->recoverTurn(turn, generation, question, fallback, std::move(cancel));
    });
}

QCoro::Task<void> ConversationModel::recoverTurn(PendingTurn turn, qint64 generation, std::optional<QString> question,
                                                 std::optional<QString> fallback, CancellationToken cancel)
{
    QPointer<ConversationModel> self(this);
    const RecoveryOutcome outcome = co_await pollLatestTurn(turn, cancel);
    // The model may have been deleted during the poll, so self is tested before any member is
    // read. With a changed generation the outcome belongs to an earlier turn and must touch
    // neither the notices nor the pending-turn store.
    if (!self || m_turnGeneration != generation)
        co_return;
    co_await checkTurnStatus(turn, outcome, question, fallback, cancel);
}

// Polls until the outcome is known, the window closes or the poll is cancelled, and returns the
// result without writing an observed value or the store; checkTurnStatus does that. The timing is
// copied because the loop uses it across suspensions that the model may not survive.
QCoro::Task<ConversationModel::RecoveryOutcome> ConversationModel::pollLatestTurn(PendingTurn turn,
                                                                                   CancellationToken cancel)
{
    using K = RecoveryOutcomeKind;
    QPointer<ConversationModel> self(this);
    const std::shared_ptr<APIClient> api = m_apiClient;
    const Timing timing = m_timing;
    // Age counts from the turn's start on the wall clock; the monotonic deadline also ends a
    // recovery whose start lies in the future (a moved clock, a corrupt record).
    const auto window = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(timing.recoveryWindow));
    const auto deadline = timing.monotonicClock() + window;
    // Both counters demand repeated reports before a bad ending is believed. "completed" without
    // an answer must come three times, with no running or unknown between; with 5 s pauses that
    // gives a late answer about 10 s to appear. Completed, unknown, completed leaves completedRuns
    // at 1. A failed read changes neither counter.
    int completedRuns = 0;
    int unknownSeen = 0;
    for (;;) {
        if (cancel.isCancelled() || !self)
            co_return RecoveryOutcome{K::cancelled};
        const QDateTime now = timing.clock();
        // Tested before the request, so a turn already past the window, or one without a valid
        // start, ends as timedOut without asking the server. With a window of 1200 s, a turn that
        // started 900 s ago is followed for about 300 s more.
        const bool tooOld = !turn.startedAt.isValid() ||
                            double(turn.startedAt.msecsTo(now)) / 1000.0 >= timing.recoveryWindow;
        if (tooOld || timing.monotonicClock() >= deadline)
            co_return RecoveryOutcome{K::timedOut};

        std::optional<LatestTurnStatus> status;
        std::exception_ptr failure;
        try {
            const Endpoint endpoint = Endpoint::conversationLatestTurn(turn.dealId, turn.sessionId, turn.clientTurnId);
            status = co_await get<LatestTurnStatus>(endpoint, cancel);
        } catch (...) {
            // The exception is kept and sorted out below. When status is empty, failure is
            // therefore set, and the else branches can rely on it.
            failure = std::current_exception();
        }
        if (!self)
            co_return RecoveryOutcome{K::cancelled};
        if (status) {
            const DispatchPhase phase = status->dispatchPhase();
            switch (phase.kind) {
            case DispatchPhase::Kind::answered:
                co_return RecoveryOutcome{K::answered};
            case DispatchPhase::Kind::running:
                completedRuns = 0;
                unknownSeen = 0;
                break;
            case DispatchPhase::Kind::completed:
                if (++completedRuns >= 3)
                    co_return RecoveryOutcome{K::completedWithoutResult};
                unknownSeen = 0;
                break;
            case DispatchPhase::Kind::unknown:
                // A second unknown in a row means that the workspace has no record of the
                // question. One alone may be a question that has not been registered yet; a
                // running or completed report between the two starts the count again.
                if (unknownSeen > 0)
                    co_return RecoveryOutcome{K::noRecord};
                completedRuns = 0;
                unknownSeen = 1;
                break;
            case DispatchPhase::Kind::failed:
                co_return RecoveryOutcome{K::failed, phase.message, phase.retryable};
            }
        } else if (isUnauthorized(failure)) {
            co_return RecoveryOutcome{K::sessionExpired};
        } else if (isCancellation(failure, cancel)) {
            co_return RecoveryOutcome{K::cancelled};
        } else if (isConversationGone(failure)) {
            co_return RecoveryOutcome{K::conversationGone};
        } else {
            // Any other failure, such as a lost connection, says nothing about the question
            // itself, so it is logged and the poll goes on until the window closes.
            qCInfo(lcConversation).noquote() << "Turn status read failed:" << failureLogText(failure);
        }
        try {
            co_await timing.sleep(timing.recoveryPollInterval, cancel);
        } catch (const CancellationError &) {
        }
    }
}

// Turns the outcome into notices and settles the turn. The stored record is cleared when the
// outcome is known, abandoned when it stays open (noRecord, timedOut), and left alone when the
// session expired or the poll was cancelled.
QCoro::Task<void> ConversationModel::checkTurnStatus(PendingTurn turn, RecoveryOutcome outcome,
                                                     std::optional<QString> question, std::optional<QString> fallback,
                                                     CancellationToken cancel)
{
    using K = RecoveryOutcomeKind;
    QPointer<ConversationModel> self(this);
    switch (outcome.kind) {
    case K::failed:
        m_pendingTurns->clearPendingTurn(turn);
        setErrorMessage(outcome.message.value_or(kCouldNotFinish));
        // A retry needs the question's text. It is missing when the recovery was started without
        // one, and then the message stands without a retry.
        setRetryText(outcome.retryable ? question : std::nullopt);
        settleTurn();
        break;
    case K::answered:
    case K::completedWithoutResult:
        m_pendingTurns->clearPendingTurn(turn);
        co_await loadFinishedAnswer(turn, outcome.kind == K::completedWithoutResult, question, cancel);
        break;
    case K::noRecord:
        m_pendingTurns->abandonPendingTurn(turn);
        // The caller's fallback text wins; otherwise the wording depends on whether the question
        // is known. With a question, the retry keeps its client turn id, marked as already sent,
        // and no unchecked turn is set. Without one there is nothing to send again, so the turn
        // itself is kept for a later check.
        setErrorMessage(fallback ? *fallback : question ? kNoRecordOfQuestion : kNoRecordOfLastQuestion);
        setRetryText(question);
        setRetryClientTurnId(question ? std::optional(turn.clientTurnId) : std::nullopt);
        setRetryIdWentOut(question.has_value());
        setUncheckedTurn(question ? std::nullopt : std::optional(turn));
        settleTurn();
        break;
    case K::timedOut:
        m_pendingTurns->abandonPendingTurn(turn);
        setErrorMessage(kCouldNotConfirm);
        // The outcome is still open, so the turn and its question are kept for checkUncheckedTurn
        // to ask once more.
        setUncheckedTurn(turn);
        setUncheckedQuestion(question);
        settleTurn();
        break;
    case K::conversationGone:
        m_pendingTurns->clearPendingTurn(turn);
        setErrorMessage(kConversationGoneRecovery);
        settleTurn();
        break;
    case K::sessionExpired:
        setErrorMessage(kSessionExpired);
        expireSession();
        // Ending the session may delete this model, so self is tested before settleTurn touches a
        // member.
        if (!self)
            co_return;
        settleTurn();
        break;
    case K::cancelled:
        break;
    }
}

// Loads the conversation after the status said that the run is over. The caller has already
// cleared the stored record, so on failure the observed values set here are what a follow-up
// action has to go by.
QCoro::Task<void> ConversationModel::loadFinishedAnswer(PendingTurn turn, bool completedWithoutResult,
                                                        std::optional<QString> question, CancellationToken cancel)
{
    QPointer<ConversationModel> self(this);
    const qint64 g = m_turnGeneration;
    const std::shared_ptr<APIClient> api = m_apiClient;
    std::optional<ConversationDetail> detail;
    std::exception_ptr failure;
    try {
        const Endpoint endpoint = Endpoint::conversation(turn.dealId, turn.sessionId);
        detail = co_await get<ConversationDetail>(endpoint, cancel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_turnGeneration != g)
        co_return;
    if (!failure) {
        QList<ChatMessage> loaded = historyTranscript(*detail);
        // A run that completed without a result may have saved no answer. The loaded history then
        // replaces the transcript only if it answers the question; otherwise the transcript stays
        // and the question is offered again. Without a question there is nothing to compare, and
        // the history is shown as it is.
        if (completedWithoutResult && question) {
            if (historyAnswersQuestion(*question, loaded, m_messages)) {
                setMessages(std::move(loaded));
            } else {
                setErrorMessage(kNoAnswerSaved);
                setRetryText(question);
            }
        } else {
            setMessages(std::move(loaded));
        }
        settleTurn();
        co_return;
    }
    if (isUnauthorized(failure)) {
        expireSession();
        if (!self)
            co_return;
    } else if (completedWithoutResult) {
        setErrorMessage(kCouldNotConfirm);
        setUncheckedTurn(turn);
        setUncheckedQuestion(question);
    } else {
        setErrorMessage(kAnswerNotLoaded);
        setCanReloadAnswer(true);
    }
    settleTurn();
}

// Loads the open conversation again. On a failure the notices and m_canReloadAnswer stay as they
// are, so the action can be repeated; checkUncheckedBody also reads that flag to see whether the
// reload worked.
QCoro::Task<void> ConversationModel::reloadAnswer()
{
    if (!m_canReloadAnswer || m_isSending || m_isLoadingHistory || !m_sessionId)
        co_return;
    QPointer<ConversationModel> self(this);
    // A new generation makes results of earlier history loads stale, and lets this load notice
    // when another selection has overtaken it.
    const qint64 g = nextSelectionGeneration();
    setIsLoadingHistory(true);
    const CancellationToken load = beginHistoryLoad();
    const std::shared_ptr<APIClient> api = m_apiClient;
    std::optional<ConversationDetail> detail;
    std::exception_ptr failure;
    try {
        const Endpoint endpoint = Endpoint::conversation(dealId(), *m_sessionId);
        detail = co_await get<ConversationDetail>(endpoint, load);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    endHistoryLoad(load);
    if (!failure) {
        if (m_selectionGeneration == g) {
            setMessages(historyTranscript(*detail));
            clearTurnNotices();
        }
    } else if (!isCancellation(failure, load) && m_selectionGeneration == g && isUnauthorized(failure)) {
        expireSession();
        if (!self)
            co_return;
    }
    finishHistoryLoad(g);
}

QCoro::Task<void> ConversationModel::checkUncheckedTurn()
{
    if (!m_uncheckedTurn || m_isSending || m_isLoadingHistory)
        co_return;
    // Copies, because the members are reset while the check runs. The loading flag set below also
    // keeps a second check or a reload from starting meanwhile.
    const PendingTurn turn = *m_uncheckedTurn;
    const std::optional<QString> question = m_uncheckedQuestion;
    setIsLoadingHistory(true);
    const qint64 g = m_selectionGeneration;
    const CancellationToken load = beginHistoryLoad();
    co_await checkUncheckedBody(turn, question, g, load);
}

// Asks for the status once, without polling. A stale selection generation means that another
// conversation was chosen meanwhile: the result is dropped and the loading flag is left to the
// newer load.
QCoro::Task<void> ConversationModel::checkUncheckedBody(PendingTurn turn, std::optional<QString> q, qint64 g,
                                                        CancellationToken load)
{
    QPointer<ConversationModel> self(this);
    const std::shared_ptr<APIClient> api = m_apiClient;
    std::optional<LatestTurnStatus> status;
    std::exception_ptr failure;
    try {
        const Endpoint endpoint = Endpoint::conversationLatestTurn(turn.dealId, turn.sessionId, turn.clientTurnId);
        // Decoded as an optional, so an empty reply is no failure: the notice then stays and the
        // check can be repeated.
        status = co_await get<std::optional<LatestTurnStatus>>(endpoint, load);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        endHistoryLoad(load);
        bool gone = false;
        if (isUnauthorized(failure)) {
            expireSession();
            if (!self)
                co_return;
        } else {
            gone = isConversationGone(failure);
        }
        if (m_selectionGeneration == g) {
            setIsLoadingHistory(false);
            // Of the failures here, a conversation that is gone settles the matter, so the
            // abandoned turn is forgotten. After a passing failure the turn stays unchecked for
            // another try.
            if (gone) {
                m_pendingTurns->forgetAbandonedTurn(turn.clientTurnId, dealId());
                setUncheckedTurn(std::nullopt);
                setUncheckedQuestion(std::nullopt);
                setErrorMessage(kConversationGoneRecovery);
            }
        }
        co_return;
    }
    if (m_selectionGeneration != g) {
        endHistoryLoad(load);
        co_return;
    }
    // Must come before the switch: reloadAnswer returns at once while the loading flag is set, so
    // an answered turn would never be loaded.
    setIsLoadingHistory(false);
    if (!status) {
        endHistoryLoad(load);
        co_return;
    }
    const DispatchPhase phase = status->dispatchPhase();
    switch (phase.kind) {
    case DispatchPhase::Kind::answered:
        endHistoryLoad(load);
        m_pendingTurns->forgetAbandonedTurn(turn.clientTurnId, dealId());
        setUncheckedTurn(std::nullopt);
        setUncheckedQuestion(std::nullopt);
        // The error is emptied and the reload flag set before the call: reloadAnswer does nothing
        // without the flag, and the test after it takes flag still set with no error to mean that
        // the load failed without a message of its own.
        setErrorMessage(std::nullopt);
        setCanReloadAnswer(true);
        co_await reloadAnswer();
        if (!self)
            co_return;
        if (m_canReloadAnswer && !m_errorMessage)
            setErrorMessage(kAnswerNotLoaded);
        break;
    case DispatchPhase::Kind::running:
    case DispatchPhase::Kind::unknown:
        endHistoryLoad(load);
        break;
    case DispatchPhase::Kind::completed: {
        setIsLoadingHistory(true);
        std::optional<ConversationDetail> detail;
        try {
            const Endpoint endpoint = Endpoint::conversation(turn.dealId, turn.sessionId);
            detail = co_await get<ConversationDetail>(endpoint, load);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        endHistoryLoad(load);
        if (!failure) {
            if (m_selectionGeneration == g) {
                m_pendingTurns->forgetAbandonedTurn(turn.clientTurnId, dealId());
                std::optional<QString> question;
                // Taken from the transcript, before it is replaced: a last entry by the user is a
                // question still without an answer on screen. If the last entry is an answer, the
                // loaded history is shown without a comparison.
                if (!m_messages.isEmpty() && m_messages.last().role == ChatMessage::Role::user)
                    question = m_messages.last().text;
                // The old notices go first, so that the ones written below are not wiped with
                // them.
                clearTurnNotices();
                QList<ChatMessage> loaded = historyTranscript(*detail);
                if (question && !historyAnswersQuestion(*question, loaded, m_messages)) {
                    setErrorMessage(kNoAnswerSaved);
                    setRetryText(question);
                } else {
                    setMessages(std::move(loaded));
                }
            }
        } else if (!isCancellation(failure, load) && isUnauthorized(failure)) {
            expireSession();
            if (!self)
                co_return;
        }
        finishHistoryLoad(g);
        break;
    }
    case DispatchPhase::Kind::failed:
        endHistoryLoad(load);
        m_pendingTurns->forgetAbandonedTurn(turn.clientTurnId, dealId());
        setUncheckedTurn(std::nullopt);
        setUncheckedQuestion(std::nullopt);
        setErrorMessage(phase.message.value_or(kCouldNotFinish));
        // The retry is offered only while the failed question is still the last entry. If an
        // answer or a different question now stands at the end, the error appears without it.
        if (phase.retryable && q && !m_messages.isEmpty() && m_messages.last().role == ChatMessage::Role::user &&
            m_messages.last().text == *q)
            setRetryText(q);
        break;
    }
}

} // namespace mvk
