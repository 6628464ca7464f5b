/*
 * Reads a published LBO artifact from JSON into an LBOResult. parseLBOResult first insists on a
 * run id, then fills the run's identity, the guarded returns, the two points, warnings,
 * assumptions, lists and year tables, handing repeated shapes to the read functions. Those skip
 * unusable elements instead of failing the whole result. The two flags worked out from the returns
 * object, not meaningful and unresolved, also steer how the warnings are treated, so they must be
 * known before the warnings are read.
 */
#include "MarviskMac/Valuation/LBOResult.h"

#include "MarviskKit/Coding/JSONDate.h"
#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/Valuation/DCFValuation.h"
#include "MarviskMac/Valuation/ValuationText.h"
#include "MarviskMac/Valuation/ValuationWarning.h"

namespace mvk::ValuationParsing {

namespace {

// Serves the amounts, rates and multiples; years and the holding period go through readWholeNumber
// instead.
std::optional<double> number(const JSONValue *object, QStringView name)
{
    return jsonFiniteNumber(jsonMember(object, name));
}

} // namespace

// The initialisers are positional and share one type, so they must follow the order in which Point
// declares its members; a swapped pair would still compile.
LBOResult::Point readPoint(const JSONValue *value)
{
    return LBOResult::Point{number(value, u"enterprise_value"), number(value, u"ebitda"), number(value, u"multiple"),
                            number(value, u"net_debt"), number(value, u"equity_value")};
}

// A line needs both a name and an amount. Its id is the index in the source array, not in the
// result: if the second of three elements lacks a value, the remaining ids are 0 and 2.
QList<LBOResult::Line> readLines(const JSONValue *value)
{
    QList<LBOResult::Line> lines;
    if (!value || !value->isArray())
        return lines;
    const JSONValue::Array &elements = value->toArray();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const std::optional<QString> name = jsonTrimmedTextMember(&elements[i], u"name");
        const std::optional<double> amount = number(&elements[i], u"value");
        if (name && amount)
            lines.append(LBOResult::Line{int(i), *name, *amount});
    }
    return lines;
}

// Rows keep the order of the array, and a repeated year is not merged. An element without a usable
// year is skipped.
QList<ValuationYear> readYearTable(const JSONValue *value, const QStringList &columns)
{
    QList<ValuationYear> rows;
    if (!value || !value->isArray())
        return rows;
    for (const JSONValue &element : value->toArray()) {
        const std::optional<int> year = readWholeNumber(&element, u"year");
        if (!year)
            continue;
        ValuationYear row{*year, {}};
        // One entry is appended per column even when the number is missing, so values stay aligned
        // with the headings: with revenue 100, no ebitda and unlevered_fcf 20, the middle entry is
        // empty and 20 stays third.
        for (const QString &column : columns)
            row.values.append(number(&element, column));
        rows.append(std::move(row));
    }
    return rows;
}

// Only the name is required. The position serves as a fallback id, so a tranche at index 2 without
// its own id becomes "tranche-2".
std::optional<LBOResult::Tranche> readTranche(const JSONValue &element, int position)
{
    const std::optional<QString> name = jsonTrimmedTextMember(&element, u"name");
    if (!name)
        return std::nullopt;
    LBOResult::Tranche tranche;
    tranche.id = jsonTrimmedTextMember(&element, u"tranche_id").value_or(QStringLiteral("tranche-%1").arg(position));
    tranche.name = *name;
    tranche.type = jsonTrimmedTextMember(&element, u"tranche_type");
    tranche.principal = number(&element, u"original_principal");
    tranche.cashInterestRate = number(&element, u"cash_interest_rate");
    // Only the exact text "floating" counts; a missing or different interest type is treated as
    // fixed, which makes the cash rate the full rate in the panel's label.
    tranche.isFloating = jsonTextMember(&element, u"interest_type") == QStringLiteral("floating");
    tranche.baseRate = number(&element, u"base_rate");
    return tranche;
}

