/*
 * Checks the JSON coding layer from key conversion and date parsing up to whole records, value
 * trees and custom types. Each record lists its members in codingFields(), and decode and encode
 * walk that tuple, so a test states a JSON text and the record or error it must give. Calls
 * without an Options argument run in API mode, with snake_case keys and text dates; the plain-mode
 * tests pass Options::plain(). Expected errors come back through decodeFailure, which lets a test
 * compare their kind and key path. The tests share types but no mutable state, so they can run in
 * any order.
 */
#include "MarviskKit/Coding/APIDate.h"
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Coding/KeyConversion.h"
#include "CodingTestSupport.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mvk {
namespace {

using test::decodeFailure;
using test::utc;

// The record most decoding tests use: a required string, a required date and an optional string,
// so one type can show a missing key, a null, a wrong kind and an absent value.
struct Stamp
{
    QString dealId;
    QDateTime createdAt;
    std::optional<QString> note;
    friend bool operator==(const Stamp &, const Stamp &) = default;
    // The names are the camelCase form that incoming keys are converted to. The tuple's order is
    // also the order of members in the encoded text, which the exact comparisons below rely on.
    static auto codingFields()
    {
        return std::tuple{field("dealId", &Stamp::dealId), field("createdAt", &Stamp::createdAt),
                          field("note", &Stamp::note)};
    }
};

TEST(KeyConversion, SnakeCaseToFieldNames)
{
    // Underscores at either end are kept and runs inside are dropped: "__private_key__" gives
    // "__privateKey__" and "a__b" gives "aB". Words after the first are capitalised with the rest
    // lowered, so "deal_ID" gives "dealId", while the first word keeps its case, as "Big_word"
    // shows. A name without an inner underscore comes back unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"created_at", "createdAt"}, {"deal_id", "dealId"},       {"dealId", "dealId"},
        {"_id_", "_id_"},            {"__private_key__", "__privateKey__"},
        {"deal_ID", "dealId"},       {"a__b", "aB"},             {"___", "___"},
        {"", ""},                    {"id", "id"},               {"data_collection_status", "dataCollectionStatus"},
        {"_leading_word", "_leadingWord"}, {"trailing_", "trailing_"}, {"Big_word", "BigWord"},
    };
    for (const auto &[snake, camel] : cases) {
        EXPECT_EQ(convertFromSnakeCase(QString::fromLatin1(snake)), QString::fromLatin1(camel)) << snake;
        // The byte overload writes into a caller's string instead of returning one. It gets a
        // fresh string per row, and both overloads must agree or a key would match differently
        // depending on the path it took.
        std::string out;
        convertFromSnakeCase(QByteArrayView(snake), out);
        EXPECT_EQ(out, camel) << snake;
    }
    EXPECT_EQ(convertFromSnakeCase(u"état_civil"), QStringLiteral("étatCivil"));
}

TEST(KeyConversion, FieldNamesToSnakeCase)
{
    // A run of capitals is one word, except that its last capital starts the next word when a
    // lower-case letter follows: "myURLValue" splits as my, URL, Value. A digit followed by a
    // capital also splits, as in "a1B". The conversion is not reversible: "dealID" becomes
    // "deal_id", which reads back as "dealId".
    const std::pair<const char *, const char *> cases[] = {
        {"dealId", "deal_id"},       {"createdAt", "created_at"}, {"dealID", "deal_id"},
        {"myURLValue", "my_url_value"}, {"id", "id"},             {"_dealId", "_deal_id"},
        {"isSample", "is_sample"},   {"a1B", "a1_b"},             {"URLString", "url_string"},
        {"already_snake", "already_snake"},
    };
    for (const auto &[camel, snake] : cases) {
        EXPECT_EQ(convertToSnakeCase(QString::fromLatin1(camel)), QString::fromLatin1(snake)) << camel;
        EXPECT_EQ(convertToSnakeCase(QByteArrayView(camel)), QByteArray(snake)) << camel;
    }
}

