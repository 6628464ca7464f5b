#pragma once
// The model behind one deal's conversation pane: the transcript of the open conversation,
// the question in flight with its status line, the notices after a failed or unconfirmed
// question with their follow-up action, the web-search toggle and the composer's draft.
//
// A question's road: the draft becomes a "user-…" entry; the conversation is created on the
// server when there is none; the question is recorded in the pending-turn store; the live
// event stream is opened (stream token, at most 5 s wait for CONNECTED) unless an earlier
// question of the conversation may still run; then the question is submitted with a POST
// that waits up to 320 s. Stream events move the status line and write the answer; the
// POST's answer is the final one. A POST that fails after the question may have reached the
// server leaves the outcome open: recovery polls the latest-turn status (every 5 s, for at
// most 1200 s after the question started) and loads the answer or leaves a notice. A lost
// stream by itself only writes a log line.
//
// One instance per deal, created by the root model and kept for the signed-in session.
// Main thread only. Every observed value notifies only when it really changes; an answer
// that streams in changes one entry in place (messageChanged with its row, then
// messagesChanged), never copying or comparing the whole transcript.
#include "MarviskKit/Async/Clock.h"
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Async/MonotonicClock.h"
#include "MarviskKit/Async/Sleep.h"
#include "MarviskMac/Conversation/ChatMessage.h"
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Conversation/PendingTurnStore.h"
#include "MarviskMac/Conversation/TurnFailure.h"
#include "MarviskKit/Transport/Endpoint.h"
#include "MarviskMac/Shell/ConversationModelBase.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class SSEClient;
struct ConversationDetail;
struct ConversationTurn;
struct HTTPRequest;

// What time and pauses a conversation model runs on; tests inject a manual clock.
struct ConversationTiming
{
    std::chrono::milliseconds recoveryPollInterval{5000};
    double recoveryWindow = 1200; // seconds
    std::chrono::milliseconds connectWait{5000};
    std::chrono::milliseconds connectCheck{50};
    // The submit's transfer time-out: how long a POST that never answers may hang.
    std::chrono::milliseconds submitTimeout{320'000};
    Clock clock = systemClock(); // wall time: ages from a turn's startedAt
    MonotonicClock monotonicClock = systemMonotonicClock();
    SleepFunction sleep = systemSleep(); // pauses on the monotonic clock
};

class ConversationModel : public ConversationModelBase
{
    Q_OBJECT
public:
    // The action offered beside the error banner: "Try again", "Load the answer",
    // "Check again", or no button.
    enum class FollowUpAction { retry, loadAnswer, checkAgain, none };

    using Timing = ConversationTiming;

    // `pendingTurns` is the root model's store and must outlive the model.
    ConversationModel(QString dealId, std::shared_ptr<APIClient> apiClient, std::shared_ptr<SSEClient> sseClient,
                      AuthModel *auth, PendingTurnStore *pendingTurns, Timing timing = {}, QObject *parent = nullptr);
    ~ConversationModel() override;

