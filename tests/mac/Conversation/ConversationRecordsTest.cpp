/*
 * Pins down how the conversation's JSON records are read and written, without a server or a model.
 * Most tests run a table of raw bodies through one function and compare the result, with the body
 * printed on failure. Optional data that is absent or unusable falls back to a default or to no
 * value, while a record that lacks a required field makes decode throw.
 */
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskMac/Conversation/ConversationRecords.h"

#include <gtest/gtest.h>

namespace mvk {
namespace {

using K = DispatchPhase::Kind;

LatestTurnStatus status(const char *json)
{
    return decode<LatestTurnStatus>(QByteArray(json));
}

// A result outranks the status, so has_result with failed is still answered. Matching is exact:
// Failed, queued and a missing status all give unknown. An error message is trimmed and a blank
// one dropped, and a failure is retryable unless the server says false.
TEST(ConversationRecords, DispatchPhaseOfEachStatus)
{
    struct Case
    {
        const char *json;
        DispatchPhase phase;
    };
    const Case cases[] = {
        {R"({"has_result":true,"dispatch_status":"failed"})", DispatchPhase::of(K::answered)},
        {R"({"has_result":false})", DispatchPhase::of(K::unknown)},
        {R"({"has_result":false,"dispatch_status":"Failed"})", DispatchPhase::of(K::unknown)},
        {R"({"has_result":false,"dispatch_status":"queued"})", DispatchPhase::of(K::unknown)},
        {R"({"has_result":false,"dispatch_status":"dispatching"})", DispatchPhase::of(K::running)},
        {R"({"has_result":false,"dispatch_status":"accepted"})", DispatchPhase::of(K::running)},
        {R"({"has_result":false,"dispatch_status":"claimed"})", DispatchPhase::of(K::running)},
        {R"({"has_result":false,"dispatch_status":"complete"})", DispatchPhase::of(K::completed)},
        {R"({"has_result":false,"dispatch_status":"failed","dispatch_error_message":"  \n "})",
         DispatchPhase::failed(std::nullopt, true)},
        {R"({"has_result":false,"dispatch_status":"failed","dispatch_error_message":" Tool crashed\n"})",
         DispatchPhase::failed(QStringLiteral("Tool crashed"), true)},
        {R"({"has_result":false,"dispatch_status":"rejected","dispatch_retryable":false})",
         DispatchPhase::failed(std::nullopt, false)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(status(c.json).dispatchPhase(), c.phase) << c.json;
    // JSON null is no status where the caller accepts one.
    EXPECT_EQ(decode<std::optional<LatestTurnStatus>>(QByteArray("null")), std::nullopt);
}

TEST(ConversationRecords, CreditLimitNotice)
{
    const QString fallback = QStringLiteral("This workspace has no credits left for the deal team.");
    // The detail is inserted as raw JSON, so a case can pass an object or, with its own quotes, a
    // plain string.
    const auto body = [](const char *detail) { return QByteArray(R"({"detail":)") + detail + "}"; };
    struct Case
    {
        qint64 status;
        QByteArray body;
        std::optional<CreditLimitNotice> notice;
    };
    // A notice needs status 403 and the exact code inside a detail object. After that, each part
    // falls back alone: a blank message gets the standard text, and an absolute upgrade address
    // gives way to the billing path while the message beside it is kept.
    const Case cases[] = {
        {402, body(R"({"code":"CREDIT_LIMIT_REACHED"})"), std::nullopt},
        {403, body(R"("CREDIT_LIMIT_REACHED")"), std::nullopt},
        {403, body(R"({"code":"credit_limit_reached"})"), std::nullopt},
        {403, "not json", std::nullopt},
        {403, body(R"({"code":"CREDIT_LIMIT_REACHED"})"), CreditLimitNotice{fallback, "/settings/billing"}},
        {403, body(R"({"code":"CREDIT_LIMIT_REACHED","message":"  ","upgrade_url":"/billing?plan=pro"})"),
         CreditLimitNotice{fallback, "/billing?plan=pro"}},
        {403, body(R"({"code":"CREDIT_LIMIT_REACHED","message":" Out of credits. ","upgrade_url":"https://x.test/b"})"),
         CreditLimitNotice{"Out of credits.", "/settings/billing"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(creditLimitNotice(c.status, c.body), c.notice) << c.body.constData();

    const CreditLimitNotice notice{fallback, "/billing?plan=pro"};
    // The path is resolved against the app's address: it replaces /deals/d1 and keeps its own
    // query.
    EXPECT_EQ(notice.upgradeURL(QUrl("https://app.marvisk.test/deals/d1")),
              QUrl("https://app.marvisk.test/billing?plan=pro"));
}

// An upgrade path is kept unchanged or refused, never repaired, so " /a" fails and is not trimmed.
// It must start with a single slash, since a leading // names another host when a URL is resolved.
// The remaining cases refuse parent steps, white space, backslashes, colons and non-ASCII letters.
TEST(ConversationRecords, NormalizedUpgradePath)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        {QStringLiteral("/settings/plan?tier=pro"), true},
        {QStringLiteral("/a"), true},
        {std::nullopt, false},
        {QStringLiteral(""), false},
        {QStringLiteral("settings"), false},
        {QStringLiteral("https://evil.test/x"), false},
        {QStringLiteral("//evil.test/x"), false},
        {QStringLiteral("/a/../b"), false},
        {QStringLiteral("/a b"), false},
        {QStringLiteral("/a\\b"), false},
        {QStringLiteral("/a:b"), false},
        {QStringLiteral("/caf\u00e9"), false},
        {QStringLiteral(" /a"), false},
        {QStringLiteral("/a\t"), false},
    };
    for (const auto &[text, kept] : cases)
        EXPECT_EQ(normalizedUpgradePath(text), kept ? text : std::nullopt) << text.value_or("(absent)").toStdString();
}

// The text comes from detail, either as a string or as the message inside an object, and is
// trimmed. A top-level message is not read, and a wrong type, blank text or a body that is not
// JSON gives no message.
TEST(ConversationRecords, ServerErrorMessage)
{
    const std::pair<QByteArray, std::optional<QString>> cases[] = {
        {R"({"detail":"  Deal is archived.\n"})", QStringLiteral("Deal is archived.")},
        {R"({"detail":{"message":" Too long ","code":"X"}})", QStringLiteral("Too long")},
        {R"({"detail":["a"]})", std::nullopt},
        {R"({"detail":{}})", std::nullopt},
        {R"({"detail":{"message":7}})", std::nullopt},
        {R"({"detail":"   "})", std::nullopt},
        {R"({"message":"top level"})", std::nullopt},
        {R"(["detail"])", std::nullopt},
        {"<html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[body, message] : cases)
        EXPECT_EQ(serverErrorMessage(body), message) << body.constData();
}

// The comparison is of exact text, so key order matters too. An unset optional leaves its key out,
// and the runtime, template and iteration limit are the payload's defaults.
TEST(ConversationRecords, EncodedBodiesCarryExactlyTheirKeys)
{
    EXPECT_EQ(encode(CreateConversationRequest{"d-1", std::nullopt}), R"({"deal_id":"d-1"})");
    SubmitMessagePayload bare;
    bare.message = QStringLiteral("What changed?");
    EXPECT_EQ(encode(bare),
              R"({"message":"What changed?","runtime":"agent_runtime","template":"lead-orchestrator","max_iterations":8})");
    SubmitMessagePayload full = bare;
    full.clientTurnId = QStringLiteral("mac-1");
    // False is a choice and is written out, unlike the unset value in the bare payload.
    full.webToolsEnabled = false;
    EXPECT_EQ(encode(full), R"({"message":"What changed?","client_turn_id":"mac-1","web_tools_enabled":false,)"
                            R"("runtime":"agent_runtime","template":"lead-orchestrator","max_iterations":8})");
}

// One bad element fails the whole list: the 7 among the citations and the patch without an id both
// throw, so a caller never gets a shortened list that looks complete. An event needs its type, but
// its other fields may be missing.
TEST(ConversationRecords, DecodingIsStrict)
{
    const ConversationStreamEvent delta = decode<ConversationStreamEvent>(QByteArray(R"({"type":"TEXT_DELTA"})"));
    EXPECT_EQ(delta, ConversationStreamEvent{QStringLiteral("TEXT_DELTA")});
    EXPECT_THROW(decode<ConversationStreamEvent>(QByteArray(R"({"text":"x"})")), DecodingError);
    EXPECT_THROW(decode<AgentRuntimeSyncResponse>(QByteArray(R"({"session_id":"s","response":"r","citations":[{},7]})")),
                 DecodingError);
    EXPECT_THROW(decode<DealPatchesResponse>(QByteArray(R"({"deal_id":"d","count":2,"patches":[{"id":"p1"},{"op":"x"}]})")),
                 DecodingError);
    const auto patches = decode<DealPatchesResponse>(
        QByteArray(R"({"deal_id":"d","count":1,"patches":[{"id":"p1","proposed_at":"2024-05-01T10:00:00Z"}]})"));
    EXPECT_TRUE(patches.patches.first().proposedAt->isValid());
    EXPECT_EQ(decode<UploadMultipleResponse>(QByteArray(R"({"success":true,"uploaded_files":[{"filename":"a.pdf"}]})"))
                  .uploadedFiles->first()
                  .filename,
              QStringLiteral("a.pdf"));
}

} // namespace
} // namespace mvk
