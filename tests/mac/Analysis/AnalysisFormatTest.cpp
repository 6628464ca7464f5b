// The fixed number texts, the abbreviated date helper and the comparables captions.
#include "MarviskKit/Coding/JSONDate.h"
#include "MarviskMac/Analysis/CompsRecordContent.h"
#include "MarviskMac/Analysis/CompsText.h"
#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Published/GuardedFigure.h"
#include "MarviskMac/Published/StatementsText.h"
#include "MarviskMac/Widgets/LocaleDateText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mvk {
namespace {

using namespace StatementsText;

// Takes its fields as UTC, so expected dates hold whatever time zone the test machine uses.
// Seconds are zero; cases that need milliseconds build their QDateTime by hand.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// Passed explicitly wherever a text depends on locale, so that the machine's own settings cannot
// change the expected strings.
const QLocale kEnUS(QLocale::English, QLocale::UnitedStates);

TEST(FigureFormat, RoundingRulesAndBands)
{
    // The three formatters share one signature, so a function pointer lets a single table cover
    // them.
    struct Case
    {
        QString (*format)(double);
        double input;
        const char *expected;
    };
    // The largest double below 999,950,000. From that boundary on, one decimal of millions would
    // round up to 1,000.0M, so the boundary itself must already read "$1.00B" while this value
    // still reads "$999.9M".
    const double belowBillionBand = std::nextafter(9.9995e8, 0.0);
    // The same edge one band lower: 999,500 is 999.5 thousand, which would round to 1,000K, so it
    // moves on to "$1.0M", and the double just below it stays at "$999K".
    const double belowMillionBand = std::nextafter(999'500.0, 0.0);
    // Two tie rules are pinned here. formatMultiple and formatCompactMoney round ties away from
    // zero: 2,500 is 2.5 thousand and gives "$3K", where ties to even would give 2.
    // formatMultipleCompact and formatCurrency round ties to even, so 0.125 gives "0.12", and they
    // drop trailing zeros. Negatives differ too: compact money uses parentheses, the others a
    // minus sign.
    const Case cases[] = {
        {formatMultiple, 8, "8.0x"},
        {formatMultiple, 12.25, "12.3x"}, // a true tie, away from zero
        {formatMultiple, 2500, "2,500.0x"},
        {formatMultiple, -0.25, "-0.3x"},
        {formatMultipleCompact, 8, "8x"},
        {formatMultipleCompact, 7.25, "7.25x"},
        {formatMultipleCompact, 7.125, "7.12x"}, // tie to even
        {formatMultipleCompact, 7.135, "7.13x"}, // stored just below the tie
        {formatMultipleCompact, 12.345, "12.35x"}, // stored just above 12.345
        {formatCurrency, 1'000'000, "USD 1,000,000"},
        {formatCurrency, 0.125, "USD 0.12"},
        {formatCurrency, 1500, "USD 1,500"},
        {formatCurrency, -12.5, "USD -12.5"},
        {formatCurrency, 2.675, "USD 2.67"}, // stored just below 2.675
        {formatCompactMoney, 0, "$0"},
        {formatCompactMoney, -0.0, "$0"},
        {formatCompactMoney, 950, "$950"},
        {formatCompactMoney, 999.4, "$999"},
        {formatCompactMoney, 999.5, "$1K"},
        {formatCompactMoney, 2500, "$3K"},
        {formatCompactMoney, belowMillionBand, "$999K"},
        {formatCompactMoney, 999'500, "$1.0M"},
        {formatCompactMoney, 1'250'000, "$1.3M"},
        {formatCompactMoney, belowBillionBand, "$999.9M"},
        {formatCompactMoney, 9.9995e8, "$1.00B"},
        {formatCompactMoney, 1'234'567'890, "$1.23B"},
        {formatCompactMoney, 2.5e12, "$2,500.00B"},
        {formatCompactMoney, -2'500'000, "($2.5M)"},
    };
    // The streamed input does not identify a row by itself, since 8 goes through two formatters;
    // the expected text in the failure message tells them apart.
    for (const Case &c : cases)
        EXPECT_EQ(c.format(c.input), QString::fromUtf8(c.expected)) << c.input;
}

TEST(FigureFormat, StatementTexts)
{
    // Millions keep one decimal and thousands none: 1,234,567 becomes 1.234567 and then "1.2", or
    // 1,234.567 and then "1,235".
    EXPECT_EQ(formatStatementValue(1'234'567, DisplayScale::millions), "1.2");
    EXPECT_EQ(formatStatementValue(1'234'567, DisplayScale::thousands), "1,235");
    EXPECT_EQ(formatStatementValue(999.5, DisplayScale::units), "1,000");
    EXPECT_EQ(formatStatementValue(-2'500'000, DisplayScale::millions), "(2.5)");
    // The sign comes from the figure before rounding: -40 is -0.00004 million, which rounds to 0.0
    // but keeps its parentheses. Negative zero is not below zero, so the next case shows a plain
    // "0".
    EXPECT_EQ(formatStatementValue(-40, DisplayScale::millions), "(0.0)");
    EXPECT_EQ(formatStatementValue(-0.0, DisplayScale::units), "0");
    // A missing figure gets a dash, so it cannot be mistaken for a reported zero.
    EXPECT_EQ(formatStatementValue(std::nullopt, DisplayScale::units), QString::fromUtf8("—"));

    // Full figures are not scaled. They carry at most two decimals without trailing zeros, and
    // 1.125 shows that ties go to even.
    EXPECT_EQ(fullFigureText("USD", 1'234'567.89), "USD 1,234,567.89");
    EXPECT_EQ(fullFigureText("EUR", 1234.5), "EUR 1,234.5");
    EXPECT_EQ(fullFigureText("USD", -20), "USD -20");
    EXPECT_EQ(fullFigureText("USD", 1.125), "USD 1.12");

    EXPECT_EQ(confidencePercentText(0.875), "88%");
    EXPECT_EQ(confidencePercentText(0.5), "50%");
    EXPECT_EQ(confidencePercentText(1.0), "100%");
    EXPECT_EQ(confidencePercentText(0.0), "0%");
    // The range check must look at the raw value: the next double above 1.0 would still round to
    // "100%", yet it has to give no text. Both ends, 0 and 1, are accepted.
    EXPECT_EQ(confidencePercentText(std::nextafter(1.0, 2.0)), std::nullopt);
    EXPECT_EQ(confidencePercentText(-0.01), std::nullopt);
    // NaN compares false with everything, so a check written as "below 0 or above 1" would let it
    // through.
    EXPECT_EQ(confidencePercentText(std::nan("")), std::nullopt);
    EXPECT_EQ(confidencePercentText(std::nullopt), std::nullopt);

    // Wraps the values in one statement row, so the scale cases differ just in their figures.
    const auto rows = [](QList<std::optional<double>> values) {
        return QList<StatementRow>{{"revenue", "Revenue", values}};
    };
    // The scale is picked from the unrounded figure, so 999,999.99 stays in thousands although it
    // is a cent short of a million. The missing value beside it is skipped.
    EXPECT_EQ(statementDisplayScale(rows({999'999.99, std::nullopt})), DisplayScale::thousands);
    // Magnitude counts, not sign: a loss of exactly one million already selects millions.
    EXPECT_EQ(statementDisplayScale(rows({-1'000'000})), DisplayScale::millions);
    EXPECT_EQ(statementDisplayScale(rows({999.99})), DisplayScale::units);
    // With no figure to measure, whether the values are missing or there are no rows, the scale
    // falls back to units.
    EXPECT_EQ(statementDisplayScale(rows({std::nullopt})), DisplayScale::units);
    EXPECT_EQ(statementDisplayScale({}), DisplayScale::units);
    EXPECT_EQ(scaleSuffix("USD", DisplayScale::millions), "USD, in millions");
    EXPECT_EQ(scaleSuffix("USD", DisplayScale::thousands), "USD, in thousands");
    EXPECT_EQ(scaleSuffix("USD", DisplayScale::units), "USD");

    // Without a snapshot date the title leaves out the "of ..." part instead of showing an empty
    // one.
    PublishedStatements snapshot{"snap", std::nullopt, std::nullopt, {}};
    EXPECT_EQ(snapshotTitle(snapshot), "Published financial snapshot");
    snapshot.snapshotDate = utc(2025, 3, 4, 12);
    EXPECT_EQ(snapshotTitle(snapshot, kEnUS, QTimeZone::utc()), "Published financial snapshot of Mar 4, 2025");
}

TEST(LocaleDateText, AbbreviatedDateInTheGivenLocaleAndZone)
{
    // The calendar day differs between the two zones, so a helper that formatted before converting
    // would show Mar 31.
    const QDateTime lateEvening = utc(2024, 3, 31, 3, 30); // 30 March, 20:30 in Los Angeles
    const QTimeZone losAngeles("America/Los_Angeles");
    EXPECT_EQ(abbreviatedDateFormat(kEnUS), "MMM d, yyyy");
    EXPECT_EQ(abbreviatedDate(lateEvening, false, kEnUS, losAngeles), "Mar 30, 2024");
    EXPECT_EQ(abbreviatedDate(lateEvening, true, kEnUS, losAngeles), "Mar 30, 2024, 8:30 PM")
        << abbreviatedDate(lateEvening, true, kEnUS, losAngeles).toStdString();
    // Month abbreviation and punctuation come from Qt's locale data, so just the stable parts are
    // checked. 30 March 2024 was a Saturday, so "Samstag" in the text would mean that a long date
    // format was used.
    const QString german = abbreviatedDate(lateEvening, false, QLocale(QLocale::German, QLocale::Germany), losAngeles);
    EXPECT_TRUE(german.contains("2024") && german.contains("30") && !german.contains("Samstag")) << german.toStdString();

    // The C and POSIX locales write hours and minutes only; the date keeps its own layout.
    const QDateTime afternoon = utc(2024, 11, 1, 16, 30);
    // The factory function and both locale names lead to the C locale and must give the same text.
    for (const QLocale &plain : {QLocale::c(), QLocale(QStringLiteral("POSIX")), QLocale(QStringLiteral("C"))}) {
        EXPECT_EQ(abbreviatedDate(afternoon, true, plain, QTimeZone::utc()), "1 Nov 2024, 16:30");
        EXPECT_EQ(abbreviatedDate(afternoon, false, plain, QTimeZone::utc()), "1 Nov 2024");
    }
}

TEST(JSONDate, ReadsTheAPIDateRuleAfterTrimming)
{
    // Surrounding white space, including the newline, is removed before parsing.
    EXPECT_EQ(parseJSONDate(QString(" 2024-03-05T10:00:00Z\n")), utc(2024, 3, 5, 10));
    // The offset is applied and the fraction kept: 10:00:00.250 at +01:00 is 09:00:00.250 UTC.
    EXPECT_EQ(parseJSONDate(QString("2024-03-05T10:00:00.250+01:00")),
              QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0, 250), QTimeZone::utc()));
    // Six fraction digits are accepted but QDateTime holds milliseconds, so .123456 ends as 123
    // ms. A text without an offset is read as UTC.
    EXPECT_EQ(parseJSONDate(QString("2024-03-05T10:00:00.123456")),
              QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 123), QTimeZone::utc()));
    EXPECT_EQ(parseJSONDate(QString("2024-03-05T10:00:00")), utc(2024, 3, 5, 10));
    // A date without a time is refused, and so is a stray closing quote: trimming covers white
    // space, not leftover JSON punctuation.
    for (const char *bad : {"", "   ", "2024-03-05", "2024-03-05T10:00:00Z\"", "yesterday"})
        EXPECT_EQ(parseJSONDate(QString(bad)), std::nullopt) << bad;
    EXPECT_EQ(parseJSONDate(std::nullopt), std::nullopt);
}

TEST(GuardedFigure, Equality)
{
    // Absent and withheld are distinct states although neither carries a number, and a zero is a
    // real figure, not a missing one. NaN follows the floating-point rule and is unequal even to
    // itself, so comparing such a figure with its own copy reports a difference.
    EXPECT_EQ(GuardedFigure::value(2.5), GuardedFigure::value(2.50));
    EXPECT_NE(GuardedFigure::absent(), GuardedFigure::withheld());
    EXPECT_NE(GuardedFigure::value(0), GuardedFigure::absent());
    EXPECT_NE(GuardedFigure::value(std::nan("")), GuardedFigure::value(std::nan("")));
}

TEST(CompsText, SourcesNotesCaptionsAndLinks)
{
    // Sources keep the order of first appearance, with missing names skipped and repeats dropped.
    // Repeats are matched by case, so "a" and "A" both stay. With no names at all there is no
    // line.
    EXPECT_EQ(sourcesLine({QString("A"), std::nullopt, QString("B"), QString("A")}), "Data: A, B.");
    EXPECT_EQ(sourcesLine({QString("a"), QString("A")}), "Data: a, A.");
    EXPECT_EQ(sourcesLine({std::nullopt, std::nullopt}), std::nullopt);

    // The count selects the noun, the verb and the closing pronoun together: "is ... it" for 1,
    // "are ... them" otherwise, including for 0.
    EXPECT_EQ(unsourcedNote(1, "company", "companies"),
              "1 company is listed without figures: the server names no data source for it. Median and range are "
              "withheld with it.");
    EXPECT_EQ(unsourcedNote(3, "transaction", "transactions"),
              "3 transactions are listed without figures: the server names no data source for them. Median and "
              "range are withheld with them.");
    EXPECT_TRUE(unsourcedNote(0, "company", "companies").startsWith("0 companies are"));

    EXPECT_EQ(publishedCaption(std::nullopt), "Published analysis");
    EXPECT_EQ(publishedCaption(utc(2025, 3, 4, 12), kEnUS, QTimeZone::utc()), "Published analysis, stored Mar 4, 2025");

    // Row dates are UTC wherever the user is.
    EXPECT_EQ(compsDateText(QDateTime(QDate(2024, 3, 30), QTime(20, 30), QTimeZone("America/Los_Angeles"))),
              "Mar 31, 2024");

    // Fields are added and removed one at a time to show that each part stands alone and that the
    // dot separator appears just when both are present.
    PrecedentTransaction t;
    EXPECT_EQ(acquisitionLine(t), std::nullopt);
    t.acquirer = "Blue Cap";
    EXPECT_EQ(acquisitionLine(t), "Acquired by Blue Cap");
    t.announced = utc(2023, 6, 1);
    EXPECT_EQ(acquisitionLine(t), QString::fromUtf8("Acquired by Blue Cap · Jun 1, 2023"));
    t.acquirer.reset();
    EXPECT_EQ(acquisitionLine(t), "Jun 1, 2023");

    EXPECT_EQ(sourceLinkLabel(QUrl("https://www.sec.gov/filing")), "Open source link (sec.gov)");
    EXPECT_EQ(sourceLinkLabel(QUrl("https://filings.example.com/x")), "Open source link (filings.example.com)");
    EXPECT_EQ(sourceLinkLabel(QUrl("mailto:someone")), "Open source link");
    // The host as the link's text writes it, without user info or port; QUrl lower-cases it.
    const std::pair<const char *, const char *> written[] = {
        {"https://WWW.Example.com/x", "Open source link (WWW.Example.com)"},
        {"https://www.Example.com/x", "Open source link (Example.com)"},
        {"https://user:pw@Filings.Example.COM:8443/a?q=1", "Open source link (Filings.Example.COM)"},
        {"http://Filings.Example.com#top", "Open source link (Filings.Example.com)"},
        {"http://[::1]:8080/x", "Open source link (::1)"},
        {"https://b\u00fccher.example/x", "Open source link (xn--bcher-kva.example)"},
    };
    for (const auto &[text, label] : written) {
        const QString link = QString::fromUtf8(text);
        EXPECT_EQ(sourceLinkLabel(QUrl(link), link), QString::fromUtf8(label)) << text;
    }
}

TEST(CompsRecordContent, RecordsOriginsAndBasisLines)
{
    // An origin with nothing but a publication id yields one field: the missing run and date are
    // left out, not listed as blanks.
    CompsOrigin origin{{"pub-1", std::nullopt}, std::nullopt};
    EXPECT_EQ(statisticRecord(origin).fields, (QList<CompsRecordContent::Field>{{"Published analysis", "pub-1"}}));
    EXPECT_EQ(statisticRecord(origin).link, std::nullopt);
    origin.publication.analysisRunId = "run-9";
    origin.storedAt = utc(2025, 3, 4, 15, 4);
    const auto fields = originFields(origin, kEnUS, QTimeZone::utc());
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1], (CompsRecordContent::Field{"Analysis run", "run-9"}));
    EXPECT_EQ(fields[2].label, "Stored");
    // Just the start is compared, as the rest of the time text depends on locale data; 15:04 must
    // appear as 3:04.
    EXPECT_TRUE(fields[2].value.startsWith("Mar 4, 2025, 3:04")) << fields[2].value.toStdString();

    ComparablePeer peer;
    peer.source = "CapIQ";
    // The record's own source comes first and the origin's fields follow, so the index checks
    // below rely on this order.
    const CompsRecordContent pr = peerRecord(peer, {{"pub-1", std::nullopt}, std::nullopt});
    ASSERT_EQ(pr.fields.size(), 2);
    EXPECT_EQ(pr.fields[0], (CompsRecordContent::Field{"Data source", "CapIQ"}));
    EXPECT_EQ(pr.fields[1].label, "Published analysis");

    PrecedentTransaction t;
    // An unrecognised basis is stated openly, even without a source, while an announcement basis
    // adds nothing to the line. With neither a source nor a remark there is no line at all.
    t.basis = PrecedentTransaction::Basis::unrecognised;
    EXPECT_EQ(basisLine(t), "Basis not established");
    t.source = "PitchBook";
    EXPECT_EQ(basisLine(t), QString::fromUtf8("PitchBook · Basis not established"));
    t.basis = PrecedentTransaction::Basis::atAnnouncement;
    EXPECT_EQ(basisLine(t), "PitchBook");
    t.source.reset();
    EXPECT_EQ(basisLine(t), std::nullopt);

    t.source = "PitchBook";
    t.basis = PrecedentTransaction::Basis::unrecognised;
    CompsRecordContent tr = precedentRecord(t, {{"pub-1", std::nullopt}, std::nullopt});
    EXPECT_EQ(tr.fields[1], (CompsRecordContent::Field{"Multiples measured on", "Not established"}));
    EXPECT_TRUE(tr.note.contains("no document opens from here"));
    EXPECT_EQ(tr.link, std::nullopt);
    // The note and the link must change together: without a link the note says no document opens,
    // and with one it points to the link below.
    t.link = QUrl("https://www.sec.gov/x");
    tr = precedentRecord(t, {{"pub-1", std::nullopt}, std::nullopt});
    EXPECT_TRUE(tr.note.startsWith("The data source gives the link below"));
    EXPECT_EQ(tr.link, t.link);

    // The cells are there although the test sets no figures on either record.
    EXPECT_EQ(peerCells(peer).size(), 7);
    const QList<CompsCell> cells = precedentCells(t);
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells.first().label, "EV");
    EXPECT_EQ(cells.last().kind, CompsCell::Kind::multiple);
}

} // namespace
} // namespace mvk
