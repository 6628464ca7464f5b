/*
 * Holds the fixed wording as shared inline constants, so that the failure classification picks a
 * sentence by case; several of them stand in only when the server sent no message of its own.
 */
#pragma once
// Every sentence and status label the conversation engine shows, in one place. Labels end
// with the single ellipsis character.
#include <QString>

namespace mvk::conversationText {

// Status line.
inline const QString kConnecting = QStringLiteral("Connecting to the deal workspace…");
inline const QString kCheckingEvidence = QStringLiteral("Checking deal evidence…");
inline const QString kWriting = QStringLiteral("Writing answer…");
inline const QString kFinalizing = QStringLiteral("Finalizing answer…");
inline const QString kLiveUnavailable = QStringLiteral("Live updates unavailable. Waiting for the final answer…");
// Differs from kLiveUnavailable in its cause: here an earlier question is still finishing, and
// nothing is reported as broken.
inline const QString kLiveOff =
    QStringLiteral("Live updates are off while an earlier question finishes. Waiting for the answer…");
inline const QString kConnectionLost = QStringLiteral("Connection lost. Checking whether the answer finished…");
inline const QString kStillWorking = QStringLiteral("Still working on your last question…");

// Banner.
inline const QString kSessionExpired = QStringLiteral("Your session expired. Sign in again to continue.");
inline const QString kOpenFailed = QStringLiteral("Couldn't open that conversation. Check your connection and try again.");
inline const QString kStreamError = QStringLiteral("The assistant could not complete this turn.");
inline const QString kWebUnavailable = QStringLiteral("Web search is not available in this workspace.");

// Failure classification.
inline const QString kNoAccess = QStringLiteral("You don't have access to ask about this deal.");
// Used for status 404 even when the server sent its own text, and offered without a retry, because
// the sentence already points to a new conversation.
inline const QString kConversationGoneAsk =
    QStringLiteral("This conversation is no longer available. Start a new conversation to ask again.");
// Used for status 429, in place of any server text and with a retry.
inline const QString kBusy = QStringLiteral("The deal workspace is busy. Try again in a moment.");
// Fallback for 4xx statuses without a case of their own, such as 400 or 422, when the body holds
// no server message.
inline const QString kNotAccepted = QStringLiteral("The deal workspace did not accept that question.");
// Claims that the request never arrived, so it is used only for the transport codes that
// isUnreachedError accepts.
inline const QString kUnreachable = QStringLiteral("Couldn't reach the deal workspace. Check your connection and try again.");
// The generic text for status 408. It must not say that the question failed, since the work may
// still complete.
inline const QString kTakingLonger =
    QStringLiteral("That question is taking longer than expected. It may still finish in the workspace.");
// The generic text for everything except status 408, a null error included.
inline const QString kNoAnswer = QStringLiteral("Couldn't get an answer. Check your connection and try again.");

// Recovery.
inline const QString kCouldNotFinish = QStringLiteral("The deal team could not finish that answer.");
inline const QString kAnswerNotLoaded = QStringLiteral("The answer finished, but it could not be loaded.");
inline const QString kNoAnswerSaved = QStringLiteral("The deal team finished that turn, but no answer was saved.");
// Leaves the outcome open on purpose: asking again while the first question still runs could put
// it twice.
inline const QString kCouldNotConfirm = QStringLiteral(
    "Couldn't confirm whether that answer finished. Check again before asking the question a second time.");
inline const QString kNoRecordOfQuestion = QStringLiteral("The deal workspace has no record of that question yet.");
inline const QString kNoRecordOfLastQuestion = QStringLiteral(
    "The deal workspace has no record of your last question. If no answer appears here later, ask it again.");
// The counterpart of kConversationGoneAsk for a question already sent: it admits that the outcome
// is unknown instead of inviting a new one.
inline const QString kConversationGoneRecovery = QStringLiteral(
    "This conversation is no longer available, so the app cannot tell whether that answer finished.");

inline const QString kUntitled = QStringLiteral("Untitled conversation");

} // namespace mvk::conversationText
