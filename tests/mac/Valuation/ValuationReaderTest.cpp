// The refusal, warning and stale readers and the DCF and LBO run readers.
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/Valuation/DCFValuation.h"
#include "MarviskMac/Valuation/LBOResult.h"
#include "MarviskMac/Valuation/ValuationRefusal.h"
#include "MarviskMac/Valuation/ValuationWarning.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace mvk {
namespace {

using namespace ValuationParsing;

JSONValue json(const char *text)
{
    return JSONValue::parse(QByteArray(text));
}

// The reader takes one capability's code and reason from a refusal body. The reason is the first
// usable text from the capability, then the readiness reasons, then the detail message.
TEST(ValuationRefusal, ReadsTheBodyForTheAskedCapability)
{
    EXPECT_EQ(parseValuationRefusal("not json", "valuation"), std::nullopt);
    EXPECT_EQ(parseValuationRefusal("{}", "valuation"), std::nullopt);
    EXPECT_EQ(parseValuationRefusal(R"({"detail":"text"})", "valuation"), std::nullopt);
    // An empty detail object is a refusal with nothing filled in, whereas a body without a detail
    // object is no refusal at all. Callers can tell the two apart by the optional.
    EXPECT_EQ(parseValuationRefusal(R"({"detail":{}})", "valuation"), ValuationRefusal{});

    // The body offers a reason at each of the three levels, so the text that comes back shows
    // which level won. Each has surrounding white space, or unusable neighbours, to be dealt with.
    const QByteArray full = R"({"detail":{"code":"artifact_ineligible","message":"\nFrom detail\n",
        "readiness":{"status":"unavailable","reasons":["text",{"message":" "},{"message":"From reasons"}],
          "capabilities":{"valuation":{"reason_code":"no_current_publication","reason":"  From capability "},
                          "returns":{"reason_code":"other"}}}}})";
    const std::optional<ValuationRefusal> dcf = parseValuationRefusal(full, "valuation");
    ASSERT_TRUE(dcf);
    // In order: code, reason code, status, reason. The capability's own reason wins and is
    // trimmed.
    EXPECT_EQ(*dcf, (ValuationRefusal{"artifact_ineligible", "no_current_publication", "unavailable", "From capability"}));
    EXPECT_TRUE(isNothingPublished(*dcf));
    // The other capability: its own code, and the reason falls through to the reasons list.
    const std::optional<ValuationRefusal> lbo = parseValuationRefusal(full, "returns");
    ASSERT_TRUE(lbo);
    EXPECT_EQ(lbo->reasonCode, "other");
    // This capability gives no reason. In the list, the bare string and the blank message are
    // passed over, and the third entry is taken.
    EXPECT_EQ(lbo->reason, "From reasons");
    EXPECT_FALSE(isNothingPublished(*lbo));
    // The capability "x" isn't in the body and the list holds just a number, so the search ends at
    // the detail message.
    const std::optional<ValuationRefusal> message =
        parseValuationRefusal(R"({"detail":{"message":"\nFrom detail\n","readiness":{"reasons":[1]}}})", "x");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->reason, "From detail");
}