std::optional<LBOResult> parseLBOResult(const JSONValue &artifact)
{
    if (!artifact.isObject() || artifact.size() == 0)
        return std::nullopt;
    // The run id is the one member whose absence rejects an otherwise non-empty object.
    const std::optional<QString> runId = jsonTrimmedTextMember(&artifact, u"lbo_run_id");
    if (!runId)
        return std::nullopt;

    LBOResult lbo;
    lbo.run.kind = ValuationKind::lbo;
    lbo.run.runId = *runId;
    lbo.run.publicationId = jsonTrimmedTextMember(jsonMember(&artifact, u"metadata"), u"publication_id");
    lbo.run.snapshotId = jsonTrimmedTextMember(&artifact, u"snapshot_id");
    lbo.run.createdAt = parseJSONDate(jsonTextMember(&artifact, u"created_at"));
    lbo.run.staleNote = readStaleNote(artifact);

    const JSONValue *results = jsonMember(&artifact, u"results");
    const JSONValue *returns = jsonMember(results, u"returns");
    const bool notMeaningful = jsonIsTrue(jsonMember(returns, u"irr_not_meaningful"));
    const JSONValue *resolved = jsonMember(returns, u"irr_resolved");
    // Only an explicit false means unresolved; a missing or non-boolean member does not withhold
    // the IRR.
    const bool unresolved = resolved && resolved->isBool() && !resolved->toBool();
    lbo.returnsWithheld = notMeaningful;
    // Not meaningful takes precedence, so the two flags are never both set.
    lbo.irrUnresolved = unresolved && !notMeaningful;
    // Withholding is tested before the number is read, so a stored placeholder never becomes a
    // value. Returns without a usable irr leave the figure at its default, absent.
    if (!returns)
        lbo.irr = GuardedFigure::absent();
    else if (notMeaningful || unresolved)
        lbo.irr = GuardedFigure::withheld();
    else if (const std::optional<double> irr = number(returns, u"irr"))
        lbo.irr = GuardedFigure::value(*irr);
    // An unresolved IRR does not affect the multiple: with irr_resolved false and money_multiple
    // 2.1, the IRR is withheld and 2.1 is shown.
    if (notMeaningful)
        lbo.moneyMultiple = GuardedFigure::withheld();
    else if (const std::optional<double> multiple = number(returns, u"money_multiple"))
        lbo.moneyMultiple = GuardedFigure::value(*multiple);
    lbo.equityInvestment = number(returns, u"equity_investment");
    lbo.exitProceeds = number(returns, u"exit_proceeds");

    lbo.entry = readPoint(jsonMember(results, u"entry"));
    lbo.exit = readPoint(jsonMember(results, u"exit"));

    QList<Warning> warnings = readWarnings(artifact.find(u"warnings"));
    // The list inside the results is a fallback, read only when the root list yields nothing; the
    // two are not merged.
    if (warnings.isEmpty())
        warnings = readWarnings(jsonMember(results, u"warnings"));
    for (const Warning &warning : warnings) {
        // When returns are withheld, an equity wipeout gets a fixed sentence in place of the
        // server's message. An unresolved-IRR warning is dropped once the IRR is withheld, because
        // the panel's notice already covers it.
        if (warning.type == QStringLiteral("equity_wipeout") && notMeaningful)
            lbo.warnings.append(QStringLiteral("Sponsor equity is fully wiped out at exit."));
        else if (warning.type == QStringLiteral("irr_unresolved") && (notMeaningful || unresolved))
            continue;
        else
            lbo.warnings.append(warning.message);
    }

    const JSONValue *transaction = jsonMember(&artifact, u"transaction_assumptions");
    lbo.entryEbitdaBasis = entryEbitdaBasisText(jsonTextMember(transaction, u"entry_ebitda_source"));
    const JSONValue *supplied = jsonMember(transaction, u"exit_multiple_supplied");
    // As with irr_resolved, only an explicit false counts, so silence about the exit multiple adds
    // no note.
    lbo.exitMultipleCarried = supplied && supplied->isBool() && !supplied->toBool();
    lbo.entryDebtAssumed = jsonIsTrue(jsonMember(transaction, u"entry_debt_assumed"));
    lbo.holdingPeriodYears = readWholeNumber(transaction, u"holding_period_years");

    lbo.sources = readLines(jsonMember(results, u"sources"));
    lbo.uses = readLines(jsonMember(results, u"uses"));
    if (const JSONValue *stack = artifact.find(u"debt_stack"); stack && stack->isArray()) {
        const JSONValue::Array &elements = stack->toArray();
        // The source index is passed on, so a skipped tranche does not shift the fallback ids of
        // later ones.
        for (qsizetype i = 0; i < elements.size(); ++i)
            if (std::optional<LBOResult::Tranche> tranche = readTranche(elements[i], int(i)))
                lbo.tranches.append(std::move(*tranche));
    }
    // The member order here fixes the column order of the panel's projection table.
    lbo.projection = readYearTable(jsonMember(results, u"operating_projection"),
                                   {QStringLiteral("revenue"), QStringLiteral("ebitda"), QStringLiteral("unlevered_fcf")});
    lbo.debtSchedule = readYearTable(jsonMember(results, u"debt_schedule"),
                                     {QStringLiteral("total_debt_begin"), QStringLiteral("total_debt_end"),
                                      QStringLiteral("total_cash_interest")});
    return lbo;
}

} // namespace mvk::ValuationParsing
