// The published statements reader and the statements refusal.
#include "MarviskMac/Published/PublishedStatements.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIClient.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace mvk {
namespace {

JSONValue json(const QByteArray &text) { return JSONValue::parse(text); }

// A snapshot "snap-1" holding the given statements under "financial_data".
JSONValue snapshot(const QByteArray &financialData)
{
    // The identifiers are padded with spaces on purpose, so a test that reads back "snap-1" and
    // "pub-7" also proves the reader trims them. financialData is pasted in as raw text and must
    // be one complete JSON value, or the whole snapshot fails to parse.
    return json(R"({"extraction_metadata":{"financial_snapshot_id":" snap-1 ","publication_id":" pub-7 "},
        "generated_at":"2025-03-04T10:00:00Z","financial_data":)" + financialData + "}");
}

// Parses one statement and fails the calling test when the reader refuses the data. It then
// returns an empty statement instead of stopping, so callers should check sizes before indexing.
// The default confidence is a JSON null behind a valid pointer, which is a different input from
// the null pointer that ActualPeriodsInYearOrder passes.
PublishedStatement statementFrom(const QByteArray &data, const QByteArray &confidence = "null",
                                 StatementKind kind = StatementKind::income)
{
    // Kept in a named local because the parser takes its address.
    const JSONValue c = json(confidence);
    const std::optional<PublishedStatement> s = parsePublishedStatement(kind, json(data), &c);
    EXPECT_TRUE(s) << data.constData();
    return s.value_or(PublishedStatement{});
}

// Keeps the reader's order, so one list comparison checks both which periods survived and how they
// were sorted.
QStringList labels(const PublishedStatement &s)
{
    QStringList out;
    for (const StatementPeriod &p : s.periods)
        out.append(p.label);
    return out;
}

TEST(StatementsReader, SnapshotIdentityAndStatementsKept)
{
    // Without a usable snapshot id there is no result at all: a root that is no object, absent
    // metadata and an id of blanks each give nullopt.
    EXPECT_EQ(parsePublishedStatements(json("[]")), std::nullopt);
    EXPECT_EQ(parsePublishedStatements(json(R"({"generated_at":"2025-03-04T10:00:00Z"})")), std::nullopt);
    EXPECT_EQ(parsePublishedStatements(json(R"({"extraction_metadata":{"financial_snapshot_id":"  "}})")),
              std::nullopt);

    // The id alone is enough. Absent statements give an empty list, and an absent publication id
    // or date stays unset rather than failing the read.
    const auto bare = parsePublishedStatements(json(R"({"extraction_metadata":{"financial_snapshot_id":"s"}})"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->statements.isEmpty());
    EXPECT_EQ(bare->publicationId, std::nullopt);
    EXPECT_EQ(bare->snapshotDate, std::nullopt);

    // One body serves all four entries below. It carries a row key for each kind, so a statement
    // that goes missing was dropped for its kind or snapshot id, not for lack of figures.
    const QByteArray data = R"({"periods":["FY2023"],"period_metadata":[{"label":"FY2023","basis":"actual"}],
        "revenue":{"FY2023":10},"total_assets":{"FY2023":5},"net_income":{"FY2023":1}})";
    // An entry is kept when its trimmed snapshot_id equals the snapshot's own: "snap-1 " and "
    // snap-1" match, "other" does not. The unknown kind is ignored although its id matches. Cash
    // flow is written before income here, yet income must come out first, so the order does not
    // follow the JSON text.
    const auto read = parsePublishedStatements(snapshot(R"({
        "cash_flow_statement":{"snapshot_id":"snap-1 ","data":)" + data + R"(},
        "balance_sheet":{"snapshot_id":"other","data":)" + data + R"(},
        "income_statement":{"snapshot_id":"  snap-1","data":)" + data + R"(,"period_confidence":{"FY2023":0.9}},
        "unknown_statement":{"snapshot_id":"snap-1","data":)" + data + "}}"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->snapshotId, "snap-1");
    EXPECT_EQ(read->publicationId, "pub-7");
    EXPECT_EQ(read->snapshotDate, QDateTime(QDate(2025, 3, 4), QTime(10, 0), QTimeZone::utc()));
    ASSERT_EQ(read->statements.size(), 2);
    EXPECT_EQ(read->statements[0].kind, StatementKind::income);
    EXPECT_EQ(read->statements[0].periods[0].confidence, 0.9);
    EXPECT_EQ(read->statements[1].kind, StatementKind::cashFlow);
    EXPECT_EQ(statementOfKind(*read, StatementKind::balanceSheet), nullptr);
    // The shared body also has revenue and total_assets. Cash flow starts with net_income, which
    // shows that the rows come from the kind's own template.
    EXPECT_EQ(statementOfKind(*read, StatementKind::cashFlow)->rows[0].key, "net_income");
}