    // ---- observed values ----
    const QList<ChatMessage> &messages() const { return m_messages; }
    std::optional<QString> sessionId() const override { return m_sessionId; }
    bool isLoadingHistory() const { return m_isLoadingHistory; }
    bool isSending() const override { return m_isSending; }
    const std::optional<QString> &progressMessage() const { return m_progressMessage; }
    const std::optional<QDateTime> &turnStartedAt() const { return m_turnStartedAt; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isRecovering() const { return m_isRecovering; }
    const std::optional<QString> &retryText() const { return m_retryText; }
    const std::optional<CreditLimitNotice> &creditLimit() const { return m_creditLimit; }
    bool turnWasStopped() const { return m_turnWasStopped; }
    bool webEnabled() const { return m_webEnabled; }
    const std::optional<bool> &webAvailable() const { return m_webAvailable; }
    const std::optional<QString> &webNote() const { return m_webNote; }
    const std::optional<bool> &webChoice() const { return m_webChoice; }
    bool canReloadAnswer() const { return m_canReloadAnswer; }
    const std::optional<QString> &retryClientTurnId() const { return m_retryClientTurnId; }
    bool retryIdWentOut() const { return m_retryIdWentOut; }
    const std::optional<PendingTurn> &uncheckedTurn() const { return m_uncheckedTurn; }
    const std::optional<QString> &uncheckedQuestion() const { return m_uncheckedQuestion; }
    bool turnRequestSent() const { return m_turnRequestSent; }
    bool streamConnected() const { return m_streamConnected; }
    qint64 focusRequest() const { return m_focusRequest; }
    const QString &draft() const { return m_draft; }
    void setDraft(QString draft);
    bool hasLoadedHistory() const override { return m_hasLoadedHistory; }
    qint64 selectionGeneration() const { return m_selectionGeneration; }
    qint64 turnGeneration() const { return m_turnGeneration; }
    qint64 webGeneration() const { return m_webGeneration; }
    const Timing &timing() const { return m_timing; }

    // ---- derived ----
    // The first question's words joined by single spaces ("Untitled conversation" when it is
    // blank); none without a question. Notifies through firstQuestionTitleChanged.
    std::optional<QString> firstQuestionTitle() const override { return m_firstQuestionTitle; }
    bool canSend() const;
    bool showsEmptyState() const;
    FollowUpAction followUpAction() const;

    // ---- operations ----
    // Restores the deal's last conversation once (the pane's first appearance). `token`
    // belongs to the caller (the pane cancels it when it goes); a cancelled restore is tried
    // again next time.
    QCoro::Task<void> restoreLastConversation(CancellationToken token = {});
    QCoro::Task<void> openConversation(QString sessionId) override;
    void startNewConversation() override;
    QCoro::Task<void> sendDraft();
    QCoro::Task<void> retryTurn();
    void stopTurn();
    void setWebEnabled(bool value);
    // "Load the answer" and "Check again".
    QCoro::Task<void> reloadAnswer();
    QCoro::Task<void> checkUncheckedTurn();
    // A suggested question tapped in the empty state.
    void useSuggestion(const QString &text);
    void requestComposerFocus() override;
    // Stops everything the model does (the end of the session); the transcript and flags
    // stay, late results are dropped.
    void cancelConversationWork();
    void resetForSessionEnd() override { cancelConversationWork(); }
    void setOnTurnSettled(std::function<void()> handler) override { m_onTurnSettled = std::move(handler); }

    // One line of the event stream as its reader delivers it; ignored unless a question is
    // in flight and not under recovery. The reader's entry (public for the benchmark).
    void handleStreamEvent(const QString &line);

    // ---- pure helpers, public for their tests ----
    static QList<ChatMessage> historyTranscript(const ConversationDetail &detail);
    static QList<ChatMessage> historyMessages(const ConversationTurn &turn);
    static std::optional<QString> titleOf(const QList<ChatMessage> &messages);
    static bool historyAnswersQuestion(const QString &question, const QList<ChatMessage> &loaded,
                                       const QList<ChatMessage> &previous);
    static bool isConversationGone(const std::exception_ptr &failure);
    // "user-"/"assistant-" + upper-case UUID; "mac-" + lower-case UUID.
    static QString newMessageId(const QString &prefix);
    static QString newClientTurnId();

Q_SIGNALS:
    // sessionIdChanged, hasLoadedHistoryChanged, isSendingChanged and
    // firstQuestionTitleChanged come from ConversationModelBase.
    void messagesChanged();
    // One entry changed in place (streamed text, the final answer); messagesChanged follows.
    void messageChanged(int row);
    void isLoadingHistoryChanged();
    void progressMessageChanged();
    void turnStartedAtChanged();
    void errorMessageChanged();
    void isRecoveringChanged();
    void retryTextChanged();
    void creditLimitChanged();
    void turnWasStoppedChanged();
    void webEnabledChanged();
    void webAvailableChanged();
    void webNoteChanged();
    void webChoiceChanged();
    void canReloadAnswerChanged();
    void retryClientTurnIdChanged();
    void retryIdWentOutChanged();
    void uncheckedTurnChanged();
    void uncheckedQuestionChanged();
    void turnRequestSentChanged();
    void streamConnectedChanged();
    void focusRequestChanged();
    void draftChanged();
    void selectionGenerationChanged();
    void turnGenerationChanged();
    void webGenerationChanged();

private:
    struct Work;
    enum class RecoveryOutcomeKind;
    struct RecoveryOutcome;

    // The signed-in session's bearer token; throws the unauthorised noToken without one.
    QString bearerToken() const;
    // A GET with the bearer token and the default time-out, decoded as T. Reads the model
    // only before its first suspension.
    template <typename T> QCoro::Task<T> get(Endpoint endpoint, CancellationToken cancel);

    // History.
    QCoro::Task<void> restoreBody(CancellationToken load);
    QCoro::Task<void> openBody(QString sessionId, CancellationToken load);
    void resumePendingTurn();
    void finishHistoryLoad(qint64 generation);
    CancellationToken beginHistoryLoad();
    void endHistoryLoad(const CancellationToken &load);

    // Sending.
    QCoro::Task<void> runTurn(QString text, std::optional<QString> clientTurnId, bool alreadySent);
    QCoro::Task<void> sendTurn(QString text, QString clientTurnId, qint64 generation, CancellationToken cancel);
    QCoro::Task<QString> ensureConversation(QString token, CancellationToken cancel);
    QCoro::Task<bool> checkEarlierTurns(QString sessionId, QString token, CancellationToken cancel);
    QCoro::Task<void> failTurn(std::exception_ptr error, bool sent, qint64 generation, QString text,
                               QString clientTurnId, bool idWentOutBefore, std::optional<PendingTurn> recorded);
    void settleTurn();
    void loadConversationSettings();
    QCoro::Task<void> readConversationSettings(QString sessionId, qint64 generation, CancellationToken cancel);
    void resetWebState();
    void clearTurnNotices();
    void expireSession();

    // Stream.
    QCoro::Task<void> openAnswerStream(QString sessionId, QString token, qint64 generation, CancellationToken cancel);
    static QCoro::Task<void> followAnswerStream(QPointer<ConversationModel> self, std::shared_ptr<SSEClient> sse,
                                                std::shared_ptr<HTTPRequest> request, CancellationToken cancel);
    void applyFinalAnswer(const QString &text, const QList<AgentRuntimeCitation> &citations,
                          const QList<QString> &searchSuggestions);
    void appendAnswerText(const QString &piece);
    void setAnswerText(const QString &text);
    void stopStream();
    int answerRow() const;

    // Recovery.
    void startRecovery(const PendingTurn &turn, std::optional<QString> question, std::optional<QString> fallback,
                       const QString &progress);
    QCoro::Task<void> recoverTurn(PendingTurn turn, qint64 generation, std::optional<QString> question,
                                  std::optional<QString> fallback, CancellationToken cancel);
    QCoro::Task<RecoveryOutcome> pollLatestTurn(PendingTurn turn, CancellationToken cancel);
    QCoro::Task<void> checkTurnStatus(PendingTurn turn, RecoveryOutcome outcome, std::optional<QString> question,
                                      std::optional<QString> fallback, CancellationToken cancel);
    QCoro::Task<void> loadFinishedAnswer(PendingTurn turn, bool completedWithoutResult,
                                         std::optional<QString> question, CancellationToken cancel);
    QCoro::Task<void> checkUncheckedBody(PendingTurn turn, std::optional<QString> question, qint64 generation,
                                         CancellationToken load);

    // Writers of the observed values.
    void setMessages(QList<ChatMessage> messages);
    void appendMessage(ChatMessage message);
    void updateTitle();
    void setSessionId(std::optional<QString> v);
    void setIsLoadingHistory(bool v);
    void setIsSending(bool v);
    void setProgressMessage(std::optional<QString> v);
    void setTurnStartedAt(std::optional<QDateTime> v);
    void setErrorMessage(std::optional<QString> v);
    void setIsRecovering(bool v);
    void setRetryText(std::optional<QString> v);
    void setCreditLimit(std::optional<CreditLimitNotice> v);
    void setTurnWasStopped(bool v);
    void setWebEnabledValue(bool v);
    void setWebAvailable(std::optional<bool> v);
    void setWebNote(std::optional<QString> v);
    void setWebChoice(std::optional<bool> v);
    void setCanReloadAnswer(bool v);
    void setRetryClientTurnId(std::optional<QString> v);
    void setRetryIdWentOut(bool v);
    void setUncheckedTurn(std::optional<PendingTurn> v);
    void setUncheckedQuestion(std::optional<QString> v);
    void setTurnRequestSent(bool v);
    void setStreamConnected(bool v);
    void setHasLoadedHistory(bool v);
    qint64 nextSelectionGeneration();
    qint64 nextTurnGeneration();
    qint64 nextWebGeneration();

    std::shared_ptr<APIClient> m_apiClient;
    std::shared_ptr<SSEClient> m_sseClient;
    QPointer<AuthModel> m_auth;
    PendingTurnStore *m_pendingTurns;
    Timing m_timing;
    std::function<void()> m_onTurnSettled;
    std::unique_ptr<Work> m_work;

    QList<ChatMessage> m_messages;
    std::optional<QString> m_sessionId;
    bool m_isLoadingHistory = false;
    bool m_isSending = false;
    std::optional<QString> m_progressMessage;
    std::optional<QDateTime> m_turnStartedAt;
    std::optional<QString> m_errorMessage;
    bool m_isRecovering = false;
    std::optional<QString> m_retryText;
    std::optional<CreditLimitNotice> m_creditLimit;
    bool m_turnWasStopped = false;
    bool m_webEnabled = false;
    std::optional<bool> m_webAvailable;
    std::optional<QString> m_webNote;
    std::optional<bool> m_webChoice;
    bool m_canReloadAnswer = false;
    std::optional<QString> m_retryClientTurnId;
    bool m_retryIdWentOut = false;
    std::optional<PendingTurn> m_uncheckedTurn;
    std::optional<QString> m_uncheckedQuestion;
    bool m_turnRequestSent = false;
    qint64 m_focusRequest = 0;
    QString m_draft;
    bool m_hasLoadedHistory = false;
    qint64 m_selectionGeneration = 0;
    qint64 m_turnGeneration = 0;
    qint64 m_webGeneration = 0;
    bool m_streamConnected = false;
    std::optional<QString> m_turnAssistantID;
    bool m_turnResultReceived = false;
    bool m_turnActivityNamed = false;
    std::optional<QString> m_firstQuestionTitle;
};

} // namespace mvk
