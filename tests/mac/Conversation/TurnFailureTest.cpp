/*
 * Checks how an error raised while asking becomes the failure shown to the user, the label shown
 * for an activity and the text written to the log. The main question is whether the server may
 * have received the request: if it may have, the failure is unconfirmed and can be recovered,
 * otherwise it is a rejection with a message. The helpers wrap each error as an exception pointer,
 * the form in which the mapping takes it.
 */
#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/TransportError.h"
#include "MarviskMac/Conversation/TurnFailure.h"

#include <gtest/gtest.h>

namespace mvk {
namespace {

// Takes the concrete type as a template argument, so the stored exception keeps that type when it
// is thrown again.
template <typename E> std::exception_ptr error(E e)
{
    return std::make_exception_ptr(std::move(e));
}

std::exception_ptr http(qint64 status, const QByteArray &body = {})
{
    return error(APIError::httpError(status, body));
}

// The request text is fixed, since the failures expected here depend on the network code alone.
std::exception_ptr transport(QNetworkReply::NetworkError code)
{
    return error(TransportError(code, QStringLiteral("GET /api/x")));
}

TEST(TurnFailure, EveryErrorMapsToItsFailureAndText)
{
    // The spaces around the message are there to be trimmed.
    const QByteArray said = R"({"detail":" The deal is locked. "})";
    // Nothing is left after trimming, so the mapping has to fall back to its own sentence for the
    // status.
    const QByteArray blank = R"({"detail":"   "})";
    // Here detail is an object instead of a string, and its code is what tells a credit limit from
    // an ordinary 403.
    const QByteArray credit = R"({"detail":{"code":"CREDIT_LIMIT_REACHED","message":"No credits."}})";
    // The billing path does not occur in the body; the mapping supplies it.
    const CreditLimitNotice notice{"No credits.", "/settings/billing"};
    const QString generic = "Couldn't get an answer. Check your connection and try again.";
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        // Whether the question itself had gone out when the error came. The same status can map
        // differently on each side.
        bool sent;
        TurnFailure failure;
    };
    // A sent 409 is unconfirmed and keeps the server's message, while an unsent 409 is rejected
    // with its second argument true, as asking again may work. The server's sentence is not used
    // for every status: 404 and 429 have fixed texts even when the body carries one, and a sent
    // 503 drops it.
    const Case cases[] = {
        {"401", error(APIError::unauthorized()), false, TurnFailure::unauthorized()},
        {"no token", error(AuthError::noToken()), false, TurnFailure::unauthorized()},
        {"credit sent", http(403, credit), true, TurnFailure::creditLimit(notice)},
        {"credit unsent", http(403, credit), false, TurnFailure::creditLimit(notice)},
        {"403 message", http(403, said), true, TurnFailure::rejected("The deal is locked.", false)},
        {"403 blank", http(403, blank), false,
         TurnFailure::rejected("You don't have access to ask about this deal.", false)},
        {"404", http(404, said), true,
         TurnFailure::rejected("This conversation is no longer available. Start a new conversation to ask again.",
                               false)},
        {"409 sent", http(409, said), true, TurnFailure::unconfirmed("The deal is locked.")},
        {"408 sent", http(408), true, TurnFailure::unconfirmed(std::nullopt)},
        {"409 unsent", http(409), false, TurnFailure::rejected(generic, true)},
        {"408 unsent", http(408), false,
         TurnFailure::rejected("That question is taking longer than expected. It may still finish in the workspace.",
                               true)},
        {"409 unsent message", http(409, said), false, TurnFailure::rejected("The deal is locked.", true)},
        {"429", http(429, said), true, TurnFailure::rejected("The deal workspace is busy. Try again in a moment.", true)},
        {"422 message", http(422, said), true, TurnFailure::rejected("The deal is locked.", false)},
        {"400", http(400), false, TurnFailure::rejected("The deal workspace did not accept that question.", false)},
        {"500 sent", http(500), true, TurnFailure::unconfirmed(std::nullopt)},
        {"503 sent", http(503, said), true, TurnFailure::unconfirmed(std::nullopt)},
        {"302 sent", http(302), true, TurnFailure::unconfirmed(std::nullopt)},
        {"500 unsent", http(500), false, TurnFailure::rejected(generic, true)},
        {"invalid URL", error(APIError::invalidURL("/x")), false, TurnFailure::rejected(generic, true)},
        {"network unsent", transport(QNetworkReply::ConnectionRefusedError), false,
         TurnFailure::rejected(generic, true)},
        {"timeout sent", transport(QNetworkReply::TimeoutError), true, TurnFailure::unconfirmed(std::nullopt)},
        {"closed sent", transport(QNetworkReply::RemoteHostClosedError), true, TurnFailure::unconfirmed(std::nullopt)},
        {"invalid response sent", error(APIError::invalidResponse()), true, TurnFailure::unconfirmed(std::nullopt)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(turnFailureMessage(c.error, c.sent), c.failure) << c.name;

    const QString unreachable = "Couldn't reach the deal workspace. Check your connection and try again.";
    // These codes mean that no connection to the server was made, so the question cannot have
    // arrived. They are rejected even with sent set to true, and with their own text instead of
    // the generic one that a refused connection gets when unsent.
    for (auto code : {QNetworkReply::ConnectionRefusedError, QNetworkReply::HostNotFoundError,
                      QNetworkReply::SslHandshakeFailedError, QNetworkReply::NetworkSessionFailedError,
                      QNetworkReply::ProxyConnectionRefusedError, QNetworkReply::ProxyNotFoundError}) {
        EXPECT_TRUE(isUnreachedError(code));
        EXPECT_EQ(turnFailureMessage(transport(code), true), TurnFailure::rejected(unreachable, true)) << int(code);
    }
    // A time-out or a cancelled request can come after the server has read the question, so
    // neither proves that it was not reached.
    EXPECT_FALSE(isUnreachedError(QNetworkReply::TimeoutError));
    EXPECT_FALSE(isUnreachedError(QNetworkReply::OperationCanceledError));
}

// The activity name is compared exactly, so "Web_search" and "web_search " are both unknown. A
// known name wins over the text, as "numbers" with "x" shows. For an unknown or absent name the
// trimmed text is used, and blank text gives no label.
TEST(TurnFailure, ActivityLabels)
{
    const std::tuple<std::optional<QString>, std::optional<QString>, std::optional<QString>> cases[] = {
        {"documents", std::nullopt, "Reading the deal documents…"},
        {"numbers", "x", "Checking the numbers…"},
        {"web_search", std::nullopt, "Searching the web…"},
        {"market_quote", std::nullopt, "Checking the live price…"},
        {"risks", std::nullopt, "Reviewing the risks…"},
        {"team", std::nullopt, "Asking the team…"},
        {"team_status", std::nullopt, "Checking the team's work…"},
        {"notes", std::nullopt, "Checking the deal notes…"},
        {"Web_search", "Looking it up", "Looking it up"},
        {"web_search ", std::nullopt, std::nullopt},
        {"web_search ", " \n", std::nullopt},
        {std::nullopt, "  Comparing peers\n ", "Comparing peers"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &[activity, text, label] : cases)
        EXPECT_EQ(activityProgressLabel(activity, text), label) << activity.value_or("-").toStdString();
}

TEST(TurnFailure, LogTextNamesTheKindWithoutBodiesOrQueries)
{
    // Just the status reaches the log; the response body may hold deal content and must stay out.
    EXPECT_EQ(failureLogText(http(500, R"({"detail":"secret"})")), "httpError(500)");
    // A transport error is logged with the number of its Qt code and the request it was made for.
    EXPECT_EQ(failureLogText(error(TransportError(QNetworkReply::TimeoutError, "GET /api/sse/conversation/s1"))),
              QStringLiteral("TransportError(%1): GET /api/sse/conversation/s1").arg(int(QNetworkReply::TimeoutError)));
    EXPECT_EQ(failureLogText(error(AuthError::noToken())), "noToken");
}

} // namespace
} // namespace mvk
