/*
 * Checks the text of the investment memo, the order in which the builder refuses bad input, and
 * the formatters for money, ratios and percentages. Most tests start from one worked room whose
 * current-year consulting entries add up to the claim, pair it with a decision derived from that
 * room, and compare whole sections or their openings. Expected figures come from the forecast run
 * inside the builder, so a change to the model's constants shows up here as changed wording. The
 * formatter test changes the process-wide default locale and sets it again at its end.
 */
#include "MarviskMac/LocalUnderwriting/Memo/MemoBuilder.h"
#include "support/DecimalLiteral.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mvk;

namespace {

using test::d;

// The row number is data and not a position in the list. It is what the memo prints after
// "ledger.csv row".
PELedgerRow row(qint64 physicalRow, qint64 year, const char *amount, bool consulting, const char *description)
{
    return {physicalRow, year, d(amount), consulting ? kManagementConsulting : QStringLiteral("none"),
            QString::fromUtf8(description)};
}

// The worked room: consulting in all three years, the current year's entries tying to the claim.
PEDataRoom workedRoom(const char *reported = "9000000", const char *claim = "600000")
{
    PEDataRoom room;
    room.name = QStringLiteral("Harbor Point Logistics");
    room.reportedEBITDA = d(reported);
    room.claimedAddBack = d(claim);
    room.period = 2023;
    // The last entry takes up whatever the claim leaves after 200,000, so the ledger ties out for
    // any claim passed in: 400,000 for the default, 800,000 for a claim of 1,000,000.
    const Decimal rest = d(claim) - d("200000");
    room.ledger = {
        row(2, 2021, "185000", true, "Operations review"),
        row(3, 2021, "42750.5", false, "Racking repairs"),
        row(4, 2022, "210000", true, "Procurement program, phase one"),
        row(6, 2023, "200000", true, "Interim CFO services"),
        {7, 2023, rest, kManagementConsulting, QStringLiteral("Network redesign")},
    };
    return room;
}

// Keeps the bridge consistent with the given room, whatever the accepted amount. Tests that need a
// broken decision change one field afterwards or pass an amount outside the claim.
PEQoEDecision decisionFor(const PEDataRoom &room, const char *accepted)
{
    PEQoEDecision decision;
    decision.id = QUuid(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
    decision.actor = QStringLiteral("jdoe");
    decision.decidedAt = ReferenceTime::fromDateTime(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC));
    decision.rationale = QStringLiteral("Costs recur across three years.");
    decision.accepted = d(accepted);
    decision.revisedEBITDA = room.reportedEBITDA + decision.accepted;
    return decision;
}

const PEForecastInputs kWorkedInputs{5, 600000, 100000000};
// Noon at an offset of 3,600 seconds, so the memo must print 11:00 in UTC. The 7 milliseconds
// check that the fraction is padded to .007.
const QDateTime kGenerated(QDate(2025, 3, 15), QTime(12, 0, 0, 7), Qt::OffsetFromUTC, 3600);

// Takes the section number as a reader counts it, from 1. A number past the end gives an empty
// body instead of failing, so the text comparison is what reports a missing section.
QString section(const PEInvestmentMemo &memo, int number)
{
    return memo.sections.value(number - 1).body;
}

// The description of whatever the builder throws, or empty when it builds.
QString failureOf(const PEDataRoom &room, const PEQoEDecision &decision, const PEForecastInputs &inputs)
{
    try {
        buildInvestmentMemo(room, decision, kGenerated, inputs);
    } catch (const UnderwritingError &error) {
        return error.errorDescription();
    }
    return {};
}

// Shared by the cover and section 1, which must state the same result. The figures are the
// forecast's 1.805 multiple and 0.12537 annual return after rounding.
const QString kReturns = QStringLiteral("At a $100,000,000 offer, the model produces 1.80× invested capital, an "
                                        "annualized return of 12.54% over five years.");
const QString kWithinLimit =
    QStringLiteral("The modeled leverage ratio stays within the illustrative 4.50× limit throughout the five-year hold.");

} // namespace

