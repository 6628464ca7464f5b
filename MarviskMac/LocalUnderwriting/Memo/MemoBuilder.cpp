/*
 * Checks an adopted decision against the room, runs the forecast, and writes the investment memo
 * from fixed text patterns. buildInvestmentMemo validates first, then formats each figure into one
 * table of named values, and fill() puts these into the patterns of the sections. Text that
 * combines several figures, such as the leverage sentence, is finished before it enters the table,
 * because fill() does not look at inserted values again. A failed check throws, so no partial memo
 * is returned.
 */
#include "MarviskMac/LocalUnderwriting/Memo/MemoBuilder.h"

#include "MarviskMac/LocalUnderwriting/Case/PEQoEFinding.h"

#include <QHash>

#include <cmath>

namespace mvk {

namespace {

const QString kSeparator = QStringLiteral("   ·   ");

// Replaces each "{name}" of `pattern` by its value in one pass, so braces inside the
// values (deal names, rationales) are never read as placeholders.
QString fill(QStringView pattern, const QHash<QString, QString> &values)
{
    QString out;
    out.reserve(pattern.size() * 2);
    qsizetype i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == QLatin1Char('{')) {
            // Without a closing brace this is -1, the test below fails, and the opening brace is
            // copied as ordinary text.
            const qsizetype close = pattern.indexOf(QLatin1Char('}'), i);
            if (close > i) {
                const auto found = values.constFind(pattern.mid(i + 1, close - i - 1).toString());
                // An unknown name is not dropped: its brace is copied and the scan moves on by one
                // character. In "{a {year}" the name "a {year" is not found, but the inner
                // "{year}" is still replaced. A misspelled placeholder therefore shows up in the
                // memo as written.
                if (found != values.constEnd()) {
                    out += *found;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += pattern[i];
        ++i;
    }
    return out;
}

QString rowLine(const PELedgerRow &row)
{
    return QStringLiteral("ledger.csv row ") + QString::number(row.physicalRow) + kSeparator + QStringLiteral("FY") +
           QString::number(row.year) + kSeparator + formatUSD(row.amount) + kSeparator + row.description;
}

// Joins without a trailing line break. An empty list gives an empty string, which is why the
// appendix supplies "None." when there are no other rows.
QString rowLines(const QList<PELedgerRow> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const auto &row : rows)
        lines.append(rowLine(row));
    return lines.join(QLatin1Char('\n'));
}

bool finite(double value)
{
    return std::isfinite(value);
}

// Every figure the memo prints must be a number, and the years exactly the five after
// the room's period.
bool isComplete(const PEForecast &forecast, qint64 period)
{
    if (forecast.years.size() != 5)
        return false;
    for (qsizetype i = 0; i < forecast.years.size(); ++i) {
        const PEForecastYear &year = forecast.years.at(i);
        // For period 2025 the entries must be 2026 to 2030 in that order, since i starts at 0. A
        // year's leverage is not tested, because it may be absent and leverageSentence has wording
        // for that case.
        if (year.year != period + i + 1 || !finite(year.revenue) || !finite(year.ebitda) || !finite(year.cash))
            return false;
    }
    for (double value : {forecast.impliedEV, forecast.lenderEBITDA, forecast.minimumCash, forecast.exitEquity,
                         forecast.moic, forecast.irr, forecast.equity}) {
        if (!finite(value))
            return false;
    }
    return true;
}

// Picks one of three texts: no breach in the hold, a breach year without a leverage ratio, or a
// breach year with one. The result is complete, with no placeholders left, and serves the cover as
// well as two sections.
QString leverageSentence(const PEForecast &forecast)
{
    const std::optional<PEForecastYear> breach = firstBreachYear(forecast);
    if (!breach)
        return QStringLiteral("The modeled leverage ratio stays within the illustrative 4.50× limit throughout the "
                              "five-year hold.");
    const QHash<QString, QString> values = {
        {QStringLiteral("year"), QString::number(breach->year)},
        {QStringLiteral("ebitda"), formatUSD(breach->ebitda)},
        {QStringLiteral("leverage"), formatRatio(breach->leverage)},
    };
    // A breach year may have no ratio at all. This text then leaves out {leverage}, so the entry
    // made for it above goes unused.
    if (!breach->leverage)
        return fill(u"FY{year} modeled EBITDA is {ebitda}; leverage and headroom are not meaningful in that year.",
                    values);
    return fill(u"FY{year} is the first year outside the illustrative 4.50× leverage limit. EBITDA is {ebitda} and "
                u"gross leverage is {leverage}.",
                values);
}

// Names in braces here and in the patterns below must match keys of the table in
// buildInvestmentMemo. {returns} and {leverage} stand for whole sentences with their own full
// stops, so the pattern adds none after them.
const char16_t kDecisionRequested[] =
    u"Decision requested: determine whether to carry {adopted} into price discussions. The local analyst elected to "
    u"{wording}. FY{period} reported EBITDA of {reported} and the claimed adjustment of {claimed} come from "
    u"earnings.csv row 2. The adopted bridge is {reported} + {accepted} = {adopted}. The original decision record "
    u"appears below.\n\n{returns} {leverage} Obtain the financing definitions and evidence of future consulting "
    u"costs before a binding investment decision.";

// {recurrence} is a full sentence from the finding, whereas {currentRows} is a list without a full
// stop, which the pattern supplies.
const char16_t kThesis[] =
    u"{recurrence} The tagged FY{period} entries total {currentTotal}, matching management’s claim. {currentRows}."
    u"\n\nThe historical judgment determines the earnings denominator used to price the acquisition. The forward case "
    u"separately budgets {expense} of consulting costs in each forecast year. This lets the committee test the "
    u"economic cost of continuing the service even when the historical adjustment is accepted.";

// The recommendation brings its own full stop inside the quotation marks, so none follows the
// closing one. The rationale is inserted exactly as stored, without trimming.
const char16_t kProvenance[] =
    u"The local decision was recorded by {actor} on {decidedAt}. Decision ID {decisionID}.\n\nAnalyst rationale, "
    u"verbatim\n“{rationale}”\n\nThe ledger-based recommendation was “{recommendation}” The recorded decision "
    u"governs this case. This local analyst adoption is not IC sign-off.";

// The 8.00× multiple, the opening cash, the debt and the $600,000 cap are plain text here, while
// the amounts in braces come from the forecast. If the forecast model changes one of these terms,
// this wording has to change with it.
const char16_t kEconomics[] =
    u"At an illustrative 8.00× multiple, adopted EBITDA indicates enterprise value of {impliedEV}. The assumed offer "
    u"equates to {entryMultiple} underwritten EBITDA. Funding the offer and $2,000,000 opening cash with $48,000,000 "
    u"of debt requires {equity} sponsor equity.\n\nThe financing sensitivity permits up to $600,000 of the historical "
    u"claim. That gives {lenderEBITDA} of modeled lender EBITDA, {entryLeverage} entry leverage and {headroom} "
    u"headroom. Under the selected operating case, minimum modeled cash is {minimumCash} and exit equity is "
    u"{exitEquity}.";

// Only {growth} and {expense} follow the inputs. The other figures restate the model in prose and
// have to be kept in step with runForecast by hand.
const char16_t kAssumptions[] =
    u"Starting revenue is $60,000,000. It changes by {growth} annually. Pre-consulting EBITDA is 20% of revenue. The "
    u"model deducts {expense} of consulting costs once each year.\n\nDebt stays at $48,000,000 until exit and bears "
    u"8% interest. Capex equals 3% of revenue. The cash-tax proxy is 25% of positive EBITDA after capex and interest; "
    u"the model has no separate depreciation schedule. Working capital absorbs 12% of incremental revenue. Cash "
    u"accumulates until the year-five sale at 8× EBITDA. Exit equity includes that cash, repays debt and is floored "
    u"at zero. There are no interim distributions, fees or new capital injections. These are scenario assumptions.";

const char16_t kScenario[] = u"{leverage} Returns assume the modeled financing stays in place.\n\n{yearLines}";

// This pattern and kUnresolved hold no placeholders, so they pass through fill() unchanged and
// read the same in each memo.
const char16_t kCreditBoundary[] =
    u"The verified sources cover earnings and consulting expenses; no lending or purchase agreement was provided. "
    u"Counsel and the financing team should confirm permitted EBITDA adjustments, testing dates, headroom, notice and "
    u"cure provisions, and any price or earn-out definition affected by the adjustment. A projected threshold "
    u"shortfall calls for that review before relying on financing availability.";

const char16_t kUnresolved[] =
    u"Obtain the consulting engagement letters, invoices and termination or replacement plans. Establish who will "
    u"perform the work after closing and at what cost.\n\nReconcile the revenue base, margin, cash conversion, debt "
    u"and closing cash to the financial statements. Validate the offer and exit multiple with market evidence. "
    u"Revisit funding needs if the operating case deteriorates or lenders apply a tighter EBITDA definition.";

// {consultingLines} lists the consulting rows of all years in the ledger, not just the current
// one, so the reader can also see the entries behind the recurrence finding.
const char16_t kAppendix[] =
    u"earnings.csv row 2   ·   {name}, FY{period}\nReported EBITDA {reported}. Management add-back {claimed}.\n\n"
    u"Consulting entries included in the reconciliation\n{consultingLines}\n\nOther rows in the supplied extract\n"
    u"{otherLines}\n\nThis memo was generated on {generatedAt} from the source snapshot and the analyst’s recorded "
    u"decision.";

} // namespace

// Gives two lines of text for one year: revenue and EBITDA, then cash, leverage and headroom. The
// memo puts a blank line between years to keep the pairs apart.
QString forecastYearLine(const PEForecastYear &year)
{
    return QStringLiteral("FY") + QString::number(year.year) + QStringLiteral("    ") + formatUSD(year.revenue) +
           QStringLiteral(" revenue") + kSeparator + formatUSD(year.ebitda) + QStringLiteral(" EBITDA\nCash ") +
           formatUSD(year.cash) + kSeparator + QStringLiteral("Leverage ") + formatRatio(year.leverage) + kSeparator +
           QStringLiteral("Headroom ") + formatRatio(year.headroom);
}

QString ledgerRowReferences(const QList<PELedgerRow> &rows)
{
    // In the memo this can happen only with a zero claim, since with no tagged rows the current
    // total is zero and any other claim has already failed the tie-out.
    if (rows.isEmpty())
        return QStringLiteral("no tagged current-year ledger rows");
    QStringList references;
    references.reserve(rows.size());
    for (const auto &row : rows)
        references.append(QStringLiteral("ledger.csv row ") + QString::number(row.physicalRow));
    return references.join(QStringLiteral("; "));
}

// The checks run from cheap to derived: decision text, ledger tie-out, decision amounts, then the
// forecast built on them. Formatting starts after all have passed, so the code below can rely on a
// decision that agrees with the room and on finite figures.
PEInvestmentMemo buildInvestmentMemo(const PEDataRoom &room, const PEQoEDecision &decision,
                                     const QDateTime &generatedAt, const PEForecastInputs &inputs)
{
    // Trimming serves this test alone, so text made of nothing but white space is refused. The
    // memo prints the stored text.
    if (trimmedText(decision.actor).isEmpty() || trimmedText(decision.rationale).isEmpty())
        throw PEMemoError(PEMemoError::Kind::incompleteDecision);

    // Throws RoomError rather than PEMemoError when the ledger does not match the claim, so
    // callers have to expect both types.
    const PEQoEFinding finding = makeQoEFinding(room);

    const Decimal &accepted = decision.accepted;
    // NaN is ruled out before the comparisons. The amount must lie between zero and the claim,
    // have no fraction of a cent, and explain the revised EBITDA exactly. With reported EBITDA of
    // 5,400,000 and a claim of 600,000, accepting 250,000 needs a revised figure of 5,650,000,
    // while 250,000.005 fails the rounding test.
    if (accepted.isNaN() || accepted < Decimal(0) || accepted > room.claimedAddBack ||
        accepted.rounded(2) != accepted || decision.revisedEBITDA != room.reportedEBITDA + accepted)
        throw PEMemoError(PEMemoError::Kind::invalidDecision);

    const PEForecast forecast = runForecast(room, decision, inputs);
    if (!isComplete(forecast, room.period))
        throw PEMemoError(PEMemoError::Kind::invalidForecast);

    QString wording;
    // Zero is tested first because a claim of zero would match both conditions; it is then worded
    // as a rejection.
    if (accepted == Decimal(0))
        wording = QStringLiteral("reject the claimed add-back");
    else if (accepted == room.claimedAddBack)
        wording = QStringLiteral("accept the claimed add-back in full");
    else
        wording = QStringLiteral("partially accept ") + formatUSD(accepted) + QStringLiteral(" of the claimed add-back");

    QList<PELedgerRow> currentConsulting;
    QList<PELedgerRow> consulting;
    QList<PELedgerRow> other;
    Decimal currentTotal;
    // Splits the ledger in file order. `consulting` takes tagged rows of every year for the
    // appendix, and `currentConsulting` is the part of it that belongs to the room's period. After
    // the tie-out, `currentTotal` is equal to the claim.
    for (const auto &row : room.ledger) {
        if (row.adjustmentCode == kManagementConsulting) {
            consulting.append(row);
            if (row.year == room.period) {
                currentConsulting.append(row);
                currentTotal += row.amount;
            }
        } else {
            other.append(row);
        }
    }

    // Made once and used both in the table and on the cover, so the two cannot disagree. `returns`
    // is shared in the same way.
    const QString leverage = leverageSentence(forecast);
    // The annualized return is a fraction and is scaled for display, so 0.125 is passed as 12.5.
    // growthPercent is already in percent and goes to the same formatter unscaled.
    const QString returns = QStringLiteral("At a ") + formatUSD(inputs.entryPrice) +
                            QStringLiteral(" offer, the model produces ") + formatRatio(forecast.moic) +
                            QStringLiteral(" invested capital, an annualized return of ") +
                            formatMemoPercent(forecast.irr * 100) + QStringLiteral(" over five years.");
    const QString adopted = formatUSD(decision.revisedEBITDA);

    QStringList yearLines;
    for (const auto &year : forecast.years)
        yearLines.append(forecastYearLine(year));

    // One table serves all the patterns, and a pattern ignores the names it does not use. Deal
    // name, actor and rationale are free text and may contain braces, which fill() prints as they
    // are.
    const QHash<QString, QString> values = {
        {QStringLiteral("adopted"), adopted},
        {QStringLiteral("accepted"), formatUSD(accepted)},
        {QStringLiteral("wording"), wording},
        {QStringLiteral("period"), QString::number(room.period)},
        {QStringLiteral("reported"), formatUSD(room.reportedEBITDA)},
        {QStringLiteral("claimed"), formatUSD(room.claimedAddBack)},
        {QStringLiteral("returns"), returns},
        {QStringLiteral("leverage"), leverage},
        {QStringLiteral("recurrence"), finding.recurrenceRationale},
        {QStringLiteral("recommendation"), finding.recommendationRationale},
        {QStringLiteral("currentTotal"), formatUSD(currentTotal)},
        {QStringLiteral("currentRows"), ledgerRowReferences(currentConsulting)},
        {QStringLiteral("expense"), formatUSD(inputs.annualExpense)},
        {QStringLiteral("actor"), decision.actor},
        {QStringLiteral("rationale"), decision.rationale},
        {QStringLiteral("decidedAt"), memoDateText(decision.decidedAt.toDateTime())},
        {QStringLiteral("decisionID"), memoIDText(decision.id)},
        {QStringLiteral("impliedEV"), formatUSD(forecast.impliedEV)},
        {QStringLiteral("equity"), formatUSD(forecast.equity)},
        {QStringLiteral("lenderEBITDA"), formatUSD(forecast.lenderEBITDA)},
        {QStringLiteral("minimumCash"), formatUSD(forecast.minimumCash)},
        {QStringLiteral("exitEquity"), formatUSD(forecast.exitEquity)},
        {QStringLiteral("entryMultiple"), formatRatio(forecast.entryMultiple)},
        {QStringLiteral("entryLeverage"), formatRatio(forecast.entryLeverage)},
        {QStringLiteral("headroom"), formatRatio(forecast.headroom)},
        {QStringLiteral("growth"), formatMemoPercent(inputs.growthPercent)},
        {QStringLiteral("yearLines"), yearLines.join(QStringLiteral("\n\n"))},
        {QStringLiteral("name"), room.name},
        {QStringLiteral("consultingLines"), rowLines(consulting)},
        {QStringLiteral("otherLines"), other.isEmpty() ? QStringLiteral("None.") : rowLines(other)},
        {QStringLiteral("generatedAt"), memoDateText(generatedAt)},
    };

    // The caller supplies the generation time, so the clock is not read here. The decision's ID is
    // kept as a field too, which ties the memo to the record it was built from.
    PEInvestmentMemo memo;
    memo.title = QStringLiteral("Investment Committee Underwriting Memorandum — ") + room.name;
    memo.companyName = room.name;
    memo.generatedAt = generatedAt;
    memo.decisionID = decision.id;
    memo.coverSummary = QStringLiteral("Adopted EBITDA of ") + adopted + QStringLiteral(" implies an entry multiple of ") +
                        formatRatio(forecast.entryMultiple) + QStringLiteral(". ") + returns + QLatin1Char(' ') +
                        leverage;
    // The list order is the order of the sections in the memo. A new section needs its title and
    // pattern here, and a table entry for each new placeholder.
    memo.sections = {
        {QStringLiteral("Decision requested"), fill(kDecisionRequested, values)},
        {QStringLiteral("Underwriting thesis"), fill(kThesis, values)},
        {QStringLiteral("QoE decision and provenance"), fill(kProvenance, values)},
        {QStringLiteral("Transaction economics and returns"), fill(kEconomics, values)},
        {QStringLiteral("Modeled assumptions versus sourced facts"), fill(kAssumptions, values)},
        {QStringLiteral("Five-year scenario and consequences"), fill(kScenario, values)},
        {QStringLiteral("Credit and legal boundary"), fill(kCreditBoundary, values)},
        {QStringLiteral("Unresolved diligence"), fill(kUnresolved, values)},
        {QStringLiteral("Evidence appendix"), fill(kAppendix, values)},
    };
    return memo;
}

} // namespace mvk