TEST(StatementsReader, ActualPeriodsInYearOrder)
{
    // Of six entries three are kept: FY2022, FY2021 and the padded FY2021 after trimming. The
    // budget period counts as excluded, while the number 7 and the empty string are skipped
    // without being counted, hence 1. The basis is compared without regard to case.
    const PublishedStatement s = statementFrom(R"({"periods":["FY2022","FY2021","Budget 2024",7,""," FY2021 "],
        "period_metadata":[{"label":"FY2022","basis":"Actual"},{"label":"FY2021","basis":"ACTUAL"},
                           {"label":"Budget 2024","basis":"budget"}],
        "revenue":{"FY2021":1,"FY2022":2}})");
    EXPECT_EQ(labels(s), (QStringList{"FY2021", "FY2021", "FY2022"})); // duplicates kept
    EXPECT_EQ(s.excludedPeriods, 1);

    // LTM holds no year and sorts after the dated periods, although it is listed first. The two
    // labels with 2021 come out in the order they were listed.
    const PublishedStatement ltm = statementFrom(R"({"periods":["LTM","2021","FY2021 restated","2021 as filed"],
        "period_metadata":[{"label":"LTM","basis":"actual"},{"label":"2021","basis":"actual"},
          {"label":"FY2021 restated","basis":"actual"},{"period":"2021 as filed","basis":"actual"},
          {"label":"2021 as filed","basis":"forecast"}],
        "revenue":{"LTM":1,"2021":2}})");
    // A label match wins over a later period match, even when its basis is not actual.
    EXPECT_EQ(labels(ltm), (QStringList{"2021", "FY2021 restated", "LTM"}));
    EXPECT_EQ(ltm.excludedPeriods, 1);

    // No periods, or a list without one usable label, gives no statement. That differs from the
    // next case, where a usable label exists but no metadata marks it as actual: the statement is
    // returned empty, with the period counted as excluded.
    EXPECT_FALSE(parsePublishedStatement(StatementKind::income, json("{}"), nullptr));
    EXPECT_FALSE(parsePublishedStatement(StatementKind::income, json(R"({"periods":[" ",3]})"), nullptr));
    const PublishedStatement none = statementFrom(R"({"periods":["FY2023"],"revenue":{"FY2023":1}})");
    EXPECT_TRUE(none.periods.isEmpty());
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.excludedPeriods, 1);
}

TEST(StatementsReader, FiguresByLabelThenPeriodFlagsAndUnsupportedRows)
{
    // Figures, flags and confidences may be keyed by a period's label or by its "period" text.
    // Revenue for 2023 shows the fallback: the label holds the string "12", which is no number, so
    // 100 is taken from "2023-12-31". A flag set to true blanks its figure; the string "true" does
    // not count as a flag.
    const PublishedStatement s = statementFrom(R"({"periods":["2023","2022"],
        "period_metadata":[{"label":"2023","period":" 2023-12-31 ","basis":"actual"},{"label":"2022","basis":"actual"}],
        "currency":" eur ",
        "revenue":{"2023":"12","2023-12-31":100,"2022":0},
        "ebitda":{"2023":5,"2022":4},
        "gross_profit":{"2023":true,"2022":{"v":1}},
        "operating_income":{"2023":3},
        "discontinued_operations":{"2022":-1},
        "made_up_row":{"2023":1},
        "unsupported_fields":["revenue","operating_income"],
        "derived_flags":{"revenue":{"2022":true},"ebitda":{"2023-12-31":true,"2022":"true"}}})",
        R"({"2023-12-31":0.75,"2022":"high"})");
    EXPECT_EQ(s.currency, "EUR");
    ASSERT_EQ(s.periods.size(), 2);
    EXPECT_EQ(s.periods[0].label, "2022");
    EXPECT_EQ(s.periods[1].period, "2023-12-31");
    // The confidence has no "2023" key and is found through the period text. A confidence that is
    // not a number, such as "high", is left unset.
    EXPECT_EQ(s.periods[1].confidence, 0.75);
    EXPECT_EQ(s.periods[0].confidence, std::nullopt);
    QStringList keys;
    for (const StatementRow &row : s.rows)
        keys.append(row.key);
    // Unsupported revenue stays because flags exist for it; unsupported operating income
    // without flags is dropped; gross profit has no figure; unknown keys are ignored.
    EXPECT_EQ(keys, (QStringList{"revenue", "ebitda", "discontinued_operations"}));
    // Values line up with the sorted periods, so index 0 is 2022 and index 1 is 2023. Revenue for
    // 2022 is flagged as derived and comes out unset, not as its 0.
    EXPECT_EQ(s.rows[0].values, (QList<std::optional<double>>{std::nullopt, 100.0}));
    // The 5 for 2023 is blanked by a flag stored under "2023-12-31"; the 4 stays because its flag
    // is a string.
    EXPECT_EQ(s.rows[1].values, (QList<std::optional<double>>{4.0, std::nullopt}));
    EXPECT_EQ(s.rows[2].label, "Discontinued operations");
    // Negative figures are kept, and a period without a figure is unset rather than zero.
    EXPECT_EQ(s.rows[2].values, (QList<std::optional<double>>{-1.0, std::nullopt}));
}

