#pragma once
// How a question failed, and the one place where an error of a turn is classified: whether
// the submit request counted as sent decides between a rejected question (with or without
// a retry) and an unconfirmed one that recovery follows.
#include "MarviskMac/Conversation/ConversationRecords.h"

#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>

namespace mvk {

struct TurnFailure
{
    enum class Kind { creditLimit, rejected, unconfirmed, unauthorized };

    Kind kind = Kind::rejected;
    std::optional<CreditLimitNotice> notice; // creditLimit
    QString message;                         // rejected
    bool canRetry = false;                   // rejected
    std::optional<QString> fallback;         // unconfirmed

    static TurnFailure creditLimit(CreditLimitNotice n) { return {Kind::creditLimit, std::move(n), {}, false, {}}; }
    static TurnFailure rejected(QString m, bool retry) { return {Kind::rejected, {}, std::move(m), retry, {}}; }
    static TurnFailure unconfirmed(std::optional<QString> f) { return {Kind::unconfirmed, {}, {}, false, std::move(f)}; }
    static TurnFailure unauthorized() { return {Kind::unauthorized, {}, {}, false, {}}; }

    friend bool operator==(const TurnFailure &, const TurnFailure &) = default;
};

// The transport codes that prove a request never reached the server. Every other code,
// the time-out and a closed connection included, leaves the outcome open.
bool isUnreachedError(QNetworkReply::NetworkError code);

TurnFailure turnFailureMessage(const std::exception_ptr &error, bool sent);
QString genericTurnFailureText(const std::exception_ptr &error);

// The status label of a stream activity: the table's label for a known name, else the
// event's text trimmed; none when nothing is left.
std::optional<QString> activityProgressLabel(const std::optional<QString> &activity,
                                             const std::optional<QString> &text);

// A failure as a log may show it: its kind, a status or code, and a query-less description.
// Never a body, a token or an error string holding a full address.
QString failureLogText(const std::exception_ptr &error);

} // namespace mvk