// The code "current_run_artifact_missing" decides by itself. With "artifact_ineligible" the reason
// code is consulted, and "no_current_publication" also needs the status "unavailable". Codes must
// match exactly, so a capital letter or a leading space is enough to fail. Without a code the
// answer is no, whatever the other two say.
TEST(ValuationRefusal, NothingPublishedDecisionTable)
{
    using O = std::optional<QString>;
    const struct
    {
        O code, reasonCode, status;
        bool expected;
    } cases[] = {
        {"current_run_artifact_missing", {}, {}, true},
        {"current_run_artifact_missing", "x", "blocked", true},
        {"artifact_ineligible", "current_run_artifact_missing", {}, true},
        {"artifact_ineligible", "no_current_publication", "unavailable", true},
        {"artifact_ineligible", "no_current_publication", "blocked", false},
        {"artifact_ineligible", "no_current_publication", {}, false},
        {"artifact_ineligible", {}, "unavailable", false},
        {"Current_run_artifact_missing", {}, {}, false},
        {" current_run_artifact_missing", {}, {}, false},
        {{}, "current_run_artifact_missing", "unavailable", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNothingPublished(ValuationRefusal{c.code, c.reasonCode, c.status, {}}), c.expected)
            << c.code.value_or("-").toStdString() << " " << c.reasonCode.value_or("-").toStdString();
}

// Warnings may be objects with a message or bare strings, and entries without usable text are
// dropped. The stale note depends on the "stale" object, not on the note's own presence.
TEST(ValuationWarnings, WarningsAndStaleNotes)
{
    const JSONValue list = json(R"([{"message":" Same ","type":" t "},{"message":"Same","type":" t"},
        " plain ",{"type":"only"},{"message":"  ","type":"t"},7,null])");
    // Seven entries leave three. Texts and types are trimmed but repeats are kept, and a bare
    // string has no type. The entry with just a type, the blank message, the number and the null
    // are dropped.
    EXPECT_EQ(readWarnings(&list), (QList<Warning>{{"t", "Same"}, {"t", "Same"}, {std::nullopt, "plain"}}));
    const JSONValue object = json(R"({"message":"x"})");
    // A lone warning object is not taken for a list of one, and a null pointer, standing for a
    // missing key, reads as no warnings.
    EXPECT_TRUE(readWarnings(&object).isEmpty());
    EXPECT_TRUE(readWarnings(nullptr).isEmpty());

    // An empty object is enough to mark the run as stale, with a standard sentence unless the
    // server sends a note.
    EXPECT_EQ(readStaleNote(json(R"({"stale":{}})")), "An input this result read has changed since it was computed.");
    EXPECT_EQ(readStaleNote(json(R"({"stale":{},"stale_note":" Re-run. "})")), "Re-run.");
    // The value true is not an object, so neither it nor a note by itself marks the run as stale.
    EXPECT_EQ(readStaleNote(json(R"({"stale":true,"stale_note":"Re-run."})")), std::nullopt);
    EXPECT_EQ(readStaleNote(json(R"({"stale_note":"Re-run."})")), std::nullopt);
}

// The run id must be a non-blank string under "metadata". A number is not converted, and an id at
// the top level isn't accepted, which is where the LBO reader looks instead.
TEST(DCFReader, RejectsArtifactsWithoutARunId)
{
    for (const char *text : {"{}", "[]", R"({"metadata":{}})", R"({"metadata":{"dcf_run_id":"  \n"}})",
                             R"({"metadata":{"dcf_run_id":42}})", R"({"dcf_run_id":"r"})"})
        EXPECT_EQ(parseDCFValuation(json(text)), std::nullopt) << text;
}