TEST(StatementsReader, YearsCurrenciesAndKinds)
{
    // The year is a run of exactly four digits within an accepted range. "20232024" is one run of
    // eight and gives nothing, and 1899 and 2101 are out of range, so the search goes on to 2005.
    // Digits of other scripts count too.
    const struct
    {
        const char *text;
        std::optional<int> year;
    } years[] = {{"FY2023", 2023}, {"2023-12-31", 2023},   {"Q4 2022", 2022},      {"12/31/2021", 2021},
                 {"LTM Sep-24", std::nullopt}, {"1899", std::nullopt}, {"20232024", std::nullopt},
                 {"FY1899 and 2101 then 2005", 2005}, {"٢٠٢٢", 2022}};
    for (const auto &y : years)
        EXPECT_EQ(periodYear(QString::fromUtf8(y.text)), y.year) << y.text;

    EXPECT_EQ(normalizedCurrency(QString(" eur ")), "EUR");
    // Three letters are not enough: "mil" is refused as well and falls back to USD.
    for (const char *bad : {"E1R", "EURO", "mil", "", "  "})
        EXPECT_EQ(normalizedCurrency(QString(bad)), "USD") << bad;
    EXPECT_EQ(normalizedCurrency(std::nullopt), "USD");

    EXPECT_EQ(statementKindFromRawValue("balance_sheet"), StatementKind::balanceSheet);
    // Raw values must match exactly, including case.
    EXPECT_EQ(statementKindFromRawValue("Balance_sheet"), std::nullopt);
    // These sizes pin the templates, so adding or removing a row means changing the number here
    // too.
    EXPECT_EQ(rowTemplates(StatementKind::income).size(), 11);
    EXPECT_EQ(rowTemplates(StatementKind::balanceSheet).size(), 12);
    EXPECT_EQ(rowTemplates(StatementKind::cashFlow).size(), 10);
}

TEST(StatementsReader, EnvelopeNeedsData)
{
    // A null value is accepted because the key is present; the throw further down needs the key
    // itself to be absent.
    EXPECT_TRUE(decode<StatementsEnvelope>(R"({"data":null})", APIClient::makeDecoder()).data.isNull());
    const auto envelope = decode<StatementsEnvelope>(R"({"data":{"extraction_metadata":{"financial_snapshot_id":"s"}}})",
                                                     APIClient::makeDecoder());
    EXPECT_TRUE(envelope.data.contains(u"extraction_metadata")); // names as sent
    try {
        decode<StatementsEnvelope>("{}", APIClient::makeDecoder());
        // Reached when decoding does not throw, so a silent success fails the test.
        ADD_FAILURE();
    } catch (const DecodingError &e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::keyNotFound);
    }
}

TEST(StatementsReader, Refusals)
{
    using R = StatementsRefusal;
    // The message comes from the first usable text in a fixed order: the financial_display reason,
    // the readiness reasons, then the detail's own message. In the second case the reason is blank
    // and the first entry has no message, so "Not verified." wins over "later" and "m". Messages
    // are trimmed but the code is kept as sent, and a code that is not a string is dropped.
    const struct
    {
        const char *body;
        std::optional<R> expected;
    } cases[] = {
        {R"({"detail":{"code":"publication_mismatch"}})", R{QString("publication_mismatch"), std::nullopt}},
        {R"({"detail":{"readiness":{"capabilities":{"financial_display":{"reason":"  "}},
            "reasons":[{"code":1},{"message":"  Not verified. "},{"message":"later"}]},"message":"m"}})",
         R{std::nullopt, QString("Not verified.")}},
        {R"({"detail":{"readiness":{"capabilities":{"financial_display":{"reason":"Display off"}}},"code":" x "}})",
         R{QString(" x "), QString("Display off")}},
        {R"({"detail":{"message":" Plain. ","code":7}})", R{std::nullopt, QString("Plain.")}},
        {R"({"detail":{}})", R{}},
        {R"({"detail":"text"})", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    // Comparing optionals keeps two outcomes apart: an empty detail object is a refusal with
    // nothing filled in, while a text detail or a body that is not JSON is no refusal.
    for (const auto &c : cases)
        EXPECT_EQ(parseStatementsRefusal(c.body), c.expected) << c.body;
}

} // namespace
} // namespace mvk