TEST(KeyConversion, DecodingMatchesConvertedAndUnconvertedKeysButNotUpperCaseRuns)
{
    // A field whose name ends in a run of capitals, which no converted snake_case key can produce.
    struct Upper
    {
        std::optional<QString> dealID;
        static auto codingFields() { return std::tuple{field("dealID", &Upper::dealID)}; }
    };
    EXPECT_EQ(decode<Stamp>(R"({"deal_id":"a","created_at":"2024-03-05T10:00:00Z"})").dealId, "a");
    // A key without underscores passes through the conversion unchanged, so a camelCase body
    // decodes just as well.
    EXPECT_EQ(decode<Stamp>(R"({"dealId":"b","createdAt":"2024-03-05T10:00:00Z"})").dealId, "b");
    // "deal_id" converts to "dealId", which is not "dealID". Because the field is optional, the
    // mismatch shows up as an absent value and not as an error.
    EXPECT_FALSE(decode<Upper>(R"({"deal_id":"a"})").dealID.has_value());
    EXPECT_EQ(decode<Upper>(R"({"dealID":"a"})").dealID, "a");
}

TEST(APIDate, FourFormsInOrderAndStrictRefusals)
{
    struct Case
    {
        const char *text;
        std::optional<QDateTime> expected;
    };
    // Offsets are subtracted to reach UTC, so 10:00 at -05:30 is 15:30. Fractions beyond
    // milliseconds are cut: .1234567 gives 123 ms. Without a zone the fraction must have exactly
    // six digits or be left out altogether, which is why .123456 is accepted and .123 is refused.
    const Case cases[] = {
        {"2024-03-05T10:00:00.250Z", utc("2024-03-05T10:00:00", 250)},
        {"2024-03-05T10:00:00.250+01:00", utc("2024-03-05T09:00:00", 250)},
        {"2024-03-05T10:00:00.1234567Z", utc("2024-03-05T10:00:00", 123)},
        {"2024-03-05T10:00:00+01:00", utc("2024-03-05T09:00:00")},
        {"2024-03-05T10:00:00-05:30", utc("2024-03-05T15:30:00")},
        {"2024-03-05T10:00:00Z", utc("2024-03-05T10:00:00")},
        {"2024-03-05T10:00:00.123456", utc("2024-03-05T10:00:00", 123)},
        {"2024-03-05T10:00:00", utc("2024-03-05T10:00:00")},
        {"2024-02-29T23:59:59Z", utc("2024-02-29T23:59:59")},
        // Refused: a bare date, zone-less times that are not one of the two layouts, and
        // anything the strict forms do not spell.
        {"2024-03-05", std::nullopt},
        {"2024-03-05T10:00", std::nullopt},
        {"2024-03-05T10:00:00.123", std::nullopt},
        {"2024-03-05T10:00:00.", std::nullopt},
        {"2024-03-05 10:00:00Z", std::nullopt},
        {"2024-03-05t10:00:00Z", std::nullopt},
        {"2024-03-05T10:00:00+0100", std::nullopt},
        {"2024-03-05T10:00:00z", std::nullopt},
        {"2023-02-29T10:00:00Z", std::nullopt},
        {"2024-13-01T10:00:00Z", std::nullopt},
        {"2024-03-05T24:00:00Z", std::nullopt},
        {" 2024-03-05T10:00:00Z", std::nullopt},
        {"2024-03-05T10:00:00Z ", std::nullopt},
        {"", std::nullopt},
    };
    // QDateTime equality compares instants, so these checks fix the moment that is parsed, not the
    // offset or time spec the result carries.
    for (const Case &c : cases) {
        const auto parsed = parseAPIDate(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed, c.expected) << c.text;
        EXPECT_EQ(parseAPIDate(QByteArrayView(c.text)), c.expected) << c.text;
    }
    // Steps 1-2 alone take only zoned texts; steps 3-4 alone only zone-less ones.
    EXPECT_TRUE(parseInternetDate(u"2024-03-05T10:00:00Z"));
    EXPECT_FALSE(parseInternetDate(u"2024-03-05T10:00:00"));
    EXPECT_TRUE(parseFixedLayoutDate(u"2024-03-05T10:00:00.123456"));
    EXPECT_FALSE(parseFixedLayoutDate(u"2024-03-05T10:00:00.123456Z"));
}

