/*
 * Checks how JSON text becomes record values and goes back to text: which keys are required, how
 * unfamiliar enum words are treated, which error kind and path a bad value gives, and what
 * encoding leaves out. Tests typically splice a fragment into a small valid object, then compare
 * the decoded record, or the DecodingError from decodeFailure, with a literal expectation. Others
 * build a record directly and check values derived from it, such as citation labels, web links and
 * parsed timestamps. The tests share helpers but no state, so their order does not matter.
 */
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Records/AgentRuntimeCitation.h"
#include "MarviskKit/Records/ChatRequest.h"
#include "MarviskKit/Records/Conversation.h"
#include "MarviskKit/Records/ConversationDetail.h"
#include "MarviskKit/Records/Deal.h"
#include "MarviskKit/Records/FileListResponse.h"
#include "MarviskKit/Records/Message.h"
#include "MarviskKit/Records/User.h"
#include "CodingTestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

namespace mvk {
namespace {

using test::decodeFailure;
using test::utc;

// Builds a valid deal with `extra` placed just before the closing brace. The fixed text ends right
// after the status value, so `extra` must be empty or start with a comma.
QByteArray dealWith(const char *extra)
{
    return QByteArray(R"({"id":"d1","name":"Acme","status":"Active")") + extra + "}";
}

TEST(Deal, MinimalDealDecodesAndEncodesBackToItsThreeKeys)
{
    const QByteArray json = R"({"id":"d1","name":"Acme","status":"Pipeline"})";
    const Deal d = decode<Deal>(json);
    EXPECT_EQ(d.status, DealStatus::pipeline);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(d, (Deal{"d1", "Acme", DealStatus::pipeline}));
    // Comparing the text as well as the value pins the key order and shows that absent optionals
    // are left out, not written as null.
    EXPECT_EQ(encode(d), json);
}

TEST(Deal, FullDealReadsEverySnakeCaseKey)
{
    const Deal d = decode<Deal>(dealWith(
        R"(,"target":"T","ticker":"TK","stage":"LOI","progress":40,"value":"$120M","is_sample":true,)"
        R"("company_id":"c1","visibility":"private","file_count":12,"screening_score":7.5,)"
        R"("data_collection_status":"complete","created_by":"u1","created_at":"2024-03-05T10:00:00.250Z",)"
        R"("updated_at":"2024-03-05T10:00:00")"));
    // The values are positional and must stay in the order Deal takes them. The two dates differ
    // on purpose: one has milliseconds and a Z, the other has no zone and is read as UTC.
    const Deal expected{"d1",   "Acme",      DealStatus::active, "T",  "TK", "LOI", 40, "$120M", true, "c1",
                        "private", 12, 7.5, "complete", "u1", utc("2024-03-05T10:00:00", 250),
                        utc("2024-03-05T10:00:00")};
    EXPECT_EQ(d, expected);
    // Encoding writes dates in whole seconds, so createdAt goes out as 10:00:00.250 and comes back
    // as 10:00:00. It is the one field expected to change in the round trip.
    EXPECT_EQ(decode<Deal>(encode(d)), (Deal{d.id, d.name, d.status, d.target, d.ticker, d.stage, d.progress, d.value,
                                             d.isSample, d.companyId, d.visibility, d.fileCount, d.screeningScore,
                                             d.dataCollectionStatus, d.createdBy, utc("2024-03-05T10:00:00"),
                                             d.updatedAt}));
}

TEST(Deal, StatusIsExactWithUnknownFallback)
{
    // Matching is case-sensitive: "Closed" is closed, while "closed" is unknown. The empty string
    // takes the fallback too.
    const std::pair<const char *, DealStatus> cases[] = {
        {"Active", DealStatus::active},     {"Closed", DealStatus::closed},   {"Pipeline", DealStatus::pipeline},
        {"Archived", DealStatus::archived}, {"closed", DealStatus::unknown},  {"PIPELINE", DealStatus::unknown},
        {"", DealStatus::unknown},          {"unknown", DealStatus::unknown}, {"Lost", DealStatus::unknown},
    };
    for (const auto &[raw, status] : cases) {
        const Deal d = decode<Deal>(QByteArray(R"({"id":"d","name":"n","status":")") + raw + "\"}");
        EXPECT_EQ(d.status, status) << raw;
    }
    // The fallback loses the received word: "Lost" is written back as "unknown", so re-encoding a
    // decoded deal can change its status text.
    EXPECT_EQ(encode(decode<Deal>(R"({"id":"d","name":"n","status":"Lost"})")), R"({"id":"d","name":"n","status":"unknown"})");
    EXPECT_EQ(fromRawValue<DealStatus>(u"unknown"), DealStatus::unknown);
    // fromRawValue itself has no fallback; it returns nothing for "active". Turning an unfamiliar
    // word into unknown belongs to decoding.
    EXPECT_EQ(fromRawValue<DealStatus>(u"active"), std::nullopt);
    EXPECT_EQ(rawValue(DealStatus::archived), "Archived");
}

TEST(Deal, BadValuesFailTheDealAndAStrictListFailsWhole)
{
    struct Case
    {
        QByteArray json;
        DecodingError::Kind kind;
        const char *path;
    };
    // The kind tells the causes apart: an absent key is keyNotFound, a null in a required field is
    // valueNotFound, another JSON type is typeMismatch, and a string that is no readable date is
    // dataCorrupted. Optional fields are held to the same rule: a progress of "40" fails the deal
    // and is not treated as absent or converted to 40.
    const Case cases[] = {
        {R"({"id":"d","name":"n"})", DecodingError::Kind::keyNotFound, "status"},
        {R"({"id":"d","name":"n","status":null})", DecodingError::Kind::valueNotFound, "status"},
        {R"({"id":"d","name":"n","status":1})", DecodingError::Kind::typeMismatch, "status"},
        {R"({"id":7,"name":"n","status":"Active"})", DecodingError::Kind::typeMismatch, "id"},
        {dealWith(R"(,"progress":"40")"), DecodingError::Kind::typeMismatch, "progress"},
        {dealWith(R"(,"screening_score":"7")"), DecodingError::Kind::typeMismatch, "screening_score"},
        {dealWith(R"(,"created_at":"2024-03-05")"), DecodingError::Kind::dataCorrupted, "created_at"},
    };
    for (const Case &c : cases) {
        const DecodingError e = decodeFailure<Deal>(c.json);
        EXPECT_EQ(e.kind(), c.kind) << c.json.constData();
        EXPECT_EQ(e.path(), QString::fromLatin1(c.path)) << c.json.constData();
    }
    // The second deal is bad because file_count must be whole. The strict list reports it with an
    // index from zero, [1].file_count, while LenientList drops that entry and keeps the first.
    const QByteArray list = "[" + dealWith("") + "," + dealWith(R"(,"file_count":1.5)") + "]";
    EXPECT_EQ(decodeFailure<QList<Deal>>(list).path(), "[1].file_count");
    EXPECT_EQ(decode<LenientList<Deal>>(list).size(), 1);
}

TEST(Deal, DatesInAllFourForms)
{
    // All forms end up in UTC with millisecond precision: 10:00 at +01:00 becomes 09:00, .123456
    // is cut to 123 ms, and a time without a zone is taken as UTC already.
    const std::pair<const char *, QDateTime> cases[] = {
        {"2024-03-05T10:00:00.250Z", utc("2024-03-05T10:00:00", 250)},
        {"2024-03-05T10:00:00+01:00", utc("2024-03-05T09:00:00")},
        {"2024-03-05T10:00:00.123456", utc("2024-03-05T10:00:00", 123)},
        {"2024-03-05T10:00:00", utc("2024-03-05T10:00:00")},
    };
    // The joined text is a temporary that lives to the end of the full expression, so the pointer
    // from constData() stays valid while dealWith copies from it.
    for (const auto &[text, date] : cases)
        EXPECT_EQ(decode<Deal>(dealWith((QByteArray(R"(,"updated_at":")") + text + "\"").constData())).updatedAt,
                  date)
            << text;
}

// 0.0 and -0.0 compare equal but differ in their bits, so a hash taken over the raw bytes would
// break the rule that equal values hash alike, and a QSet could hold both.
TEST(Deal, EqualityAndHashAgreeOnSignedZeroAndDifferOnAnyField)
{
    Deal a{"d", "n", DealStatus::active};
    a.screeningScore = 0.0;
    Deal b = a;
    b.screeningScore = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 0), qHash(b, 0));
    Deal c = a;
    c.updatedAt = utc("2024-03-05T10:00:00");
    // Equality covers the whole record, not its identity: the ids match, yet a different updatedAt
    // makes the deals unequal.
    EXPECT_NE(a, c);
    EXPECT_EQ(a.id, c.id);
    Deal absent = a;
    absent.screeningScore.reset();
    // No score is distinct from a score of 0.0, in the hash as well.
    EXPECT_NE(qHash(a, 0), qHash(absent, 0));
    // b counts as a duplicate of a, so three inserted values leave two.
    EXPECT_EQ((QSet<Deal>{a, b, c}).size(), 2);
}

