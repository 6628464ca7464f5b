/*
 * Turns server answers into the few values the conversation code acts on: the phase of a turn's
 * dispatch, the message of an error body and the credit-limit notice. The functions keep no state
 * between calls. Error bodies are decoded with the plain options, and the two free functions that
 * read them turn a DecodingError into an empty optional. A credit-limit notice gets its path
 * through a strict filter with a fixed fallback, and that path is later resolved against a base
 * address.
 */
#include "MarviskMac/Conversation/ConversationRecords.h"

#include "MarviskKit/Coding/JSONCoding.h"

namespace mvk {

namespace {

// The 403 body of a credit-limit refusal, read with the plain decoder.
struct CreditLimitBody
{
    struct Detail
    {
        std::optional<QString> code;
        std::optional<QString> message;
        std::optional<QString> upgradeUrl;
        static auto codingFields()
        {
            return std::tuple{field("code", &Detail::code), field("message", &Detail::message),
                              field("upgrade_url", &Detail::upgradeUrl)};
        }
    };
    Detail detail;
    static auto codingFields() { return std::tuple{field("detail", &CreditLimitBody::detail)}; }
};

struct ErrorDetail
{
    std::optional<QString> message;
    static auto codingFields() { return std::tuple{field("message", &ErrorDetail::message)}; }
};

} // namespace

// A result outranks the dispatch status: with hasResult true and status "failed", the phase is
// still answered. Statuses are compared exactly, and an absent or unlisted one gives unknown.
DispatchPhase LatestTurnStatus::dispatchPhase() const
{
    using K = DispatchPhase::Kind;
    if (hasResult)
        return DispatchPhase::of(K::answered);
    if (!dispatchStatus)
        return DispatchPhase::of(K::unknown);
    const QString &status = *dispatchStatus;
    if (status == u"dispatching" || status == u"accepted" || status == u"claimed")
        return DispatchPhase::of(K::running);
    if (status == u"complete")
        return DispatchPhase::of(K::completed);
    // When the server does not say whether a retry is possible, the failure counts as retryable.
    if (status == u"failed" || status == u"rejected")
        return DispatchPhase::failed(trimmedText(dispatchErrorMessage), dispatchRetryable.value_or(true));
    return DispatchPhase::of(K::unknown);
}

ServerErrorBody ServerErrorBody::fromJSON(const JSONValue &value)
{
    if (!value.isObject())
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an object"));
    ServerErrorBody body;
    const JSONValue &detail = value["detail"];
    // A detail that is neither a string nor an object, such as a number, leaves the message absent
    // without an error.
    if (detail.isString()) {
        body.message = detail.toString();
    } else if (detail.isObject()) {
        try {
            body.message = decodeValue<ErrorDetail>(detail, Options::plain()).message;
        } catch (const DecodingError &) {
            // An unreadable detail leaves the message absent; the body itself still reads.
        }
    }
    return body;
}

// The message is written as a plain string, so a body read from {"detail":{"message":"x"}} comes
// out as {"detail":"x"}.
JSONValue ServerErrorBody::toJSON() const
{
    JSONValue out = JSONValue::object();
    if (message)
        out.insert(QStringLiteral("detail"), *message);
    return out;
}

QUrl CreditLimitNotice::upgradeURL(const QUrl &base) const
{
    const QUrl relative(path, QUrl::StrictMode);
    if (!relative.isValid())
        return base;
    // A path starting with "/" replaces the whole path of the base and keeps its scheme and host.
    const QUrl resolved = base.resolved(relative);
    return resolved.isValid() ? resolved : base;
}

std::optional<CreditLimitNotice> creditLimitNotice(qint64 status, const QByteArray &body)
{
    if (status != 403)
        return std::nullopt;
    CreditLimitBody decoded;
    try {
        decoded = decode<CreditLimitBody>(body, Options::plain());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    // An absent code compares unequal too, so any other 403 gives no notice.
    if (decoded.detail.code != QStringLiteral("CREDIT_LIMIT_REACHED"))
        return std::nullopt;
    return CreditLimitNotice{trimmedText(decoded.detail.message).value_or(kNoCreditsText),
                             normalizedUpgradePath(decoded.detail.upgradeUrl).value_or(kBillingPath)};
}

std::optional<QString> normalizedUpgradePath(const std::optional<QString> &text)
{
    // "//name/page" would resolve to another host, so a second leading slash is refused.
    if (!text || !text->startsWith(u'/') || text->startsWith(u"//"))
        return std::nullopt;
    // These are refused anywhere in the text, so even "/a..b" is turned down.
    if (text->contains(u'\\') || text->contains(u"..") || text->contains(u':'))
        return std::nullopt;
    for (QChar c : *text) {
        // The range 0x21 to 0x7e leaves out spaces, control characters and everything beyond
        // ASCII. The text is rejected, not cleaned up: "/my page" gives none.
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return std::nullopt;
    }
    return text;
}

std::optional<QString> serverErrorMessage(const QByteArray &body)
{
    try {
        return trimmedText(decode<ServerErrorBody>(body, Options::plain()).message);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace mvk