TEST(MemoBuilderTest, WorkedCaseCoverDecisionAndEconomics)
{
    const PEDataRoom room = workedRoom();
    const PEInvestmentMemo memo = buildInvestmentMemo(room, decisionFor(room, "0"), kGenerated, kWorkedInputs);

    EXPECT_EQ(memo.title, QStringLiteral("Investment Committee Underwriting Memorandum — Harbor Point Logistics"));
    EXPECT_EQ(memo.companyName, room.name);
    EXPECT_EQ(memo.generatedAt, kGenerated);
    EXPECT_EQ(memo.coverSummary,
              QStringLiteral("Adopted EBITDA of $9,000,000 implies an entry multiple of 11.11×. ") + kReturns +
                  QLatin1Char(' ') + kWithinLimit);
    // Fatal, because the loop below indexes nine sections.
    ASSERT_EQ(memo.sections.size(), 9);
    const QStringList titles = {"Decision requested",
                                "Underwriting thesis",
                                "QoE decision and provenance",
                                "Transaction economics and returns",
                                "Modeled assumptions versus sourced facts",
                                "Five-year scenario and consequences",
                                "Credit and legal boundary",
                                "Unresolved diligence",
                                "Evidence appendix"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(memo.sections.at(i).title, titles.at(i));

    // With nothing accepted, the bridge still prints its zero term, and the cover's returns and
    // leverage sentences are repeated word for word.
    EXPECT_EQ(section(memo, 1),
              QStringLiteral("Decision requested: determine whether to carry $9,000,000 into price discussions. The "
                             "local analyst elected to reject the claimed add-back. FY2023 reported EBITDA of "
                             "$9,000,000 and the claimed adjustment of $600,000 come from earnings.csv row 2. The "
                             "adopted bridge is $9,000,000 + $0 = $9,000,000. The original decision record appears "
                             "below.\n\n") +
                  kReturns + QLatin1Char(' ') + kWithinLimit +
                  QStringLiteral(" Obtain the financing definitions and evidence of future consulting costs before a "
                                 "binding investment decision."));
    // The offer multiple is 100M / 9M = 11.11×, and equity is 100M + 2M − 48M = 54M. Lender EBITDA
    // adds the 600,000 claim despite the rejection, giving 48M / 9.6M = 5.00× and 4.50 − 5.00 =
    // -0.50× headroom. The expected text stops inside the exit equity, so its later digits are not
    // compared here.
    EXPECT_TRUE(section(memo, 4).startsWith(QStringLiteral(
        "At an illustrative 8.00× multiple, adopted EBITDA indicates enterprise value of $72,000,000. The assumed "
        "offer equates to 11.11× underwritten EBITDA. Funding the offer and $2,000,000 opening cash with $48,000,000 "
        "of debt requires $54,000,000 sponsor equity.\n\nThe financing sensitivity permits up to $600,000 of the "
        "historical claim. That gives $9,600,000 of modeled lender EBITDA, 5.00× entry leverage and -0.50× headroom. "
        "Under the selected operating case, minimum modeled cash is $2,000,000 and exit equity is $97,4")))
        << section(memo, 4).toStdString();
    EXPECT_TRUE(section(memo, 5).startsWith(
        QStringLiteral("Starting revenue is $60,000,000. It changes by 5.00% annually. Pre-consulting EBITDA is 20% "
                       "of revenue. The model deducts $600,000 of consulting costs once each year.\n\n")));

    const QString scenario = section(memo, 6);
    EXPECT_TRUE(scenario.startsWith(kWithinLimit + QStringLiteral(" Returns assume the modeled financing stays in "
                                                                  "place.\n\nFY2024    $63,000,000 revenue   ·   "
                                                                  "$12,000,000 EBITDA\nCash $6,342,500   ·   "
                                                                  "Leverage 4.00×   ·   Headroom 0.50×\n\nFY2025 ")))
        << scenario.toStdString();
    // Each forecast year starts its own paragraph with FY, so five matches mean five years, ending
    // with FY2028.
    EXPECT_EQ(scenario.count(QStringLiteral("\n\nFY")), 5);
    EXPECT_TRUE(scenario.contains(QStringLiteral("\n\nFY2028    ")));
}

TEST(MemoBuilderTest, ProvenanceEvidenceAndRowSelections)
{
    PEDataRoom room = workedRoom();
    PEQoEDecision decision = decisionFor(room, "600000");
    // The outer spaces must survive into the memo: the name is printed as recorded, which is why
    // the expected sentence has a wider gap on each side of it.
    decision.actor = QStringLiteral("  Ann Lee ");
    // Braces in outside text are printed as they are, never read as placeholders.
    decision.rationale = QStringLiteral("Verbatim {adopted} reason");
    const PEInvestmentMemo memo = buildInvestmentMemo(room, decision, kGenerated, kWorkedInputs);

    // The decision accepts the claim in full while the ledger finding says to reject it. The memo
    // has to show both and state that the recorded decision governs. The ID is printed in upper
    // case although it was given in lower case.
    EXPECT_EQ(section(memo, 3),
              QStringLiteral("The local decision was recorded by   Ann Lee  on 2025-03-14T09:26:53.589Z. Decision ID "
                             "3F2504E0-4F89-11D3-9A0C-0305E82C3301.\n\nAnalyst rationale, verbatim\n“Verbatim "
                             "{adopted} reason”\n\nThe ledger-based recommendation was “Reject the consulting "
                             "add-back. The costs recur across three fiscal years.” The recorded decision governs this "
                             "case. This local analyst adoption is not IC sign-off."));
    // Only the current year's consulting rows are referenced in the thesis.
    EXPECT_TRUE(section(memo, 2).startsWith(
        QStringLiteral("Consulting costs also appear in FY2021 and FY2022. The tagged FY2023 entries total $600,000, "
                       "matching management’s claim. ledger.csv row 6; ledger.csv row 7.\n\n")))
        << section(memo, 2).toStdString();
    // Consulting rows of all three years come first, in ledger order, and the rest follow under
    // their own heading. An amount with a fraction gets two places, so 42750.5 becomes $42,750.50.
    EXPECT_EQ(section(memo, 9),
              QStringLiteral("earnings.csv row 2   ·   Harbor Point Logistics, FY2023\nReported EBITDA $9,000,000. "
                             "Management add-back $600,000.\n\nConsulting entries included in the reconciliation\n"
                             "ledger.csv row 2   ·   FY2021   ·   $185,000   ·   Operations review\n"
                             "ledger.csv row 4   ·   FY2022   ·   $210,000   ·   Procurement program, phase one\n"
                             "ledger.csv row 6   ·   FY2023   ·   $200,000   ·   Interim CFO services\n"
                             "ledger.csv row 7   ·   FY2023   ·   $400,000   ·   Network redesign\n\n"
                             "Other rows in the supplied extract\n"
                             "ledger.csv row 3   ·   FY2021   ·   $42,750.50   ·   Racking repairs\n\n"
                             "This memo was generated on 2025-03-15T11:00:00.007Z from the source snapshot and the "
                             "analyst’s recorded decision."));

    // Index 1 is ledger row 3, the only untagged entry. Removing it leaves the tie-out intact and
    // the second list empty, which must print None rather than a bare heading.
    room.ledger.removeAt(1);
    const PEInvestmentMemo noOthers = buildInvestmentMemo(room, decisionFor(room, "0"), kGenerated, kWorkedInputs);
    EXPECT_TRUE(section(noOthers, 9).contains(QStringLiteral("Other rows in the supplied extract\nNone.\n\n")));
}

TEST(MemoBuilderTest, DecisionWordingAndBridge)
{
    struct Case {
        const char *claim;
        const char *accepted;
        QString wording;
        QString bridge;
    };
    // The wording follows from comparing the accepted amount with the claim: equal is full, zero
    // is a rejection, anything between is partial. The last case needs the larger claim, because
    // 600,000.50 would exceed 600,000.
    const Case cases[] = {
        {"600000", "600000", "accept the claimed add-back in full", "$9,000,000 + $600,000 = $9,600,000"},
        {"600000", "0", "reject the claimed add-back", "$9,000,000 + $0 = $9,000,000"},
        {"600000", "250000", "partially accept $250,000 of the claimed add-back", "$9,000,000 + $250,000 = $9,250,000"},
        {"1000000", "600000.5", "partially accept $600,000.50 of the claimed add-back",
         "$9,000,000 + $600,000.50 = $9,600,000.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accepted);
        const PEDataRoom room = workedRoom("9000000", c.claim);
        const QString body = section(buildInvestmentMemo(room, decisionFor(room, c.accepted), kGenerated, kWorkedInputs), 1);
        EXPECT_TRUE(body.contains(QStringLiteral("elected to ") + c.wording + QStringLiteral(". FY2023"))) << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("The adopted bridge is ") + c.bridge + QStringLiteral(".")));
    }
}

