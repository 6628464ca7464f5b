/*
 * Checks isTokenExpired against a fixed moment, so no result depends on when the tests run. Most
 * tokens are built in place from a JSON payload, which jwt() encodes and sets between a constant
 * header and a constant third piece; the malformed ones are written out by hand. The first test
 * covers what counts as expired, the second how the payload is decoded.
 */
#include "MarviskKit/Session/TokenExpiry.h"

#include <gtest/gtest.h>

namespace mvk {
namespace {

const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

QString base64url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The third piece stays the same whatever the payload, so a token judged unexpired here was judged
// on its claim and not on a matching signature.
QString jwt(const QByteArray &payloadJson)
{
    return base64url(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.') + base64url(payloadJson) +
           QStringLiteral(".c2lnbmF0dXJl");
}

struct ExpiryCase
{
    const char *name;
    QString token;
    bool expired;
};

TEST(TokenExpiry, ReadsTheExpClaimAndCountsAnythingUnreadableAsExpired)
{
    // The bound itself still counts as valid: with now at 1700000000, an exp of 1700000000 is not
    // expired and 1699999999 is.
    const ExpiryCase cases[] = {
        {"future integer", jwt(R"({"exp":1700000100})"), false},
        {"future fraction", jwt(R"({"exp":1700000000.5})"), false},
        {"exactly now", jwt(R"({"exp":1700000000})"), false},
        {"past", jwt(R"({"exp":1699999999})"), true},
        {"missing", jwt(R"({"sub":"u1"})"), true},
        {"not a number", jwt(R"({"exp":"1700000100"})"), true},
        {"null", jwt(R"({"exp":null})"), true},
        {"payload not an object", jwt(R"([1700000100])"), true},
        {"payload not JSON", jwt("exp=1700000100"), true},
        {"no dot", QStringLiteral("abcdef"), true},
        {"empty", QString(), true},
        {"malformed base64url", QStringLiteral("aGVhZGVy.e*J!ZXhw.sig"), true},
        {"one piece after dropping empties", QStringLiteral("..") + base64url(R"({"exp":1700000100})"), true},
        // Empty pieces are dropped, so the payload is the piece after the doubled dot.
        {"doubled dot", QStringLiteral("aGVhZGVy..") + base64url(R"({"exp":1700000100})") + QStringLiteral(".sig"),
         false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isTokenExpired(c.token, now), c.expired) << c.name;
}

TEST(TokenExpiry, DecodesUnpaddedPayloadsAndTheUrlAlphabet)
{
    // Lengths 2 and 3 modulo 4 once the padding is dropped.
    for (const QByteArray &payload : {QByteArray(R"({"exp":1700000100})"), QByteArray(R"({"exp":1700000100 })"),
                                     QByteArray(R"({"exp":1700000100  })")}) {
        // The payloads of 18, 19 and 20 bytes encode to 24, 26 and 27 characters, so the first is
        // the case that needed no padding.
        const QString token = jwt(payload);
        EXPECT_FALSE(isTokenExpired(token, now)) << token.toStdString();
    }
    // "?>" and "~~" encode to characters that differ between the two alphabets.
    const QString urlAlphabet = jwt(R"({"exp":1700000100,"x":"?>~~"})");
    // Whether '-' or '_' turns up depends on where those bytes fall in the groups of three, so an
    // edit to the JSON could lose both; this check then fails instead of letting the test pass on
    // the common alphabet.
    ASSERT_TRUE(urlAlphabet.contains(QLatin1Char('-')) || urlAlphabet.contains(QLatin1Char('_')));
    EXPECT_FALSE(isTokenExpired(urlAlphabet, now));
}

} // namespace
} // namespace mvk