// The rows fix an order of precedence. A failure in the rag, extraction, chunking or ingest status
// wins over everything else; next the ingest status decides, then is_processed when true, then
// processing_status, then running extraction or chunking, and last a pending extraction. So a
// pending ingest with is_processed true is still processing, and is_processed true with a queued
// processing_status is ready.
TEST(FileModel, StatusPrecedence)
{
    struct Case
    {
        const char *words;
        FileStatus status;
    };
    // Some rows mark the limits of the rules: "Failed" in processing_status is not an error,
    // "complete" is not "completed", and " queued" with a leading space is not trimmed. An
    // is_processed of false decides nothing, and a null status leaves the file unknown.
    const Case cases[] = {
        {R"("rag_status":"Failed")", FileStatus::error},
        {R"("rag_status":"FAILED")", FileStatus::error},
        {R"("processing_status":"Failed")", FileStatus::unknown},
        {R"("extraction_status":"failed","is_processed":true)", FileStatus::error},
        {R"("chunking_status":"failed","ingest_pipeline_status":"completed")", FileStatus::error},
        {R"("ingest_pipeline_status":"failed")", FileStatus::error},
        {R"("ingest_pipeline_status":"completed","processing_status":"queued")", FileStatus::ready},
        {R"("ingest_pipeline_status":"pending","is_processed":true)", FileStatus::processing},
        {R"("is_processed":true,"processing_status":"queued")", FileStatus::ready},
        {R"("is_processed":false,"processing_status":"completed")", FileStatus::ready},
        {R"("processing_status":"dispatching")", FileStatus::processing},
        {R"("processing_status":"analyzing")", FileStatus::processing},
        {R"("processing_status":"complete")", FileStatus::unknown},
        {R"("processing_status":" queued")", FileStatus::unknown},
        {R"("extraction_status":"processing")", FileStatus::processing},
        {R"("chunking_status":"processing")", FileStatus::processing},
        {R"("extraction_status":"pending")", FileStatus::notProcessed},
        {R"("extraction_status":"pending","chunking_status":"processing")", FileStatus::processing},
        {R"("is_processed":false)", FileStatus::unknown},
        {R"("ingest_pipeline_status":null)", FileStatus::unknown},
    };
    for (const Case &c : cases) {
        // Here the fixed part already ends in a comma, unlike in dealWith, so `words` must be
        // non-empty and must not start with one.
        const QByteArray json =
            QByteArray(R"({"id":"f","original_filename":"a.pdf","deal_id":"d","uploaded_at":"2024-03-05T10:00:00Z",)")
            + c.words + "}";
        EXPECT_EQ(decode<FileModel>(json).status(), c.status) << c.words;
    }
}