// Money arrives in millions and is stored in currency units, while the share price and the rates
// are kept as sent.
TEST(DCFReader, ReadsAFullRunScaledToCurrencyUnits)
{
    // The artifact mixes good fields with nulls, strings in place of numbers and unusable years. A
    // bad field costs that field or entry, not the run.
    const std::optional<DCFValuation> dcf = parseDCFValuation(json(R"({
        "metadata": {"dcf_run_id": " dcf-1\n", "publication_id": "pub", "snapshot_id": " ", "created_at": "2025-01-01T00:00:00Z"},
        "created_at": "2025-03-05T10:30:00.123456",
        "dcf_results": {"enterprise_value": 2.5, "equity_value": null, "share_price": 41.2, "terminal_value": "9",
                        "pv_terminal_value": 1.5, "pv_fcf_sum": 1.0, "net_debt": 0.4, "wacc": null,
                        "ev_not_meaningful_reason": "ignored",
                        "projections": [{"year": 2025, "revenue": 12.5, "fcf": "1"}, {"year": 2026.5}, {"year": "2027"},
                                        {"year": -1}, {"year": 10001}, {"revenue": 1}, {"year": 2025.0, "pv_fcf": 2}],
                        "warnings": [{"message": " Thin peers ", "type": "x"}, " Old data ", {"type": "y"}]},
        "assumptions": {"wacc": 0.095, "terminal_growth_rate": 0.02, "tax_rate": 0.25, "projection_years": 5.0}})"));
    ASSERT_TRUE(dcf);
    EXPECT_EQ(dcf->run.kind, ValuationKind::dcf);
    EXPECT_EQ(dcf->run.runId, "dcf-1");
    EXPECT_EQ(dcf->run.publicationId, "pub");
    // A blank id counts as no id.
    EXPECT_EQ(dcf->run.snapshotId, std::nullopt);
    // The top-level time wins over the one in metadata. It names no zone and is read as UTC, and
    // its microseconds are cut to 123 milliseconds.
    EXPECT_EQ(dcf->run.createdAt, QDateTime(QDate(2025, 3, 5), QTime(10, 30, 0, 123), QTimeZone::utc()));
    EXPECT_EQ(dcf->run.staleNote, std::nullopt);
    // A reason without a flag that withholds the valuation has no effect.
    EXPECT_EQ(dcf->withheldReason, std::nullopt);
    // Scaled by a million: 2.5 becomes 2,500,000. The share price two lines down stays at 41.2.
    EXPECT_EQ(dcf->enterpriseValue, GuardedFigure::value(2.5e6));
    EXPECT_EQ(dcf->equityValue, GuardedFigure::absent());
    EXPECT_EQ(dcf->sharePrice, GuardedFigure::value(41.2));
    // The string "9" is not read as a number, so the figure is absent, just as with the null
    // equity value.
    EXPECT_EQ(dcf->terminalValue, GuardedFigure::absent());
    EXPECT_EQ(dcf->presentValueOfTerminal, GuardedFigure::value(1.5e6));
    EXPECT_EQ(dcf->netDebt, 0.4e6);
    // The WACC in the results is null, so the one in the assumptions is used.
    EXPECT_EQ(dcf->wacc, 0.095);
    EXPECT_EQ(dcf->terminalGrowth, 0.02);
    EXPECT_EQ(dcf->taxRate, 0.25);
    // 5.0 is a whole number and is accepted; the test of withheld runs shows 5.5 being refused.
    EXPECT_EQ(dcf->projectionYears, 5);
    // Two of seven entries survive. The years 2026.5, "2027", -1 and 10001 are refused, as is the
    // entry without a year, while 2025.0 passes. A repeated year stays as a second row. The string
    // in "fcf" empties its cell but keeps the row.
    EXPECT_EQ(dcf->projection, (QList<ValuationYear>{{2025, {12.5e6, std::nullopt, std::nullopt, std::nullopt}},
                                                     {2025, {std::nullopt, std::nullopt, std::nullopt, 2e6}}}));
    // The DCF keeps the trimmed texts without their types, and the entry that has no message is
    // gone.
    EXPECT_EQ(dcf->warnings, (QList<QString>{"Thin peers", "Old data"}));
}

// Scaling can overflow: 1e303 times 1e6 is beyond the largest double, about 1.8e308. Such a figure
// is reported as absent, so that infinity never reaches a panel.
TEST(DCFReader, FiguresTooLargeToScaleAreNoFigures)
{
    const std::optional<DCFValuation> dcf = parseDCFValuation(json(R"({
        "metadata": {"dcf_run_id": "dcf-1"},
        "dcf_results": {"enterprise_value": 1e303, "equity_value": -1e303, "net_debt": 1e303, "pv_fcf_sum": 1e302,
                        "projections": [{"year": 2025, "revenue": 1e303, "fcf": 2}]}})"));
    ASSERT_TRUE(dcf);
    EXPECT_EQ(dcf->enterpriseValue, GuardedFigure::absent());
    EXPECT_EQ(dcf->equityValue, GuardedFigure::absent());
    EXPECT_EQ(dcf->netDebt, std::nullopt);
    // The expected value repeats the multiplication instead of writing 1e308, so that both sides
    // are rounded in the same way.
    EXPECT_EQ(dcf->presentValueOfCashFlows, GuardedFigure::value(1e302 * 1e6)); // still within range
    // The overflowing revenue empties its own cell, and the rest of the year is kept.
    EXPECT_EQ(dcf->projection,
              (QList<ValuationYear>{{2025, {std::nullopt, std::nullopt, 2e6, std::nullopt}}}));
}