TEST(APIDate, DecodingFailuresAndEncoding)
{
    // The first element is good and the second has a bare date, which proves that the path counts
    // from zero and names the failing element. The key appears as spelt in the JSON, not as the
    // field name createdAt.
    const DecodingError bad = decodeFailure<QList<Stamp>>(
        R"([{"deal_id":"a","created_at":"2024-03-05T10:00:00Z"},{"deal_id":"b","created_at":"2024-03-05"}])");
    EXPECT_EQ(bad.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(bad.message(), "Cannot decode date: 2024-03-05");
    EXPECT_EQ(bad.path(), "[1].created_at");

    // A number where text is expected is the wrong kind of value, whereas text that does not parse
    // as a date is corrupt data. Callers can tell the two apart by kind.
    const DecodingError number = decodeFailure<Stamp>(R"({"deal_id":"a","created_at":1700000000})");
    EXPECT_EQ(number.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(number.path(), "created_at");

    // Whole seconds in UTC with "Z"; the fraction is cut, not rounded; keys in snake_case.
    const Stamp s{"d1", QDateTime::fromMSecsSinceEpoch(utc("2024-05-01T12:30:45", 999).toMSecsSinceEpoch(),
                                                         Qt::OffsetFromUTC, 7200),
                  std::nullopt};
    // The record holds 12:30:45.999 UTC expressed at two hours ahead, so the output proves both
    // the shift back to UTC and the cut; rounding would have given 46 seconds. The absent note
    // writes no key.
    EXPECT_EQ(encode(s), R"({"deal_id":"d1","created_at":"2024-05-01T12:30:45Z"})");
    // A default-constructed QDateTime is invalid and has no text form, so encoding throws and does
    // not write an empty string or null.
    EXPECT_THROW(encode(Stamp{"d1", QDateTime(), std::nullopt}), EncodingError);
}

TEST(Decoding, TypedErrorsNameTheKeyPath)
{
    struct Case
    {
        const char *json;
        DecodingError::Kind kind;
        const char *path;
    };
    // A required key that is missing, null or of the wrong kind gives three different error kinds.
    // An optional field forgives only absence and null: "note":5 still fails. An object where the
    // list should be fails at the root, so its path is empty.
    const Case cases[] = {
        {R"([{"deal_id":"a","created_at":"2024-03-05T10:00:00Z"},{"created_at":"2024-03-05T10:00:00Z"}])",
         DecodingError::Kind::keyNotFound, "[1].deal_id"},
        {R"([{"deal_id":null,"created_at":"2024-03-05T10:00:00Z"}])", DecodingError::Kind::valueNotFound,
         "[0].deal_id"},
        {R"([{"deal_id":7,"created_at":"2024-03-05T10:00:00Z"}])", DecodingError::Kind::typeMismatch, "[0].deal_id"},
        {R"([{"deal_id":"a","created_at":"2024-03-05T10:00:00Z","note":5}])", DecodingError::Kind::typeMismatch,
         "[0].note"},
        {R"({"deal_id":"a"})", DecodingError::Kind::typeMismatch, ""},
        {R"([1,2)", DecodingError::Kind::dataCorrupted, ""},
        // A body that is no JSON at all is corrupt data, not a value of the wrong kind.
        {"oops", DecodingError::Kind::dataCorrupted, ""},
        {"<html>", DecodingError::Kind::dataCorrupted, ""},
    };
    for (const Case &c : cases) {
        const DecodingError e = decodeFailure<QList<Stamp>>(c.json);
        EXPECT_EQ(e.kind(), c.kind) << c.json;
        EXPECT_EQ(e.path(), QString::fromLatin1(c.path)) << c.json;
    }
    // Puts the list under a member, so the path has to join a name, an index and another name.
    struct Outer
    {
        QList<Stamp> deals;
        static auto codingFields() { return std::tuple{field("deals", &Outer::deals)}; }
    };
    const DecodingError nested = decodeFailure<Outer>(
        R"({"deals":[{"deal_id":"a","created_at":"2024-03-05T10:00:00Z"},{"deal_id":"b","created_at":"x"}]})");
    EXPECT_EQ(nested.path(), "deals[1].created_at");
    // The path is also part of what(), so a log line that prints only the exception text still
    // locates the value.
    EXPECT_NE(QString::fromUtf8(nested.what()).indexOf("deals[1].created_at"), -1);
}

TEST(Decoding, NullAndMissingOptionalsAreAbsentAndUnknownKeysAreSkipped)
{
    // The unknown member holds nested containers and a null, so skipping it has to step over a
    // whole subtree and carry on at the right place.
    const Stamp s = decode<Stamp>(
        R"({"deal_id":"a","created_at":"2024-03-05T10:00:00Z","note":null,"extra":{"deep":[1,{"x":null}]}})");
    EXPECT_FALSE(s.note.has_value());
    // Absent optionals are left out when writing, so a null that was read does not come back as
    // null.
    EXPECT_EQ(encode(s), R"({"deal_id":"a","created_at":"2024-03-05T10:00:00Z"})");
    // A repeated key: the last value wins.
    EXPECT_EQ(decode<Stamp>(R"({"deal_id":"a","created_at":"2024-03-05T10:00:00Z","deal_id":"b"})").dealId, "b");
    // Skipped values are still checked: broken JSON inside an unknown key fails.
    EXPECT_EQ(decodeFailure<Stamp>(R"({"deal_id":"a","created_at":"2024-03-05T10:00:00Z","x":[1,]})").kind(),
              DecodingError::Kind::dataCorrupted);
}

TEST(Decoding, LenientListsSkipBadElementsButNotBadJSON)
{
    // Of the four elements, the second has a number for its id and the third is no object. The
    // fourth is good and uses the zone-less date form.
    const QByteArray json = R"([{"deal_id":"a","created_at":"2024-03-05T10:00:00Z"},{"deal_id":1},"x",)"
                            R"({"deal_id":"c","created_at":"2024-03-05T10:00:00"}])";
    const auto lenient = decode<LenientList<Stamp>>(json);
    // ASSERT stops here on a wrong size, since the next line indexes the list. Good elements close
    // up: input element 3 becomes result element 1.
    ASSERT_EQ(lenient.size(), 2);
    EXPECT_EQ(lenient[1].dealId, "c");
    EXPECT_THROW(decode<QList<Stamp>>(json), DecodingError);
    // The element would be dropped for its numeric deal_id anyway, but the stray brace after it is
    // broken syntax. Leniency covers values of the wrong shape, not text in which the element's
    // end cannot be found.
    EXPECT_EQ(decodeFailure<LenientList<Stamp>>(R"([{"deal_id":1,"x":[}])").kind(),
              DecodingError::Kind::dataCorrupted);
}

TEST(Decoding, IntegersAreRangeCheckedAndDoublesKeepTheirValue)
{
    EXPECT_EQ(decode<qint64>("9223372036854775807"), std::numeric_limits<qint64>::max());
    // An integer may be written with an exponent as long as its value is whole.
    EXPECT_EQ(decode<qint64>("1e3"), 1000);
    EXPECT_EQ(decode<int>("-0"), 0);
    // One above the qint64 maximum, a fraction, and a value far out of range. All three are
    // numbers, so the kind is dataCorrupted; a quoted "5" below is a typeMismatch.
    for (const char *bad : {"9223372036854775808", "2.5", "1e400"})
        EXPECT_EQ(decodeFailure<qint64>(bad).kind(), DecodingError::Kind::dataCorrupted) << bad;
    // One above the qint32 maximum: the range checked is that of the requested type, so nothing is
    // narrowed silently.
    EXPECT_EQ(decodeFailure<qint32>("2147483648").kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodeFailure<qint64>("\"5\"").kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<bool>("1").kind(), DecodingError::Kind::typeMismatch);
    EXPECT_DOUBLE_EQ(decode<double>("7.25"), 7.25);
    // The value is beyond the range of a double, and decoding fails where a plain conversion might
    // give infinity.
    EXPECT_EQ(decodeFailure<double>("1e400").kind(), DecodingError::Kind::dataCorrupted);
}

TEST(JSONValue, NumbersKeepTheirExactText)
{
    // The amount has 19 significant digits, more than a double can carry, and the last number
    // overflows one. Both survive only because the tree stores the text, down to the capital E and
    // the plus sign.
    const JSONValue v = JSONValue::parse(R"({"amount":12345678901234567.89,"small":-0.000001,"big":1E+400})");
    EXPECT_EQ(v["amount"].numberText(), "12345678901234567.89");
    EXPECT_EQ(v.serialize(), R"({"amount":12345678901234567.89,"small":-0.000001,"big":1E+400})");
    EXPECT_DOUBLE_EQ(*v["amount"].toDouble(), 12345678901234567.89);
    // Asking a tree for a number it cannot represent gives an empty optional, whereas
    // decode<double> on such a number throws.
    EXPECT_FALSE(v["big"].toDouble().has_value());
    EXPECT_EQ(decode<JSONValue>("12345678901234567.89").numberText(), "12345678901234567.89");

    const std::pair<const char *, std::optional<qint64>> ints[] = {
        {"3", 3}, {"-7", -7}, {"1e3", 1000}, {"2.5", std::nullopt}, {"9223372036854775808", std::nullopt}};
    for (const auto &[text, expected] : ints)
        EXPECT_EQ(JSONValue::parse(text).toInt64(), expected) << text;

    EXPECT_EQ(JSONValue::numberFromText("123.45").serialize(), "123.45");
    // The text must follow JSON's own number grammar exactly: no spaces, plus sign, leading zero
    // or bare point. The error is an EncodingError, while JSONValue::parse reports the same "01"
    // as a DecodingError.
    for (const char *bad : {"", "1.", "01", " 1", "1 ", "abc", "NaN", "+1"})
        EXPECT_THROW(JSONValue::numberFromText(bad), EncodingError) << bad;
    // Doubles are written with the digits needed to read the same value back, so 0.1 stays "0.1"
    // and a whole number gets no ".0". Very large or small ones use an exponent with a sign and at
    // least two digits, such as "2.5e-07".
    EXPECT_EQ(JSONValue(0.1).numberText(), "0.1");
    EXPECT_EQ(JSONValue(737000000.0).numberText(), "737000000");
    EXPECT_EQ(JSONValue(1e20).numberText(), "1e+20");
    EXPECT_EQ(JSONValue(-1.2345678901234567e300).numberText(), "-1.2345678901234567e+300");
    EXPECT_EQ(JSONValue(2.5e-7).numberText(), "2.5e-07");
    EXPECT_EQ(JSONValue(0.00025).numberText(), "0.00025");
    // JSON has no spelling for NaN or infinity, so the constructor throws and the problem surfaces
    // where the value is made.
    EXPECT_THROW(JSONValue(std::nan("")), EncodingError);
    EXPECT_THROW(JSONValue(std::numeric_limits<double>::infinity()), EncodingError);
}

TEST(JSONValue, TopLevelScalarsAndStrictParsing)
{
    EXPECT_TRUE(JSONValue::parse("true").toBool());
    EXPECT_EQ(JSONValue::parse(" 0 ").numberText(), "0");
    EXPECT_EQ(JSONValue::parse("\"0\"").toString(), "0");
    EXPECT_TRUE(JSONValue::parse("null").isNull());
    EXPECT_TRUE(JSONValue::parse("[]").isArray());
    EXPECT_TRUE(JSONValue::parse("{}").isObject());
    EXPECT_EQ(decode<QString>("\"caf\\u00e9 \\ud83d\\ude00 \\\"q\\\"\""), QString::fromUtf8("café 😀 \"q\""));
    EXPECT_EQ(decode<QString>("\"\xE2\x82\xAC\""), QString::fromUtf8("€"));

    // Brackets that balance, so it is refused for its depth alone. The array must stay alive while
    // the list below holds a pointer into it.
    const QByteArray deep = QByteArray(600, '[') + QByteArray(600, ']');
    const char *bad[] = {"", " ", "01", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "nul", "1 2", "[1 2]",
                         "\"\xC3\x28\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\\ud800\"", "\"\\udc00x\"",
                         "\"a\tb\"", "\"\\x\"", "'a'", "-", "1.e5", ".5", "{1:2}", deep.constData()};
    for (const char *text : bad) {
        // Caught by hand because EXPECT_THROW would not show the kind. ADD_FAILURE does not end
        // the test, so the remaining texts are still tried.
        try {
            JSONValue::parse(text);
            ADD_FAILURE() << "parsed: " << text;
        } catch (const DecodingError &e) {
            EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        }
    }
}

// A byte-order mark opens a document and is skipped; opening a string or a member name it
// is a character of its own, written raw or escaped (found by fuzzing: a tree written and
// read back lost it).
TEST(JSONValue, AByteOrderMarkInsideTheDocumentIsKept)
{
    const QString mark(QChar(0xFEFF));
    EXPECT_EQ(JSONValue::parse("\xEF\xBB\xBF\"a\"").toString(), "a");
    // The same two marks, first both raw and then one escaped and one raw. The literals are split
    // before the letter a because it is a hex digit and would be read as part of the \xBF escape.
    for (const char *text : {"\"\xEF\xBB\xBF\xEF\xBB\xBF" "a\"", "\"\\ufeff\xEF\xBB\xBF" "a\""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decode<QString>(text), mark + mark + u'a');
    }
    // Member names go through the same rule as strings, here with a further non-ASCII letter, and
    // find() takes the decoded name.
    const JSONValue object = JSONValue::parse("{\"\xEF\xBB\xBF" "k\xC3\xA9\":1}");
    EXPECT_NE(object.find(mark + QString::fromUtf8("k\xC3\xA9")), nullptr);
    const auto map = decode<QMap<QString, int>>("{\"\xEF\xBB\xBF" "k\":1}");
    EXPECT_EQ(map.firstKey(), mark + u'k');

    const JSONValue tree = JSONValue::parse(R"({"a":[1,-0.5e3,true,null,"\ufeff\u00e9\ud83d\ude00l"],"trueb":{}})");
    // Trees are compared, not texts, since the writer may spell a string differently: é is written
    // raw even when it was read from an escape.
    EXPECT_EQ(JSONValue::parse(tree.serialize()), tree);
}

TEST(JSONValue, StructuralEqualityAndKeysAsSent)
{
    // Member order does not matter, and numbers compare by value, so 1 equals 1.0 although their
    // texts differ.
    EXPECT_EQ(JSONValue::parse(R"({"a":1,"b":[true,null]})"), JSONValue::parse(R"({"b":[true,null],"a":1.0})"));
    EXPECT_NE(JSONValue::parse("[1,2]"), JSONValue::parse("[2,1]"));
    EXPECT_NE(JSONValue::parse("true"), JSONValue::parse("1"));
    EXPECT_NE(JSONValue::parse("{}"), JSONValue::parse("null"));
    // A member holding null is not the same as a member that is absent.
    EXPECT_NE(JSONValue::parse(R"({"a":null})"), JSONValue::parse("{}"));
    // The letter e with a combining accent equals the single precomposed character, so strings
    // compare by canonical equivalence and not code unit by code unit.
    EXPECT_EQ(JSONValue(QString::fromUtf8("e\xCC\x81")), JSONValue(QString::fromUtf8("\xC3\xA9")));

    // A tree inside an API-mode record keeps its member names as the server spelt them.
    struct Envelope
    {
        // Key conversion applies to the record's own fields and stops at this one; everything
        // below it is data.
        JSONValue data;
        static auto codingFields() { return std::tuple{field("data", &Envelope::data)}; }
    };
    const Envelope e = decode<Envelope>(R"({"data":{"snake_key":1,"snake_key":2,"x_y":null}})");
    ASSERT_NE(e.data.find(u"snake_key"), nullptr);
    EXPECT_EQ(e.data.size(), 2);
    EXPECT_EQ(e.data["snake_key"].numberText(), "2");
    // The repeated key was stored once with its last value and kept its place ahead of x_y.
    EXPECT_EQ(encode(e), R"({"data":{"snake_key":2,"x_y":null}})");
    // For a tree, null is a value, so a non-optional field accepts it. Leaving the key out is
    // still an error.
    EXPECT_TRUE(decode<Envelope>(R"({"data":null})").data.isNull());
    EXPECT_EQ(decodeFailure<Envelope>("{}").kind(), DecodingError::Kind::keyNotFound);
}

TEST(JSONValue, WritingEscapesAndTheSlashOption)
{
    JSONValue v = JSONValue::object();
    v.insert("url", "https://x/y");
    v.insert("text", QString::fromUtf8("tab\there \"é\" \x01"));
    EXPECT_EQ(v.serialize(), "{\"url\":\"https://x/y\",\"text\":\"tab\\there \\\"\xC3\xA9\\\" \\u0001\"}");
    // The default serialize() above leaves slashes alone; only this option escapes them.
    EXPECT_TRUE(v.serialize({.escapeSlashes = true}).startsWith(R"({"url":"https:\/\/x\/y")"));
    // Both coder modes escape the slash, as the formats they write expect.
    EXPECT_EQ(encode(QList<QString>{"srv/1", "u", "d"}, Options::plain()), R"(["srv\/1","u","d"])");
    EXPECT_EQ(JSONValue::parse(R"("a\/b")").toString(), "a/b");
}

// The record for plain mode, adding an integer, a UUID and a date that is written as a number.
struct Snapshot
{
    qint64 approvalsWaiting = 0;
    QDateTime updatedAt;
    QUuid id;
    std::optional<QString> url;
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
    static auto codingFields()
    {
        return std::tuple{field("approvalsWaiting", &Snapshot::approvalsWaiting),
                          field("updatedAt", &Snapshot::updatedAt), field("id", &Snapshot::id),
                          field("url", &Snapshot::url)};
    }
};

TEST(PlainMode, NamesUnchangedAndDatesAsSecondsSince2001)
{
    const Snapshot s{3, utc("2024-05-01T12:00:00", 500), QUuid("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"),
                     std::nullopt};
    const QByteArray bytes = encode(s, Options::plain());
    // From 2001-01-01 to 2024-05-01 12:00 UTC is 736257600 seconds, and the 500 ms become .5.
    // UUIDs are written in capitals without braces.
    EXPECT_EQ(bytes, R"({"approvalsWaiting":3,"updatedAt":736257600.5,"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"})");
    EXPECT_EQ(decode<Snapshot>(bytes, Options::plain()), s);
    // Reading accepts a lower-case UUID too. Second 0 is the 2001 epoch itself, and the missing
    // url stays absent.
    EXPECT_EQ(decode<Snapshot>(R"({"approvalsWaiting":-3,"updatedAt":0,"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8"})",
                               Options::plain()),
              (Snapshot{-3, utc("2001-01-01T00:00:00"), s.id, std::nullopt}));
    // No key conversion: a snake_case key is not the field; a text date is refused.
    EXPECT_EQ(decodeFailure<Snapshot>(R"({"approvals_waiting":3,"updatedAt":0,"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8"})",
                                      Options::plain())
                  .kind(),
              DecodingError::Kind::keyNotFound);
    EXPECT_EQ(decodeFailure<Snapshot>(
                  R"({"approvalsWaiting":3,"updatedAt":"2024-05-01T12:00:00Z","id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8"})",
                  Options::plain())
                  .kind(),
              DecodingError::Kind::typeMismatch);
    // QUuid can be built from the braced form, as at the top of this test, but the JSON form must
    // be without braces.
    EXPECT_EQ(decodeFailure<Snapshot>(R"({"approvalsWaiting":3,"updatedAt":0,"id":"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"})",
                                      Options::plain())
                  .kind(),
              DecodingError::Kind::dataCorrupted);
    // The API mode writes the same record in snake_case with text dates.
    EXPECT_EQ(encode(s).left(45), R"({"approvals_waiting":3,"updated_at":"2024-05-)");
}

// A type that codes itself from a number's text, the way an exact decimal does.
struct Digits
{
    QByteArray text;
    // Called with the value already parsed. The error thrown here carries no path, since this type
    // cannot know where it sits; the decoder adds it.
    static Digits fromJSON(const JSONValue &v)
    {
        if (!v.isNumber())
            throw DecodingError(DecodingError::Kind::typeMismatch, "Expected a number");
        return {v.numberText()};
    }
    // Throws EncodingError when the text is not a JSON number, and that includes the empty text of
    // a default-constructed Digits.
    JSONValue toJSON() const { return JSONValue::numberFromText(text); }
};

TEST(CustomTypes, PlugInThroughTheNumberText)
{
    struct Price
    {
        Digits amount;
        // The optional deals with null itself; fromJSON would reject it as not being a number.
        std::optional<Digits> fee;
        static auto codingFields() { return std::tuple{field("amount", &Price::amount), field("fee", &Price::fee)}; }
    };
    const Price p = decode<Price>(R"({"amount":12345678901234567.89,"fee":null})");
    EXPECT_EQ(p.amount.text, "12345678901234567.89");
    EXPECT_FALSE(p.fee.has_value());
    EXPECT_EQ(encode(p), R"({"amount":12345678901234567.89})");
    EXPECT_EQ(decodeFailure<Price>(R"({"amount":"1"})").path(), "amount");
}

TEST(Encoding, NonFiniteNumbersFailWithTheirPath)
{
    struct Score
    {
        QList<double> values;
        // The coding name differs from the member name, which shows that keys and error paths come
        // from the string given here.
        static auto codingFields() { return std::tuple{field("screeningValues", &Score::values)}; }
    };
    try {
        encode(Score{{1.0, std::numeric_limits<double>::infinity()}});
        // FAIL leaves the test at once, and is reached only if encoding did not throw.
        FAIL() << "encoded a non-finite number";
    } catch (const EncodingError &e) {
        EXPECT_EQ(e.path(), "screening_values[1]");
    }
    EXPECT_EQ(encode(Score{{1.5, -0.25}}), R"({"screening_values":[1.5,-0.25]})");
}

TEST(Decoding, EmptyResponseTakesAnyObjectOnly)
{
    EXPECT_NO_THROW(decode<EmptyResponse>(R"({"ok":true,"x":[1]})"));
    // An empty body is not an object, so even a type that reads no fields needs at least "{}".
    EXPECT_EQ(decodeFailure<EmptyResponse>("").kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodeFailure<EmptyResponse>("[]").kind(), DecodingError::Kind::typeMismatch);
    // The name keeps the anonymous namespace but drops the enclosing mvk.
    EXPECT_EQ(codingTypeName<QList<Stamp>>(), "QList<(anonymous namespace)::Stamp>");
}

} // namespace
} // namespace mvk