TEST(FileModel, OwnKeysAreReadAndTheFieldNamesAreNot)
{
    const QByteArray ok =
        R"({"id":"f","original_filename":"a.pdf","deal_id":"d","uploaded_at":"2024-03-05T10:00:00Z","name":"x"})";
    const FileModel f = decode<FileModel>(ok);
    // The name comes from original_filename; the "name":"x" in the same object is ignored, and it
    // is not written back either.
    EXPECT_EQ(f.name, "a.pdf");
    EXPECT_EQ(encode(f), R"({"id":"f","original_filename":"a.pdf","deal_id":"d","uploaded_at":"2024-03-05T10:00:00Z"})");

    // The second file has name and created_at where original_filename and uploaded_at are
    // required. The first missing key is reported, and one bad file fails the whole response.
    const QByteArray list =
        R"({"total_count":2,"total_size":10,"files":[)"
        R"({"id":"f","original_filename":"a.pdf","deal_id":"d","uploaded_at":"2024-03-05T10:00:00Z"},)"
        R"({"id":"g","name":"b.pdf","deal_id":"d","created_at":"2024-03-05T10:00:00Z"}]})";
    const DecodingError e = decodeFailure<FileListResponse>(list);
    EXPECT_EQ(e.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(e.path(), "files[1].original_filename");
    EXPECT_EQ(decode<FileListResponse>(R"({"total_count":0,"total_size":0,"files":[]})"), FileListResponse{});
    // FileStatus has no fallback when it is decoded by itself: "done" is an error here, where an
    // unfamiliar deal status would become unknown.
    EXPECT_EQ(decodeFailure<QList<FileStatus>>(R"(["ready","done"])").kind(), DecodingError::Kind::dataCorrupted);
    // The raw word for notProcessed contains a space.
    EXPECT_EQ(decode<QList<FileStatus>>(R"(["not processed"])"), QList<FileStatus>{FileStatus::notProcessed});
}

TEST(User, RolesAndTiersFallBackOnlyForStrings)
{
    // Both arguments are pasted in as raw JSON, so a string must bring its own quotes. That is
    // what lets the cases below pass null or a number.
    const auto user = [](const char *role, const char *tier) {
        return QByteArray(R"({"id":"u","email":"a@b.c","role":)") + role + R"(,"is_active":true,"is_verified":false,)"
               + R"("subscription_tier":)" + tier + "}";
    };
    EXPECT_EQ(decode<User>(user("\"viewer\"", "\"pro\"")).role, UserRole::viewer);
    EXPECT_EQ(decode<User>(user("\"Admin\"", "\"free\"")).role, UserRole::unknown);
    EXPECT_EQ(decode<User>(user("\"owner\"", "\"free\"")).role, UserRole::unknown);
    EXPECT_EQ(decode<User>(user("\"admin\"", "\"Enterprise\"")).subscriptionTier, SubscriptionTier::unknown);
    EXPECT_EQ(decode<User>(user("\"admin\"", "\"enterprise\"")).subscriptionTier, SubscriptionTier::enterprise);
    // The fallback covers strings only. A null or a number as role still fails the user, so a
    // malformed answer is not mistaken for an unfamiliar role.
    EXPECT_EQ(decodeFailure<User>(user("null", "\"pro\"")).kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(decodeFailure<User>(user("3", "\"pro\"")).kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<User>(R"({"id":"u","email":"e","is_active":true,"is_verified":true,"subscription_tier":"pro"})")
                  .path(),
              "role");
    EXPECT_EQ(decodeFailure<User>(R"({"id":"u","email":"e","role":"admin","is_verified":true,"subscription_tier":"pro"})")
                  .path(),
              "is_active");

    QByteArray withNulls = user("\"superuser\"", "\"pro\"");
    // Inserts before the closing brace, which is why the added text starts with a comma.
    withNulls.insert(withNulls.size() - 1, R"(,"full_name":null,"company":null)");
    const User u = decode<User>(withNulls);
    // A null and a missing key read the same: the first two fields are null in the JSON, the last
    // two are not there at all.
    EXPECT_FALSE(u.fullName || u.company || u.companyId || u.createdAt);
    // The null keys are dropped on encoding, and "superuser" has become "unknown".
    EXPECT_EQ(encode(u), R"({"id":"u","email":"a@b.c","role":"unknown","is_active":true,"is_verified":false,)"
                         R"("subscription_tier":"pro"})");

    QByteArray badDate = user("\"admin\"", "\"pro\"");
    badDate.insert(badDate.size() - 1, R"(,"created_at":"soon")");
    const DecodingError e = decodeFailure<User>(badDate);
    // The message quotes the text that could not be read.
    EXPECT_EQ(e.message(), "Cannot decode date: soon");
    User verified = u;
    verified.isVerified = true;
    EXPECT_NE(u, verified);
}

TEST(Message, RoleHasNoFallbackAndOptionalsStayOut)
{
    EXPECT_EQ(decode<Message>(R"({"id":"m","role":"assistant","content":"hi"})"),
              (Message{"m", Message::Role::assistant, "hi", std::nullopt}));
    // A message role outside the known ones fails the message, since Role has no unknown value to
    // fall back on.
    EXPECT_EQ(decodeFailure<Message>(R"({"id":"m","role":"tool","content":"hi"})").kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(encode(Message{"m", Message::Role::system, "x", utc("2024-03-05T10:00:00")}),
              R"({"id":"m","role":"system","content":"x","created_at":"2024-03-05T10:00:00Z"})");
    EXPECT_NE((Message{"m", Message::Role::user, "a", {}}), (Message{"m", Message::Role::user, "b", {}}));

    // `stream` is required, with no default of false; the two fields between it and the query are
    // optional.
    EXPECT_EQ(decodeFailure<ChatRequest>(R"({"query":"q"})").path(), "stream");
    EXPECT_EQ(decode<ChatRequest>(R"({"query":"q","stream":false})"), (ChatRequest{"q", {}, {}, false}));
    EXPECT_EQ(encode(ChatRequest{"q", "d1", std::nullopt, true}), R"({"query":"q","deal_id":"d1","stream":true})");
}

TEST(Conversation, ListEntryStatusAndIdentity)
{
    // The activity time has a one-digit fraction, which must parse as well as the three-digit and
    // six-digit ones.
    const QByteArray json = R"({"session_id":"s1","deal_id":"d1","created_at":"2024-03-05T10:00:00Z",)"
                            R"("last_activity":"2024-03-05T11:00:00.5Z","message_count":4,"status":"closed"})";
    const Conversation c = decode<Conversation>(json);
    EXPECT_EQ(c.status, ConversationStatus::unknown);
    EXPECT_EQ(c.id(), "s1");
    EXPECT_FALSE(c.firstMessage.has_value());
    EXPECT_NE(encode(c).indexOf(R"("status":"unknown")"), -1);
    EXPECT_EQ(fromRawValue<ConversationStatus>(u"closed"), std::nullopt);
    Conversation later = c;
    // Later activity changes the value but not the id, so code that matches list entries must
    // choose between id() and ==.
    later.lastActivity = later.lastActivity.addSecs(1);
    EXPECT_EQ(later.id(), c.id());
    EXPECT_NE(later, c);
}

TEST(Conversation, DetailListsAreStrict)
{
    // `turns` goes between the array brackets: one or more objects, joined by commas.
    const auto detail = [](const char *turns) {
        return QByteArray(R"({"session_id":"s","deal_id":"d","created_at":"2024-03-05T10:00:00Z",)"
                          R"("last_activity":"2024-03-05T10:00:00Z","status":"active","messages":[)")
               + turns + "]}";
    };
    // An empty object is a valid citation, because its fields are optional.
    const ConversationDetail ok = decode<ConversationDetail>(
        detail(R"({"turn":1,"query":"q","timestamp":"t","citations":[{},{"number":2,"page":3}],)"
               R"("verifier":{"grader_passed":true,"boundary_gate":{"blocked":false}},"search_suggestions":["a"]})"));
    // Stops the test here on a wrong size, as the next lines index into the list.
    ASSERT_EQ(ok.messages.size(), 1);
    EXPECT_EQ(ok.messages[0].citations->at(1).page, 3);
    // The gate's first field was absent and stays nullopt, while blocked was sent as false and
    // must be kept as false.
    EXPECT_EQ(ok.messages[0].verifier, (ConversationVerifier{true, ConversationBoundaryGate{std::nullopt, false}}));

    struct Case
    {
        const char *turns;
        const char *path;
    };
    // An error deep inside one turn fails the whole detail, and its path names each level: the
    // second citation of the first turn is messages[0].citations[1].page.
    const Case cases[] = {
        {R"({"turn":1,"query":"q","timestamp":"t"},{"turn":2,"timestamp":"t"})", "messages[1].query"},
        {R"({"turn":"1","query":"q","timestamp":"t"})", "messages[0].turn"},
        {R"({"turn":1,"query":"q","timestamp":"t","citations":[{},{"page":"3"}]})", "messages[0].citations[1].page"},
        {R"({"turn":1,"query":"q","timestamp":"t","search_suggestions":["a",1]})",
         "messages[0].search_suggestions[1]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeFailure<ConversationDetail>(detail(c.turns)).path(), QString::fromLatin1(c.path)) << c.turns;

    // A turn's timestamp is kept as text, so it is written back exactly as received, with no Z
    // added.
    EXPECT_EQ(encode(ConversationTurn{3, "q", {}, "2024-03-01T09:30:00", {}, {}, {}}),
              R"({"turn":3,"query":"q","timestamp":"2024-03-01T09:30:00"})");
}

TEST(ConversationTurn, TimestampDate)
{
    // The text is trimmed before parsing, a missing zone means UTC, and 09:30 at +02:00 becomes
    // 07:30. Blank text, words and a date without a time give nullopt and not an error.
    const std::pair<const char *, std::optional<QDateTime>> cases[] = {
        {"  2024-03-01T09:30:00.123456 \n", utc("2024-03-01T09:30:00", 123)},
        {"2024-03-01T09:30:00", utc("2024-03-01T09:30:00")},
        {"2024-03-01T09:30:00Z", utc("2024-03-01T09:30:00")},
        {"2024-03-01T09:30:00.250Z", utc("2024-03-01T09:30:00", 250)},
        {"2024-03-01T09:30:00+02:00", utc("2024-03-01T07:30:00")},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-03-01", std::nullopt},
    };
    for (const auto &[text, date] : cases)
        EXPECT_EQ((ConversationTurn{1, "q", {}, QString::fromLatin1(text), {}, {}, {}}.timestampDate()), date) << text;
}

TEST(AgentRuntimeCitation, LabelParts)
{
    // Sets the remaining fields to fixed values; none of them shows up in an expected label, which
    // proves that they do not feed it.
    const auto cite = [](std::optional<qint64> number, std::optional<QString> type, std::optional<QString> file,
                         std::optional<qint64> page, std::optional<QString> title) {
        AgentRuntimeCitation c(type, QStringLiteral("doc"), file, page, QStringLiteral("excerpt"),
                               QStringLiteral("https://x"), title);
        c.number = number;
        c.section = QStringLiteral("s");
        c.chunkIndex = 9;
        return c.labelParts();
    };
    // "Source" is the label when there is nothing else to show.
    EXPECT_EQ(decode<AgentRuntimeCitation>("{}").labelParts(), "Source");
    EXPECT_EQ(cite(3, "extracted_knowledge", "Q3 report.pdf", 12, {}), "[EK:3] Q3 report.pdf p.12");
    // A file name wins over the title, and the "EK:" prefix appears only for extracted_knowledge.
    EXPECT_EQ(cite(3, "web", "Q3 report.pdf", 12, "T"), "[3] Q3 report.pdf p.12");
    EXPECT_EQ(cite(2, "web", {}, {}, "Market note"), "[2] Market note");
    EXPECT_EQ(cite({}, {}, {}, 5, {}), "p.5");
    // The title counts only when the type is exactly "web" and there is no file name. With "Web"
    // it is ignored and just the number is left; in the next case there is no number either, so
    // the label is "Source".
    EXPECT_EQ(cite(1, "Web", {}, {}, "Market note"), "[1]");
    EXPECT_EQ(cite({}, "doc", {}, {}, "Market note"), "Source");
}

TEST(AgentRuntimeCitation, WebURL)
{
    // A link is given only for the exact type "web" and an http or https address. The scheme may
    // be in capitals, since QUrl lowers it, but it must be there: example.com/page gives nothing.
    const std::tuple<const char *, const char *, std::optional<QString>> cases[] = {
        {"web", "https://example.com/a?b=1", QStringLiteral("https://example.com/a?b=1")},
        {"web", "HTTPS://example.com/a", QStringLiteral("https://example.com/a")},
        {"web", "http://example.com", QStringLiteral("http://example.com")},
        {"web", "ftp://example.com/f", std::nullopt},
        {"web", "example.com/page", std::nullopt},
        {"web", "javascript:alert(1)", std::nullopt},
        {"Web", "https://example.com", std::nullopt},
        {"document", "https://example.com", std::nullopt},
    };
    for (const auto &[type, url, expected] : cases) {
        AgentRuntimeCitation c(QString::fromLatin1(type), {}, {}, {}, {}, QString::fromLatin1(url), {});
        const auto web = c.webURL();
        EXPECT_EQ(web ? std::optional<QString>(web->toString()) : std::nullopt, expected) << url;
    }
    // Without a URL the result is empty, not an invalid QUrl.
    EXPECT_FALSE(decode<AgentRuntimeCitation>(R"({"citation_type":"web"})").webURL());
}

} // namespace
} // namespace mvk