// Withheld differs from absent: the number is held back on the server's word, even if one was
// sent. Net debt, the rates and the projected revenue are not covered by it.
TEST(DCFReader, WithheldRunsKeepTheirInputs)
{
    const std::optional<DCFValuation> dcf = parseDCFValuation(json(R"({
        "metadata": {"dcf_run_id": "r"}, "stale": {},
        "dcf_results": {"ev_not_meaningful": true, "enterprise_value": 3, "share_price": 4, "net_debt": 1,
                        "net_debt_assumed_zero": true, "projections": [{"year": 2025, "revenue": 1, "pv_fcf": 2}],
                        "warnings": ["Negative terminal value"]},
        "assumptions": {"tax_rate": 0.21, "projection_years": 5.5}})"));
    ASSERT_TRUE(dcf);
    // The flag came without a reason, so the reader supplies this sentence.
    EXPECT_EQ(dcf->withheldReason, "the server marks this valuation as not meaningful for this run's inputs.");
    // All six are withheld, including those for which the artifact has no value, such as the
    // equity value.
    for (const GuardedFigure &f : {dcf->enterpriseValue, dcf->equityValue, dcf->sharePrice, dcf->terminalValue,
                                   dcf->presentValueOfTerminal, dcf->presentValueOfCashFlows})
        EXPECT_TRUE(f.isWithheld());
    EXPECT_EQ(dcf->netDebt, 1e6);
    EXPECT_TRUE(dcf->netDebtAssumedZero);
    // pv_fcf was sent as 2 but is a present value, so it is emptied along with the valuation.
    // Revenue stays.
    EXPECT_EQ(dcf->projection, (QList<ValuationYear>{{2025, {1e6, std::nullopt, std::nullopt, std::nullopt}}}));
    EXPECT_EQ(dcf->warnings, QList<QString>{"Negative terminal value"});
    EXPECT_EQ(dcf->projectionYears, std::nullopt);
    EXPECT_EQ(dcf->run.staleNote, "An input this result read has changed since it was computed.");

    // Wraps the results in the smallest artifact that parses. The run id is built in, so the
    // optional is dereferenced without a check.
    const auto reason = [](const char *results) {
        const QByteArray text = QByteArray(R"({"metadata":{"dcf_run_id":"r"},"dcf_results":)") + results + "}";
        return parseDCFValuation(JSONValue::parse(text))->withheldReason;
    };
    // The basis reason comes first. If it is blank the other reason is used, although its own flag
    // isn't set.
    EXPECT_EQ(reason(R"({"basis_not_canonical":true,"basis_not_canonical_reason":" A ","ev_not_meaningful_reason":"B"})"), "A");
    EXPECT_EQ(reason(R"({"basis_not_canonical":true,"basis_not_canonical_reason":" ","ev_not_meaningful_reason":"B"})"), "B");
    // Flags count as JSON booleans only: neither the string "true" nor the number 1 withholds
    // anything.
    EXPECT_EQ(reason(R"({"basis_not_canonical":"true","ev_not_meaningful":1})"), std::nullopt);

    // Share price unavailable; no results at all.
    const std::optional<DCFValuation> price = parseDCFValuation(
        json(R"({"metadata":{"dcf_run_id":"r"},"dcf_results":{"share_price":4,"share_price_unavailable":true}})"));
    // An unavailable share price is absent rather than withheld, although a number was sent.
    EXPECT_TRUE(price->sharePrice.isAbsent());
    // Without "dcf_results" the run still loads, with its figures absent and the WACC taken from
    // the assumptions.
    const std::optional<DCFValuation> bare =
        parseDCFValuation(json(R"({"metadata":{"dcf_run_id":"r"},"assumptions":{"wacc":0.1,"projection_years":10000}})"));
    EXPECT_TRUE(bare->enterpriseValue.isAbsent());
    EXPECT_TRUE(bare->sharePrice.isAbsent());
    EXPECT_EQ(bare->wacc, 0.1);
    EXPECT_EQ(bare->projectionYears, 10000);
    EXPECT_FALSE(bare->netDebtAssumedZero);
    EXPECT_TRUE(bare->projection.isEmpty());
}

