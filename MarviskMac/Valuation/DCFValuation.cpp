/*
 * Turns a published DCF artifact into the record that the panel shows. The run id is checked
 * first, as nothing is returned without it; then one withheld flag is worked out from the results
 * and handed to the guarded readers, so the headline figures agree on it. Small readers check each
 * number and scale millions to currency units, and a bad member costs its own field and not the
 * run.
 */
#include "MarviskMac/Valuation/DCFValuation.h"

#include "MarviskKit/Coding/JSONDate.h"
#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/Valuation/ValuationText.h"
#include "MarviskMac/Valuation/ValuationWarning.h"

#include <cmath>

namespace mvk::ValuationParsing {

namespace {

constexpr double kMillion = 1'000'000.0;

std::optional<double> number(const JSONValue *object, QStringView name)
{
    return jsonFiniteNumber(jsonMember(object, name));
}

// A figure in millions scaled to currency units; one too large to scale is no figure.
std::optional<double> millions(const JSONValue *object, QStringView name)
{
    // 12.5 becomes 12,500,000. 1e305 is finite itself but overflows to infinity when scaled, so
    // the product is what gets tested.
    if (const std::optional<double> n = number(object, name); n && std::isfinite(*n * kMillion))
        return *n * kMillion;
    return std::nullopt;
}

bool nonEmptyObject(const JSONValue *value)
{
    return value && value->isObject() && value->size() > 0;
}

} // namespace

std::optional<int> readWholeNumber(const JSONValue *object, QStringView name)
{
    const std::optional<double> n = number(object, name);
    // 2027 passes; 2027.5, -1 and 10001 do not. The range test must come before the cast, because
    // converting a double that does not fit an int is undefined.
    if (!n || std::trunc(*n) != *n || *n < 0 || *n > 10000)
        return std::nullopt;
    return int(*n);
}

GuardedFigure readGuardedFigure(QStringView key, bool withheld, const JSONValue *object)
{
    // Withheld is decided before the member is read, so a number still present in the artifact
    // does not reach the panel.
    if (withheld)
        return GuardedFigure::withheld();
    if (const std::optional<double> n = millions(object, key))
        return GuardedFigure::value(*n);
    return GuardedFigure::absent();
}

GuardedFigure readSharePrice(bool withheld, const JSONValue *object)
{
    if (withheld)
        return GuardedFigure::withheld();
    if (!object || !object->isObject() || jsonIsTrue(object->find(u"share_price_unavailable")))
        return GuardedFigure::absent();
    // The price is per share and is not scaled: 42.5 stays 42.5.
    if (const std::optional<double> n = number(object, u"share_price"))
        return GuardedFigure::value(*n);
    return GuardedFigure::absent();
}

std::optional<DCFValuation> parseDCFValuation(const JSONValue &artifact)
{
    // An empty object is treated like a missing one, here and for the metadata.
    if (!nonEmptyObject(&artifact))
        return std::nullopt;
    const JSONValue *metadata = artifact.find(u"metadata");
    if (!nonEmptyObject(metadata))
        return std::nullopt;
    const std::optional<QString> runId = jsonTrimmedTextMember(metadata, u"dcf_run_id");
    if (!runId)
        return std::nullopt;

    DCFValuation dcf;
    dcf.run.kind = ValuationKind::dcf;
    dcf.run.runId = *runId;
    dcf.run.publicationId = jsonTrimmedTextMember(metadata, u"publication_id");
    dcf.run.snapshotId = jsonTrimmedTextMember(metadata, u"snapshot_id");
    dcf.run.createdAt = parseJSONDate(jsonTextMember(&artifact, u"created_at"));
    dcf.run.staleNote = readStaleNote(artifact);

    const JSONValue *results = jsonObjectMember(&artifact, u"dcf_results");
    const JSONValue *assumptions = artifact.find(u"assumptions");
    // Either flag alone withholds the figures. Without a results object nothing is withheld.
    const bool withheld = results
        && (jsonIsTrue(results->find(u"ev_not_meaningful")) || jsonIsTrue(results->find(u"basis_not_canonical")));
    if (withheld) {
        // The basis reason is preferred whichever flag was set. The fixed text at the end makes
        // sure that a withheld run has a reason, which the panel relies on to show its notice.
        std::optional<QString> reason = jsonTrimmedTextMember(results, u"basis_not_canonical_reason");
        if (!reason)
            reason = jsonTrimmedTextMember(results, u"ev_not_meaningful_reason");
        dcf.withheldReason =
            reason.value_or(QStringLiteral("the server marks this valuation as not meaningful for this run's inputs."));
    }

    dcf.enterpriseValue = readGuardedFigure(u"enterprise_value", withheld, results);
    dcf.equityValue = readGuardedFigure(u"equity_value", withheld, results);
    dcf.sharePrice = readSharePrice(withheld, results);
    dcf.terminalValue = readGuardedFigure(u"terminal_value", withheld, results);
    dcf.presentValueOfTerminal = readGuardedFigure(u"pv_terminal_value", withheld, results);
    dcf.presentValueOfCashFlows = readGuardedFigure(u"pv_fcf_sum", withheld, results);

    dcf.netDebt = millions(results, u"net_debt");
    dcf.netDebtAssumedZero = jsonIsTrue(jsonMember(results, u"net_debt_assumed_zero"));
    // The rate in the results wins over the one in the assumptions: 0.09 there and 0.10 here gives
    // 0.09. A result of 0 also counts as present and is kept.
    dcf.wacc = number(results, u"wacc");
    if (!dcf.wacc)
        dcf.wacc = number(assumptions, u"wacc");
    dcf.terminalGrowth = number(results, u"terminal_growth_rate");
    if (!dcf.terminalGrowth)
        dcf.terminalGrowth = number(assumptions, u"terminal_growth_rate");
    dcf.taxRate = number(assumptions, u"tax_rate");
    dcf.projectionYears = readWholeNumber(assumptions, u"projection_years");

    if (const JSONValue *rows = jsonMember(results, u"projections"); rows && rows->isArray()) {
        for (const JSONValue &row : rows->toArray()) {
            // A row without a usable year is dropped, as it could not be labelled; a row that
            // lacks only some amounts stays.
            const std::optional<int> year = readWholeNumber(&row, u"year");
            if (!year)
                continue;
            ValuationYear entry{*year, {}};
            // A missing amount is appended as an empty entry and not skipped, so that later values
            // keep their columns. With no EBITDA, free cash flow is still the third value.
            for (const char16_t *key : {u"revenue", u"ebitda", u"fcf"})
                entry.values.append(millions(&row, key));
            // Only the present value follows the withheld flag; revenue, EBITDA and free cash flow
            // stay visible in a withheld run.
            entry.values.append(withheld ? std::nullopt : millions(&row, u"pv_fcf"));
            dcf.projection.append(std::move(entry));
        }
    }

    dcf.assumptionNotes = dcfAssumptionNotes(assumptions);
    for (const Warning &warning : readWarnings(jsonMember(results, u"warnings")))
        dcf.warnings.append(warning.message);
    return dcf;
}

} // namespace mvk::ValuationParsing