TEST(MemoBuilderTest, LeverageSentenceAndMeaninglessMultiples)
{
    const PEDataRoom room = workedRoom();
    // Revenue of 45M at 20% less 6M leaves 3M of EBITDA, and 48M / 3M = 16.00×. The cover must
    // name the first such year, not the worst.
    const PEInvestmentMemo breach =
        buildInvestmentMemo(room, decisionFor(room, "600000"), kGenerated, {-25, 6000000, 145000000});
    EXPECT_TRUE(breach.coverSummary.endsWith(QStringLiteral(
        "FY2024 is the first year outside the illustrative 4.50× leverage limit. EBITDA is $3,000,000 and gross "
        "leverage is 16.00×.")))
        << breach.coverSummary.toStdString();

    // A 10M expense against 9M turns first-year EBITDA to -1M. No ratio exists then, so the
    // sentence must report the negative EBITDA instead of a limit being passed.
    const PEInvestmentMemo negative =
        buildInvestmentMemo(room, decisionFor(room, "600000"), kGenerated, {-25, 10000000, 100000000});
    EXPECT_TRUE(section(negative, 6).startsWith(QStringLiteral(
        "FY2024 modeled EBITDA is -$1,000,000; leverage and headroom are not meaningful in that year. Returns")));
    EXPECT_TRUE(section(negative, 6).contains(QStringLiteral("Leverage not meaningful   ·   Headroom not meaningful")));

    // A loss-making room with nothing accepted keeps adopted EBITDA below zero. The memo is still
    // built, and the entry multiple is put into words.
    const PEDataRoom loss = workedRoom("-600000");
    const PEInvestmentMemo noMultiple = buildInvestmentMemo(loss, decisionFor(loss, "0"), kGenerated, kWorkedInputs);
    EXPECT_TRUE(noMultiple.coverSummary.startsWith(
        QStringLiteral("Adopted EBITDA of -$600,000 implies an entry multiple of not meaningful. ")));
    EXPECT_TRUE(section(noMultiple, 4).contains(QStringLiteral("equates to not meaningful underwritten EBITDA")));
}