// LBO money is already in currency units, so 350.0 stays 350.0; scaling it like the DCF would be
// wrong by a million.
TEST(LBOReader, ReadsAFullRunUnscaled)
{
    // The LBO run id is read from the top level, and one under "metadata" is not accepted: the
    // reverse of the DCF.
    EXPECT_EQ(parseLBOResult(json(R"({"metadata":{"lbo_run_id":"r"}})")), std::nullopt);
    EXPECT_EQ(parseLBOResult(json(R"({"lbo_run_id":" "})")), std::nullopt);

    const std::optional<LBOResult> lbo = parseLBOResult(json(R"({
        "lbo_run_id": "lbo-7", "snapshot_id": "snap", "metadata": {"publication_id": "pub", "snapshot_id": "no"},
        "created_at": "2025-03-05T10:30:00Z",
        "transaction_assumptions": {"entry_ebitda_source": "reported", "exit_multiple_supplied": false,
                                    "entry_debt_assumed": true, "holding_period_years": 5},
        "debt_stack": [{"name": "Term loan B", "interest_type": "floating", "base_rate": 0.05, "cash_interest_rate": 0.03,
                        "original_principal": 200, "tranche_type": "senior"},
                       {"tranche_id": "x"}, {"name": " Notes ", "interest_type": "Floating", "tranche_id": " n1 "}],
        "results": {"returns": {"irr": 0.25, "money_multiple": 2.4, "equity_investment": 350.0, "exit_proceeds": 840},
                    "entry": {"enterprise_value": 1000, "multiple": 8, "net_debt": "x"}, "exit": [],
                    "sources": [{"name": "Debt", "value": 600}, {"name": " ", "value": 1}, {"name": "Equity", "value": 400}],
                    "uses": {"name": "x"},
                    "operating_projection": [{"year": 2026, "revenue": 100, "ebitda": 20, "unlevered_fcf": 9}],
                    "debt_schedule": [{"year": 2026, "total_debt_begin": 120.0, "total_debt_end": 100, "total_cash_interest": 7}],
                    "warnings": ["From results"]},
        "warnings": []})"));
    ASSERT_TRUE(lbo);
    // The publication id is found under "metadata", but the top-level "snap" wins over the "no"
    // there.
    EXPECT_EQ(lbo->run, (ValuationRun{ValuationKind::lbo, "lbo-7", "pub", "snap",
                                      QDateTime(QDate(2025, 3, 5), QTime(10, 30), QTimeZone::utc()), std::nullopt}));
    EXPECT_FALSE(lbo->returnsWithheld);
    EXPECT_FALSE(lbo->irrUnresolved);
    EXPECT_EQ(lbo->irr, GuardedFigure::value(0.25));
    EXPECT_EQ(lbo->moneyMultiple, GuardedFigure::value(2.4));
    EXPECT_EQ(lbo->equityInvestment, 350.0);
    EXPECT_EQ(lbo->exitProceeds, 840.0);
    // The net debt was sent as a string, so it stays empty without costing the point its other
    // values.
    EXPECT_EQ(lbo->entry, (LBOResult::Point{1000, std::nullopt, 8, std::nullopt, std::nullopt}));
    // An array where an object is expected reads as a point with nothing in it.
    EXPECT_EQ(lbo->exit, LBOResult::Point{});
    EXPECT_EQ(lbo->entryEbitdaBasis, "reported");
    // An exit multiple that was not supplied is reported as carried. The flag must be an explicit
    // false, as the last case of the next test shows.
    EXPECT_TRUE(lbo->exitMultipleCarried);
    EXPECT_TRUE(lbo->entryDebtAssumed);
    EXPECT_EQ(lbo->holdingPeriodYears, 5);
    // A line's id is its position in the server's list. The blank name at position 1 is dropped,
    // and Equity keeps 2 instead of moving up.
    EXPECT_EQ(lbo->sources, (QList<LBOResult::Line>{{0, "Debt", 600}, {2, "Equity", 400}}));
    EXPECT_TRUE(lbo->uses.isEmpty());
    // A tranche without an id gets one from its position, and one without a name is dropped. The
    // interest type must be exactly "floating", so the capitalised one counts as fixed.
    EXPECT_EQ(lbo->tranches, (QList<LBOResult::Tranche>{
                                 {"tranche-0", "Term loan B", "senior", 200, 0.03, true, 0.05},
                                 {"n1", "Notes", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt}}));
    // The values follow the table's columns: revenue, EBITDA, free cash flow. The schedule below
    // holds opening debt, closing debt and cash interest.
    EXPECT_EQ(lbo->projection, (QList<ValuationYear>{{2026, {100, 20, 9}}}));
    EXPECT_EQ(lbo->debtSchedule, (QList<ValuationYear>{{2026, {120, 100, 7}}}));
    // The top-level list is empty, so the warnings in the results are used.
    EXPECT_EQ(lbo->warnings, QList<QString>{"From results"});
}

