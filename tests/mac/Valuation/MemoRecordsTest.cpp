// The memo envelope's forgiving decoding, the status classification and the memo text
// reader (order, blocks, markers, tables, placeholders, header line).
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Valuation/InvestmentMemo.h"
#include "MarviskMac/Valuation/MemoText.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

namespace mvk {
namespace {

using namespace MemoText;

// Turns a decoding failure into nullopt, so that a test can tell a rejected body from an accepted
// one with no memo in it. Other exceptions pass through and fail the test.
std::optional<InvestmentMemoEnvelope> decodeEnvelope(const QByteArray &body)
{
    try {
        return decode<InvestmentMemoEnvelope>(body, APIClient::makeDecoder());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// Forgiveness has a limit: id and status must be there as strings or the whole body is refused,
// while a bad optional field costs that field alone.
TEST(MemoEnvelope, DecodesForgivingly)
{
    EXPECT_EQ(decodeEnvelope("{}"), InvestmentMemoEnvelope{});
    EXPECT_EQ(decodeEnvelope(R"({"memo":null})"), InvestmentMemoEnvelope{});
    EXPECT_EQ(decodeEnvelope(R"({"memo":{"status":"COMPLETE"}})"), std::nullopt);
    EXPECT_EQ(decodeEnvelope(R"({"memo":{"id":"m","status":3}})"), std::nullopt);
    EXPECT_EQ(decodeEnvelope(R"({"memo":[]})"), std::nullopt);

    // Optional fields of the wrong type are dropped, not converted: the version "3" and the word
    // count "1200" are strings, and the error message is a number. Both createdAt and completed_at
    // are present; the first has no offset and is read as UTC, the second is no date and stays
    // empty.
    const std::optional<InvestmentMemoEnvelope> e = decodeEnvelope(R"({"memo":{"id":"m","status":"draft",
        "version":"3","createdAt":"2025-03-05T10:00:00","completed_at":"yesterday","word_count":"1200",
        "error_message":7,
        "sections":{"good":{"key":"good","title":"T","content":"C"},"bad":{"content":5},"odd":3,"nul":{"title":null},
                    "Camel_Key":{"content":"kept as sent"}},
        "generation_config":{"visuals":{"specs":[{"title":"no id"},{"id":"v1","title":"V"},{"id":"v2","title":2}]}}}})");
    ASSERT_TRUE(e && e->memo);
    const InvestmentMemo &m = *e->memo;
    EXPECT_EQ(m.id, "m");
    EXPECT_EQ(m.status, "draft");
    EXPECT_EQ(m.version, std::nullopt);
    EXPECT_EQ(m.createdAt, QDateTime(QDate(2025, 3, 5), QTime(10, 0), QTimeZone::utc()));
    EXPECT_EQ(m.completedAt, std::nullopt);
    EXPECT_EQ(m.wordCount, std::nullopt);
    EXPECT_EQ(m.errorMessage, std::nullopt);
    // "bad" goes because its content is a number, and "odd" because it is no object, while "nul"
    // stays since a null title is allowed. Section keys are data, so "Camel_Key" is not rewritten
    // as a field name would be.
    EXPECT_EQ(m.sections.keys(), (QStringList{"Camel_Key", "good", "nul"}));
    EXPECT_EQ(m.sections["good"], (InvestmentMemo::Section{"good", "T", "C"}));
    // A visual needs an id and a title of the right type. Of the three specs, the first has no id
    // and the third has a number for its title, which leaves v1.
    EXPECT_EQ(m.visuals, (QList<InvestmentMemo::Visual>{{"v1", "V"}}));

    // Containers of the wrong shape, an array for the sections and an object for the specs, read
    // as empty and do not cost the memo itself.
    const std::optional<InvestmentMemoEnvelope> wrongShapes = decodeEnvelope(
        R"({"memo":{"id":"m","status":"x","sections":[1],"generation_config":{"visuals":{"specs":{"id":"v"}}}}})");
    ASSERT_TRUE(wrongShapes && wrongShapes->memo);
    EXPECT_TRUE(wrongShapes->memo->sections.isEmpty());
    EXPECT_TRUE(wrongShapes->memo->visuals.isEmpty());
}

// Case is ignored but the spelling must match in full: "Completed" and "COMPLETE " with its
// trailing space are both other.
TEST(MemoEnvelope, StatusClassification)
{
    using C = MemoStatus::Case;
    const struct
    {
        const char *status;
        C kind;
    } cases[] = {{"complete", C::complete}, {"Complete", C::complete}, {"COMPLETE", C::complete},
                 {"draft", C::writing},     {"Generating", C::writing}, {"REGENERATING", C::writing},
                 {"failed", C::failed},     {"Blocked", C::blocked},    {"Completed", C::other},
                 {"in_review", C::other},   {"COMPLETE ", C::other}};
    for (const auto &c : cases) {
        const MemoStatus s = memoStatus(QString::fromUtf8(c.status));
        EXPECT_EQ(s.kind, c.kind) << c.status;
        if (c.kind == C::other) {
            // An unknown status keeps its text exactly as sent, trailing space included, for later
            // display.
            EXPECT_EQ(s.text, QString::fromUtf8(c.status));
        }
    }
}

InvestmentMemo memoWith(std::initializer_list<std::pair<const char *, InvestmentMemo::Section>> sections)
{
    // Filled by position: id and status first, the remaining members empty. A member added or
    // moved in the struct changes what these values land in.
    InvestmentMemo memo{"m", "COMPLETE", {}, {}, {}, {}, {}, {}, {}};
    for (const auto &[key, section] : sections)
        memo.sections.insert(QString::fromUtf8(key), section);
    return memo;
}

TEST(MemoText, SectionOrderAndTitles)
{
    // Nine sections go in and six come out. "blank" and "none" have no text, and
    // "executiveSummary" is the same section as "executive_summary". Known sections come first in
    // their own order, the others follow alphabetically. A blank or absent title is made from the
    // key, and a given one is trimmed.
    const InvestmentMemo::Section text{{}, {}, QStringLiteral(" x ")};
    const InvestmentMemo memo = memoWith({{"recommendation", text},
                                          {"zeta", text},
                                          {"executive_summary", text},
                                          {"alpha", text},
                                          {"executiveSummary", text},
                                          {"key_risks", {{}, QStringLiteral("  "), QStringLiteral("Risk\n")}},
                                          {"market-analysis", {{}, QStringLiteral(" Markets "), QStringLiteral("M")}},
                                          {"blank", {{}, QStringLiteral("B"), QStringLiteral(" \n ")}},
                                          {"none", {}}});
    QStringList ids, titles;
    for (const OrderedSection &s : orderedSections(memo)) {
        ids.append(s.id);
        titles.append(s.title);
    }
    EXPECT_EQ(ids, (QStringList{"executive_summary", "key_risks", "recommendation", "alpha", "market-analysis", "zeta"}));
    EXPECT_EQ(titles, (QStringList{"Executive summary", "Key risks", "Recommendation", "Alpha", "Markets", "Zeta"}));
    EXPECT_EQ(orderedSections(memo)[1].content, "Risk");
    // The comparison must be strict, with no key before itself, for a sort to be able to use it. A
    // known section goes before an unknown one even where the alphabet says otherwise.
    EXPECT_FALSE(memoSectionPrecedes("alpha", "alpha"));
    EXPECT_TRUE(memoSectionPrecedes("recommendation", "aardvark"));
}

TEST(MemoText, BlocksAndMarkers)
{
    using B = Block;
    // A marker counts when it stands alone on its line; the spaces, tab and carriage return around
    // it are ignored, and the blank lines are trimmed from the text before it.
    EXPECT_EQ(sectionBlocks("Intro\n\n  [[visual:ebitda_bridge]]\t\r\nMore"),
              (QList<B>{B::markdown("Intro"), B::chart("ebitda_bridge"), B::markdown("More")}));
    EXPECT_EQ(sectionBlocks("[[visual:ebitda_bridge]]"), QList<B>{B::chart("ebitda_bridge")});
    // These stay plain text: a marker inside a sentence, and ids that are empty or hold a capital,
    // a digit or a hyphen.
    for (const char *line : {"See [[visual:ebitda_bridge]]", "[[visual:]]", "[[visual:Ebitda]]", "[[visual:chart_1]]",
                             "[[visual:a-b]]"})
        EXPECT_EQ(sectionBlocks(QString::fromUtf8(line)), QList<B>{B::markdown(QString::fromUtf8(line))}) << line;
    // Every line break splits.
    EXPECT_EQ(sectionBlocks(QString::fromUtf8("a\u2028[[visual:x]]\u0085b")),
              (QList<B>{B::markdown("a"), B::chart("x"), B::markdown("b")}));

    // An unclosed table marker stays text; a later chart pair is still read.
    EXPECT_EQ(sectionBlocks(R"(Lead [TABLE_DATA] open
[CHART_DATA]{"title":" Mix "}[/CHART_DATA]tail[CHART_DATA]not json[/CHART_DATA][CHART_DATA]{"title":" "}[/CHART_DATA])"),
              (QList<B>{B::markdown("Lead [TABLE_DATA] open"), B::embeddedChart("Mix"), B::markdown("tail"),
                        B::embeddedChart(std::nullopt), B::embeddedChart(std::nullopt)}));
    // The earlier opening wins; a table's own closing marker ends it.
    EXPECT_EQ(sectionBlocks(R"([TABLE_DATA]{"headers":["A"],"rows":[]}[/TABLE_DATA][CHART_DATA]{}[/CHART_DATA])"),
              (QList<B>{B::table(Table{std::nullopt, {"A"}, {}}), B::embeddedChart(std::nullopt)}));
}

TEST(MemoText, TablesAndMarkdown)
{
    // Cells become text by type: 2 gives "2", true gives "true", null gives an empty cell, and a
    // nested array keeps its JSON form "[1]".
    const Block table = tableBlock(uR"({"title":" T ","headers":["A","B"],"rows":[["x",2],[true,null],[12.5,[1]]]})");
    ASSERT_TRUE(std::holds_alternative<Table>(table.value));
    const Table &t = std::get<Table>(table.value);
    EXPECT_EQ(t.title, "T");
    EXPECT_EQ(t.rows, (QList<QStringList>{{"x", "2"}, {"true", ""}, {"12.5", "[1]"}}));
    // Numbers are plain decimals at every magnitude, never exponent forms.
    const std::pair<QString, QString> numbers[] = {
        {"100000", "100000"}, {"2000000", "2000000"}, {"1e15", "1000000000000000"}, {"1500000", "1500000"},
        {"0.1", "0.1"},       {"12.5", "12.5"},       {"-3", "-3"},               {"0", "0"},
        {"-0", "0"},          {"1E-7", "0.0000001"},  {"2.50e3", "2500"},         {"1e400", "1e400"},
    };
    for (const auto &[json, text] : numbers) {
        const Block one = tableBlock(QStringLiteral(R"({"rows":[[)") + json + QStringLiteral("]]}"));
        ASSERT_TRUE(std::holds_alternative<Table>(one.value)) << json.toStdString();
        EXPECT_EQ(std::get<Table>(one.value).rows, QList<QStringList>{{text}});
    }
    EXPECT_EQ(markdownTable(t.headers, t.rows.mid(0, 2)), "| A | B |\n| --- | --- |\n| x | 2 |\n| true |   |");
    // The table is as wide as its widest row: one header and a row of two cells give two columns,
    // with the header and the empty row padded. A pipe is escaped and a line break becomes a
    // space, since either would break the Markdown row.
    EXPECT_EQ(markdownTable({"H"}, {{" a|b\nc ", "extra"}, {}}),
              "| H |   |\n| --- | --- |\n| a\\|b c | extra |\n|   |   |");
    EXPECT_EQ(markdownTable({}, {}), QString());

    // Unreadable means data that is not JSON or not an object, an object with neither headers nor
    // rows, headers that are no array, or a row that is no array. Headers alone are enough for a
    // table, as the last check shows.
    for (const char16_t *data : {u"not json", u"{}", uR"({"headers":"A"})", uR"({"rows":["x"]})", u"[1]"})
        EXPECT_EQ(tableBlock(data), Block::unreadableTable()) << QStringView(data).toString().toStdString();
    EXPECT_EQ(tableBlock(uR"({"headers":["Only"],"rows":[]})"), Block::table(Table{std::nullopt, {"Only"}, {}}));
}

TEST(MemoText, PlaceholdersAndHeaderLine)
{
    InvestmentMemo memo = memoWith({});
    memo.visuals = {{"ebitda_bridge", QStringLiteral(" ")}, {"mix", QStringLiteral(" Mix ")}};
    // A blank title and an id with no visual at all both fall back to the id made readable.
    EXPECT_EQ(visualPlaceholder("ebitda_bridge", memo), "Chart: Ebitda bridge. Shown in the web app.");
    EXPECT_EQ(visualPlaceholder("mix", memo), "Chart: Mix. Shown in the web app.");
    EXPECT_EQ(visualPlaceholder("other_one", memo), "Chart: Other one. Shown in the web app.");
    EXPECT_EQ(chartPlaceholder(std::nullopt), "Chart. Shown in the web app.");
    EXPECT_EQ(chartPlaceholder(QStringLiteral("Mix")), "Chart: Mix. Shown in the web app.");

    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(memoHeaderLine(memo), QString());
    memo.version = 3;
    // Noon in the system's own time zone, so the date shown is January 5 wherever the test runs.
    memo.createdAt = QDateTime(QDate(2025, 1, 5), QTime(12, 0), QTimeZone::systemTimeZone());
    memo.wordCount = 1234;
    EXPECT_EQ(memoHeaderLine(memo), QString::fromUtf8("Version 3 \u00B7 Jan 5, 2025 \u00B7 1,234 words"));
    // A count of zero is left out rather than shown as "0 words", and the completion date takes
    // the place of the creation date once it is set.
    memo.wordCount = 0;
    memo.completedAt = QDateTime(QDate(2025, 2, 7), QTime(12, 0), QTimeZone::systemTimeZone());
    EXPECT_EQ(memoHeaderLine(memo), QString::fromUtf8("Version 3 \u00B7 Feb 7, 2025"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    memo.wordCount = 1234;
    // Grouping follows the locale, 1.234 in German, while the word itself stays English.
    EXPECT_TRUE(memoHeaderLine(memo).endsWith(QStringLiteral("1.234 words")));
    QLocale::setDefault(saved);
}

} // namespace
} // namespace mvk
