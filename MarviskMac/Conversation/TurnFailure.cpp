/*
 * Turns a captured exception into what the user sees, what the log shows and whether a retry is
 * offered. Each classifier rethrows the exception_ptr inside a try block and sorts it by type,
 * then by kind, status or code. turnFailureMessage borrows its fallback wording from
 * genericTurnFailureText and asks isUnreachedError whether a sent question can still be called
 * rejected. Cases that no handler settles fall through to a default after the try block.
 */
#include "MarviskMac/Conversation/TurnFailure.h"

#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Coding/TrimmedText.h"
#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/TransportError.h"
#include "MarviskMac/Conversation/ConversationTexts.h"

#include <QHash>

namespace mvk {

using namespace conversationText;

// Adding a code here makes a sent question count as rejected with a retry. A code that can also
// occur after the server has received the request would therefore invite a duplicate question.
bool isUnreachedError(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

QString genericTurnFailureText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::httpError && e.status() == 408)
            return kTakingLonger;
    } catch (...) {
    }
    return kNoAnswer;
}

// A null error throws nothing and reaches the last lines: unconfirmed when sent, otherwise
// rejected with kNoAnswer and a retry.
TurnFailure turnFailureMessage(const std::exception_ptr &error, bool sent)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::unauthorized)
            return TurnFailure::unauthorized();
        if (e.kind() == APIError::Kind::httpError) {
            const qint64 status = e.status();
            // Tested before any status, so a response that carries a credit notice is never
            // reduced to a plain 403 or 429 message.
            if (auto notice = creditLimitNotice(status, e.body()))
                return TurnFailure::creditLimit(std::move(*notice));
            const std::optional<QString> server = serverErrorMessage(e.body());
            if (status == 403)
                return TurnFailure::rejected(server.value_or(kNoAccess), false);
            if (status == 404)
                return TurnFailure::rejected(kConversationGoneAsk, false);
            // These two leave open whether the question is being worked on. Once sent, 408 becomes
            // unconfirmed with the server's text as fallback; unsent and without server text, 408
            // gives kTakingLonger and 409 gives kNoAnswer.
            if (status == 408 || status == 409) {
                if (sent)
                    return TurnFailure::unconfirmed(server);
                return TurnFailure::rejected(server.value_or(genericTurnFailureText(error)), true);
            }
            if (status == 429)
                return TurnFailure::rejected(kBusy, true);
            // Must stay below the 403, 404, 408, 409 and 429 cases, since this range covers them
            // too and would take away their wording or retry.
            if (status >= 400 && status <= 499)
                return TurnFailure::rejected(server.value_or(kNotAccepted), false);
            // Reached by statuses outside 4xx. A 503 after sending may hide a turn that was
            // accepted, so it is unconfirmed; before sending it is a plain retry.
            if (sent)
                return TurnFailure::unconfirmed(std::nullopt);
            return TurnFailure::rejected(genericTurnFailureText(error), true);
        }
    } catch (const AuthError &e) {
        if (e.kind() == AuthError::Kind::noToken)
            return TurnFailure::unauthorized();
    } catch (const TransportError &e) {
        // Other transport codes, such as a time-out, leave the handler and end as unconfirmed when
        // sent. An unsent question gets the generic text below whatever the code.
        if (sent && isUnreachedError(e.code()))
            return TurnFailure::rejected(kUnreachable, true);
    } catch (...) {
    }
    // Also settles the API and auth error kinds that have no return above, such as
    // invalidResponse.
    if (!sent)
        return TurnFailure::rejected(genericTurnFailureText(error), true);
    return TurnFailure::unconfirmed(std::nullopt);
}

std::optional<QString> activityProgressLabel(const std::optional<QString> &activity,
                                             const std::optional<QString> &text)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("documents"), QStringLiteral("Reading the deal documents…")},
        {QStringLiteral("numbers"), QStringLiteral("Checking the numbers…")},
        {QStringLiteral("web_search"), QStringLiteral("Searching the web…")},
        {QStringLiteral("market_quote"), QStringLiteral("Checking the live price…")},
        {QStringLiteral("risks"), QStringLiteral("Reviewing the risks…")},
        {QStringLiteral("team"), QStringLiteral("Asking the team…")},
        {QStringLiteral("team_status"), QStringLiteral("Checking the team's work…")},
        {QStringLiteral("notes"), QStringLiteral("Checking the deal notes…")},
    };
    if (activity) {
        // A known name wins over the event's text. An unknown name is no error: with the text "
        // Comparing offers " the label becomes "Comparing offers".
        const auto found = labels.constFind(*activity);
        if (found != labels.constEnd())
            return *found;
    }
    return trimmedText(text);
}

QString failureLogText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
        return QStringLiteral("no failure");
    } catch (const APIError &e) {
        // There is no default case; a kind not listed leaves the switch and ends at the last
        // return.
        switch (e.kind()) {
        case APIError::Kind::httpError:
            return QStringLiteral("httpError(%1)").arg(e.status());
        case APIError::Kind::invalidURL:
            return QStringLiteral("invalidURL");
        case APIError::Kind::invalidResponse:
            return QStringLiteral("invalidResponse");
        case APIError::Kind::unauthorized:
            return QStringLiteral("unauthorized");
        }
    } catch (const AuthError &e) {
        return e.kind() == AuthError::Kind::noToken ? QStringLiteral("noToken") : QStringLiteral("loginFailed");
    } catch (const TransportError &e) {
        // The description is inserted last, so a percent marker inside it is not taken for a
        // placeholder.
        return QStringLiteral("TransportError(%1): %2").arg(int(e.code())).arg(e.description());
    } catch (const DecodingError &e) {
        // Kind and place only: a message may quote a value of the body.
        return QStringLiteral("DecodingError(%1) at %2")
            .arg(QString::fromLatin1(DecodingError::kindName(e.kind())),
                 e.path().isEmpty() ? QStringLiteral("top level") : e.path());
    } catch (const CancellationError &) {
        // Handlers are tried in order, so the std::exception one has to stay below the specific
        // types or it would take those derived from it.
        return QStringLiteral("cancelled");
    } catch (const std::exception &) {
        return QStringLiteral("other failure");
    } catch (...) {
    }
    return QStringLiteral("other failure");
}

} // namespace mvk