// Returns that are not meaningful lose both IRR and the multiple of money, while an unresolved IRR
// loses just itself. The warnings are adjusted so that they don't repeat what the state already
// says.
TEST(LBOReader, ReturnsWithheldOrUnresolved)
{
    // Puts the returns and the top-level warnings into a minimal artifact. The "ignored" warning
    // in the results should surface only when the top-level list is empty.
    const auto read = [](const char *returns, const char *warnings = "[]") {
        const QByteArray text = QByteArray(R"({"lbo_run_id":"r","warnings":)") + warnings
            + R"(,"results":{"returns":)" + returns + R"(,"warnings":["ignored"]}})";
        return *parseLBOResult(JSONValue::parse(text));
    };
    const char *mixed = R"([{"type":"equity_wipeout","message":"Own"},{"type":"irr_unresolved","message":"No IRR"},"Other"])";

    const LBOResult withheld =
        read(R"({"irr_not_meaningful":true,"irr_resolved":false,"irr":0.1,"equity_investment":5,"exit_proceeds":0})", mixed);
    // Both conditions are sent. Not meaningful takes precedence, and the run isn't also reported
    // as unresolved.
    EXPECT_TRUE(withheld.returnsWithheld);
    EXPECT_FALSE(withheld.irrUnresolved);
    EXPECT_TRUE(withheld.irr.isWithheld());
    EXPECT_TRUE(withheld.moneyMultiple.isWithheld());
    EXPECT_EQ(withheld.equityInvestment, 5.0);
    EXPECT_EQ(withheld.exitProceeds, 0.0);
    // With the returns withheld, the wipeout warning gets a fixed sentence in place of its own
    // message, and the unresolved IRR warning is dropped. The untyped one passes through.
    EXPECT_EQ(withheld.warnings, (QList<QString>{"Sponsor equity is fully wiped out at exit.", "Other"}));

    const LBOResult unresolved = read(R"({"irr_resolved":false,"irr":0.0,"money_multiple":0.9})", mixed);
    EXPECT_TRUE(unresolved.irrUnresolved);
    // The 0.0 that comes with an unresolved IRR is not a result, so it is held back instead of
    // being shown as 0%.
    EXPECT_TRUE(unresolved.irr.isWithheld());
    EXPECT_EQ(unresolved.moneyMultiple, GuardedFigure::value(0.9));
    // Here the wipeout warning keeps its own message, and the IRR warning is dropped because the
    // state covers it.
    EXPECT_EQ(unresolved.warnings, (QList<QString>{"Own", "Other"}));

    // The string "false" is not a boolean, so the IRR stands. Its warning is then kept too, since
    // no state replaces it.
    const LBOResult textual = read(R"({"irr_resolved":"false","irr":0.2})", mixed);
    EXPECT_FALSE(textual.irrUnresolved);
    EXPECT_EQ(textual.irr, GuardedFigure::value(0.2));
    EXPECT_EQ(textual.warnings, (QList<QString>{"Own", "No IRR", "Other"}));

    const LBOResult noIRR = read(R"({"money_multiple":2.4})");
    // An IRR that wasn't sent is absent, not withheld, and the multiple is unaffected.
    EXPECT_TRUE(noIRR.irr.isAbsent());
    EXPECT_EQ(noIRR.moneyMultiple, GuardedFigure::value(2.4));
    EXPECT_EQ(noIRR.warnings, QList<QString>{"ignored"});

    // Without results or assumptions the run still loads. The EBITDA basis has a stated default,
    // the exit multiple isn't called carried, and a name is enough for a tranche.
    const LBOResult none = *parseLBOResult(json(R"({"lbo_run_id":"r","debt_stack":[{"name":"A"}],"warnings":["W"]})"));
    EXPECT_TRUE(none.irr.isAbsent());
    EXPECT_TRUE(none.moneyMultiple.isAbsent());
    EXPECT_EQ(none.entryEbitdaBasis, "basis not established");
    EXPECT_FALSE(none.exitMultipleCarried);
    EXPECT_EQ(none.tranches.size(), 1);
    EXPECT_EQ(none.warnings, QList<QString>{"W"});
}

} // namespace
} // namespace mvk