TEST(MemoBuilderTest, RefusesInTheOrderOfItsChecks)
{
    const QString incomplete =
        QStringLiteral("The QoE decision must identify its analyst and preserve the analyst’s rationale.");
    const QString invalid = QStringLiteral("The QoE decision does not reconcile to the source evidence.");
    const QString badInputs = QStringLiteral("Enter growth between −25% and 25%, an offer between $60M and $145M, and "
                                             "a nonnegative recurring expense within the model range.");
    const PEDataRoom room = workedRoom("9000000", "1000000");
    // Only the claim changes; the entries still add up to 1,000,000, so the tie-out is off by one
    // dollar.
    PEDataRoom untied = room;
    untied.claimedAddBack = d("999999");

    struct Case {
        const char *name;
        PEDataRoom room;
        PEQoEDecision decision;
        PEForecastInputs inputs;
        QString expected;
    };
    // Inside the 1,000,000 claim and on the bridge, so each variant below fails for the one thing
    // it changes.
    const PEQoEDecision good = decisionFor(room, "250000");
    PEQoEDecision blankActor = good;
    // Whitespace alone counts as no analyst.
    blankActor.actor = QStringLiteral(" \n\t ");
    PEQoEDecision noRationale = good;
    noRationale.rationale.clear();
    // 600,000.005 lies within the claim and its bridge adds up, so the third decimal place is the
    // only reason to refuse it.
    PEQoEDecision threePlaces = decisionFor(room, "600000.005");
    PEQoEDecision aboveClaim = decisionFor(room, "1000000.01");
    PEQoEDecision negativeAccepted = decisionFor(room, "-1");
    PEQoEDecision offBridge = good;
    offBridge.revisedEBITDA = d("9250000.01");
    PEQoEDecision notANumber = good;
    notANumber.accepted = Decimal::notANumber();

    // Several rows carry two faults, and the expected message shows which check runs first:
    // attribution, then the ledger tie-out, then the decision, then the forecast inputs. The
    // no-rationale row, for example, also has 99% growth, yet only the rationale is reported.
    const Case cases[] = {
        // Attribution comes first, even when the ledger does not tie out.
        {"blank actor", untied, blankActor, kWorkedInputs, incomplete},
        {"no rationale", room, noRationale, {99, -1, 0}, incomplete},
        {"ledger does not tie", untied, good, kWorkedInputs,
         QStringLiteral("FY2023 consulting entries total 1000000 USD. The management claim is 999999 USD. Reconcile the "
                        "source files before adoption.")},
        // A decision that does not reconcile is reported before the forecast's own error.
        {"three places", room, threePlaces, {99, 0, 0}, invalid},
        {"above claim", room, aboveClaim, kWorkedInputs, invalid},
        {"negative", room, negativeAccepted, kWorkedInputs, invalid},
        {"off bridge", room, offBridge, kWorkedInputs, invalid},
        {"not a number", room, notANumber, kWorkedInputs, invalid},
        {"forecast inputs", room, good, {25.01, 0, 100000000}, badInputs},
        {"builds", room, good, kWorkedInputs, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failureOf(c.room, c.decision, c.inputs), c.expected) << c.name;

    // The table compares messages only. This also fixes the exception's type and kind, which
    // callers can test without reading the text.
    try {
        buildInvestmentMemo(room, blankActor, kGenerated, kWorkedInputs);
        FAIL();
    } catch (const PEMemoError &error) {
        EXPECT_EQ(error, PEMemoError(PEMemoError::Kind::incompleteDecision));
    }
}

TEST(MemoFormatTest, FixedFormatsIgnoreTheUserLocaleAndRoundAsStated)
{
    // German swaps the roles of comma and point, so a formatter that used the default locale would
    // print 9.000.000 and fail.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Exact halves of a cent go to the even cent: 2.125 drops to 2.12 while 2.135 rises to 2.14.
    // Cents are left out only when the amount itself is whole, so 0.995 gives $1.00 and not $1.
    const std::pair<const char *, const char *> decimals[] = {
        {"9000000", "$9,000,000"}, {"600000.5", "$600,000.50"}, {"0", "$0"},         {"-12.75", "-$12.75"},
        {"999.99", "$999.99"},     {"2.125", "$2.12"},          {"2.135", "$2.14"},  {"-2.125", "-$2.12"},
        {"0.995", "$1.00"},        {"1234567890123", "$1,234,567,890,123"},
    };
    for (const auto &[amount, text] : decimals)
        EXPECT_EQ(formatUSD(d(amount)), QString::fromLatin1(text)) << amount;

    // Doubles are rounded to whole dollars, again with halves to even: 2.5 gives 2 and 3.5 gives
    // 4. A small negative that rounds to zero must lose its minus sign.
    const std::pair<double, const char *> doubles[] = {
        {2.5, "$2"}, {3.5, "$4"}, {-1e6, "-$1,000,000"}, {-0.4, "$0"}, {1234567.49, "$1,234,567"}, {999.5, "$1,000"},
    };
    for (const auto &[amount, text] : doubles)
        EXPECT_EQ(formatUSD(amount), QString::fromLatin1(text)) << amount;

    EXPECT_EQ(formatRatio(4.0), QStringLiteral("4.00×"));
    EXPECT_EQ(formatRatio(-0.5), QStringLiteral("-0.50×"));
    // Ratios have no thousands separator, unlike dollar amounts.
    EXPECT_EQ(formatRatio(1234.5678), QStringLiteral("1234.57×"));
    EXPECT_EQ(formatRatio(std::nullopt), QStringLiteral("not meaningful"));
    // Infinity and NaN read the same as an absent ratio, so no such value reaches the memo as a
    // number.
    EXPECT_EQ(formatRatio(std::numeric_limits<double>::infinity()), QStringLiteral("not meaningful"));
    EXPECT_EQ(formatRatio(std::nan("")), QStringLiteral("not meaningful"));
    // The argument is already in percent: 5 means 5%, not 500%.
    EXPECT_EQ(formatMemoPercent(5), QStringLiteral("5.00%"));
    EXPECT_EQ(formatMemoPercent(-5), QStringLiteral("-5.00%"));
    // The default locale is shared by the whole process. The checks above are non-fatal, so a
    // mismatch still reaches this line and German does not carry over into later tests.
    QLocale::setDefault(QLocale::c());

    // An empty list yields a phrase that can stand in a sentence, not an empty string.
    EXPECT_EQ(ledgerRowReferences({}), QStringLiteral("no tagged current-year ledger rows"));
}
