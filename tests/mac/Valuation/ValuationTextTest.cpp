// The number texts added for the valuation panels and their sentences.
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Valuation/ValuationText.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

namespace mvk {
namespace {

// Each row carries its own formatter as a function pointer, so one loop covers percent and dollar
// texts alike. Percent inputs are fractions: 0.125 is written as "12.5%" with one decimal, while
// the compact form drops trailing zeros, so 0.08 gives "8%" and 0.0825 gives "8.25%".
TEST(ValuationFormat, Examples)
{
    struct Case
    {
        QString (*format)(double);
        double input;
        const char *expected;
    };
    // 0.125 and 0.375 are exact in binary, so the last two dollar rows sit on real halves.
    // Half-to-even takes 12.5 cents down to 12 and 37.5 cents up to 38; rounding halves up would
    // fail the first of them, and truncating would fail the second.
    const Case cases[] = {
        {formatPercent, 0.125, "12.5%"},
        {formatPercent, 0.05, "5.0%"},
        {formatPercent, -0.0523, "-5.2%"},
        {formatPercentCompact, 0.08, "8%"},
        {formatPercentCompact, 0.0825, "8.25%"},
        {formatPercentCompact, 0.123456, "12.35%"},
        {formatDollars, 42.5, "$42.50"},
        {formatDollars, -3, "$-3.00"},
        {formatDollars, 1234567.125, "$1,234,567.12"}, // a true tie, to even
        {formatDollars, 0.375, "$0.38"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.format(c.input), QString::fromUtf8(c.expected)) << c.input;

    EXPECT_EQ(formatPercentRange({}), QString());
    EXPECT_EQ(formatPercentRange({0.2}), "20.0%");
    EXPECT_EQ(formatPercentRange({0.2, 0.2}), "20.0%");
    // The ends are the first and last entries in the order given, so falling rates read from high
    // to low and the 0.04 between them is not shown.
    EXPECT_EQ(formatPercentRange({0.05, 0.04, 0.03}), "5.0% to 3.0%");
    // NaN is unequal to itself, so a pair of NaNs is not merged the way {0.2, 0.2} is. Counting
    // the separator checks this without fixing how NaN is written.
    EXPECT_EQ(formatPercentRange({qQNaN(), qQNaN()}).count(QStringLiteral(" to ")), 1);
}

TEST(ValuationText, AssumptionNotes)
{
    // The string "x" among the margins is passed over, leaving 0.18 and 0.22 as the ends. The
    // explanation is padded with spaces and lacks a full stop; the expected note has it trimmed
    // and closed. The growth entry has only a source, which is enough for the "Placeholder" mark.
    const JSONValue worked = JSONValue::parse(R"({
        "ebitda_margins": [0.18, "x", 0.2, 0.22],
        "revenue_growth_rates": [0.05, 0.04],
        "assumption_provenance": {
            "ebitda_margins": {"source": "recovery_ramp", "explanation": " Margins recover to the sector median ",
                               "base_basis": "derived_operating_income_plus_da"},
            "revenue_growth_rates": {"source": "conservative_default"}}})");
    EXPECT_EQ(dcfAssumptionNotes(&worked),
              (QList<QString>{"Placeholder EBITDA margin: 18.0% to 22.0%. Margins recover to the sector median. Base: "
                              "operating income plus D&A.",
                              "Placeholder Revenue growth: 5.0% to 4.0%."}));

    // No provenance; a growth entry only the margin entry's source would mark; a closing
    // full stop kept single; blank explanation absent.
    const JSONValue plain = JSONValue::parse(R"({
        "ebitda_margins": [0.2],
        "revenue_growth_rates": [0.03, 0.05],
        "assumption_provenance": {
            "ebitda_margins": {"source": "industry_default", "explanation": "   ", "base_basis": "Unknown"},
            "revenue_growth_rates": {"source": "recovery_ramp", "explanation": "Per plan."}}})");
    // "recovery_ramp" marks the margin as a placeholder in the first document but does not mark
    // growth here. The unrecognised basis "Unknown" adds no "Base:" sentence.
    EXPECT_EQ(dcfAssumptionNotes(&plain), (QList<QString>{"Placeholder EBITDA margin: 20.0%.",
                                                          "Revenue growth: 3.0% to 5.0%. Per plan."}));
    // With no provenance the range stands without the mark, and the absent growth list gives no
    // note rather than an empty one.
    const JSONValue bare = JSONValue::parse(R"({"ebitda_margins": [0.1, 0.12]})");
    EXPECT_EQ(dcfAssumptionNotes(&bare), QList<QString>{"EBITDA margin: 10.0% to 12.0%."});
    const JSONValue array = JSONValue::parse(R"([0.1])");
    EXPECT_TRUE(dcfAssumptionNotes(&array).isEmpty());
    EXPECT_TRUE(dcfAssumptionNotes(nullptr).isEmpty());
}

TEST(ValuationText, BasisTexts)
{
    EXPECT_EQ(baseBasisText(QStringLiteral("analyst_override")), "Base: analyst override.");
    // A reported base needs no remark, so it gives nullopt, while the entry EBITDA text below
    // spells the same code out.
    EXPECT_EQ(baseBasisText(QStringLiteral("reported")), std::nullopt);
    EXPECT_EQ(baseBasisText(std::nullopt), std::nullopt);
    EXPECT_EQ(entryEbitdaBasisText(QStringLiteral("reported")), "reported");
    EXPECT_EQ(entryEbitdaBasisText(QStringLiteral("derived_consolidation")), "basis not established");
    // Codes are matched exactly: one leading space is enough to fall back to the text for an
    // unknown basis.
    EXPECT_EQ(entryEbitdaBasisText(QStringLiteral(" reported")), "basis not established");
    EXPECT_EQ(entryEbitdaBasisText(std::nullopt), "basis not established");
}

TEST(ValuationText, WithheldAndNonePublishedMessages)
{
    // The refusal is filled by position, with the code first, the reason last and the two members
    // between them left empty, so this lambda depends on the order of the struct's members.
    const auto refusal = [](std::optional<QString> code, std::optional<QString> reason) {
        return ValuationRefusal{std::move(code), std::nullopt, std::nullopt, std::move(reason)};
    };
    const struct
    {
        std::optional<ValuationRefusal> refusal;
        ValuationKind kind;
        const char *expected;
    } cases[] = {
        {std::nullopt, ValuationKind::dcf, "The DCF valuation is withheld for the current analysis."},
        {refusal("publication_mismatch", "Inputs changed"), ValuationKind::lbo,
         "The LBO model is withheld: Inputs changed."},
        {refusal(std::nullopt, "Wait..."), ValuationKind::dcf, "The DCF valuation is withheld: Wait..."},
        {refusal("publication_mismatch", std::nullopt), ValuationKind::dcf,
         "The DCF valuation is withheld because the current analysis changed while it was loading. Refresh to use "
         "the current analysis."},
        {refusal("current_run_model_missing", std::nullopt), ValuationKind::lbo,
         "The LBO model is withheld because the result bound to the current analysis is unavailable."},
        {refusal("current_run_artifact_invalid", std::nullopt), ValuationKind::dcf,
         "The DCF valuation is withheld because the result bound to the current analysis is unavailable."},
        {refusal("Publication_mismatch", std::nullopt), ValuationKind::dcf,
         "The DCF valuation is withheld for the current analysis."},
        {refusal(std::nullopt, std::nullopt), ValuationKind::lbo, "The LBO model is withheld for the current analysis."},
    };
    // A reason text wins over the code, a known code over the general sentence. "Inputs changed"
    // gains a full stop while "Wait..." keeps its own, and the capital in "Publication_mismatch"
    // makes it an unknown code.
    for (const auto &c : cases)
        EXPECT_EQ(withheldMessage(c.refusal, c.kind), QString::fromUtf8(c.expected));
    EXPECT_EQ(nonePublishedMessage(ValuationKind::lbo), "No published LBO model for this deal yet.");
}

TEST(ValuationText, RunTitleFollowsTheLocale)
{
    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end. The checks between are EXPECTs, which do not return early on failure and skip that
    // step.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ValuationRun run{ValuationKind::dcf, QStringLiteral("r1"), {}, {}, {}, {}};
    EXPECT_EQ(runTitle(run), "Published DCF run");
    run.kind = ValuationKind::lbo;
    // Noon in the machine's own time zone keeps the local date at March 5 wherever the test runs.
    run.createdAt = QDateTime(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone());
    EXPECT_EQ(runTitle(run), "Published LBO run of Mar 5, 2025");
    QLocale::setDefault(saved);
}

} // namespace
} // namespace mvk
