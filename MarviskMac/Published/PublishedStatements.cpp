/*
 * Reads a response tree into statements ready to show, and a refused response into a code and a
 * reason. parsePublishedStatements checks the snapshot id, then passes each matching statement to
 * parsePublishedStatement, which first settles the list of periods and then fills each template
 * row against that list. What does not fit is skipped at the smallest level that works: a cell, a
 * row, a period or a statement. The kind order and the row tables are shared constants, so the
 * output order never depends on the member order of the response. Nothing else is shared between
 * calls.
 */
#include "MarviskMac/Published/PublishedStatements.h"

#include "MarviskKit/Coding/JSONDate.h"
#include "MarviskKit/Coding/JSONMembers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mvk {

namespace {

// Accepts null, so a member that was not found can be passed straight in.
bool isNonEmptyObject(const JSONValue *value)
{
    return value && value->isObject() && value->size() > 0;
}

struct KeptPeriod
{
    qsizetype position;
    StatementPeriod period;
};

// The first metadata entry of the key: by its label, else by its period.
const JSONValue *metadataEntry(const JSONValue::Array &metadata, const QString &key)
{
    // Two full passes, so a label match anywhere in the list beats a period match that stands
    // earlier. For the key FY2023, a second entry labelled FY2023 wins over a first entry that has
    // only its period equal to FY2023. The result points into the caller's array and lives no
    // longer than it.
    for (const JSONValue &entry : metadata) {
        if (!isNonEmptyObject(&entry))
            continue;
        const std::optional<QString> label = jsonTextMember(&entry, u"label");
        if (label && label->trimmed() == key)
            return &entry;
    }
    for (const JSONValue &entry : metadata) {
        if (!isNonEmptyObject(&entry))
            continue;
        const std::optional<QString> period = trimmedText(jsonTextMember(&entry, u"period"));
        if (period && *period == key)
            return &entry;
    }
    return nullptr;
}

} // namespace

// This order is also the order in which statements are read and stored, so changing it here
// reorders the parsed result.
const QList<StatementKind> &allStatementKinds()
{
    static const QList<StatementKind> kinds{StatementKind::income, StatementKind::balanceSheet,
                                            StatementKind::cashFlow};
    return kinds;
}

// These texts are also the member names looked up under financial_data, so a changed text means
// that statement is no longer found.
QString statementKindRawValue(StatementKind kind)
{
    switch (kind) {
    case StatementKind::income:
        return QStringLiteral("income_statement");
    case StatementKind::balanceSheet:
        return QStringLiteral("balance_sheet");
    case StatementKind::cashFlow:
        break;
    }
    return QStringLiteral("cash_flow_statement");
}

// Searches through statementKindRawValue rather than a second table, so the two directions cannot
// drift apart. An unknown text gives none.
std::optional<StatementKind> statementKindFromRawValue(const QString &raw)
{
    for (StatementKind kind : allStatementKinds())
        if (statementKindRawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QString statementKindTitle(StatementKind kind)
{
    switch (kind) {
    case StatementKind::income:
        return QStringLiteral("Income statement");
    case StatementKind::balanceSheet:
        return QStringLiteral("Balance sheet");
    case StatementKind::cashFlow:
        break;
    }
    return QStringLiteral("Cash flow");
}

// A key serves three lookups: the figures in the statement's data, its derived flags and the list
// of unsupported fields. It must therefore match the response's spelling exactly. Keys are unique
// within one kind only, as net_income stands in both the income and the cash flow table. The
// tables are static, so the returned reference stays valid after the call.
const QList<std::pair<QString, QString>> &rowTemplates(StatementKind kind)
{
    using Rows = QList<std::pair<QString, QString>>;
    static const Rows income{
        {"revenue", "Revenue"},
        {"cost_of_revenue", "Cost of revenue"},
        {"gross_profit", "Gross profit"},
        {"operating_expenses", "Operating expenses"},
        {"operating_income", "Operating income (EBIT)"},
        {"ebitda", "EBITDA"},
        {"interest_expense", "Interest expense"},
        {"income_before_taxes", "Income before taxes"},
        {"tax_expense", "Tax expense"},
        {"net_income", "Net income"},
        {"discontinued_operations", "Discontinued operations"},
    };
    static const Rows balanceSheet{
        {"cash_and_equivalents", "Cash and equivalents"},
        {"accounts_receivable", "Accounts receivable"},
        {"inventory", "Inventory"},
        {"current_assets", "Current assets"},
        {"property_plant_equipment", "Property, plant and equipment"},
        {"total_assets", "Total assets"},
        {"accounts_payable", "Accounts payable"},
        {"short_term_debt", "Short-term debt"},
        {"current_liabilities", "Current liabilities"},
        {"long_term_debt", "Long-term debt"},
        {"total_liabilities", "Total liabilities"},
        {"total_equity", "Total equity"},
    };
    static const Rows cashFlow{
        {"net_income", "Net income"},
        {"depreciation_amortization", "Depreciation and amortization"},
        {"operating_cash_flow", "Operating cash flow"},
        {"capital_expenditures", "Capital expenditures"},
        {"investing_cash_flow", "Investing cash flow"},
        {"debt_proceeds", "Debt proceeds"},
        {"debt_payments", "Debt payments"},
        {"financing_cash_flow", "Financing cash flow"},
        {"net_change_cash", "Net change in cash"},
        {"free_cash_flow", "Free cash flow"},
    };
    switch (kind) {
    case StatementKind::income:
        return income;
    case StatementKind::balanceSheet:
        return balanceSheet;
    case StatementKind::cashFlow:
        break;
    }
    return cashFlow;
}

std::optional<int> periodYear(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!text.at(i).isNumber()) {
            ++i;
            continue;
        }
        // Takes the whole run of number characters before testing its length, so four digits
        // inside a longer run are never picked out: 20231231 is one run of eight and is passed
        // over. In 12/31/2021 the runs 12 and 31 are too short, and 2021 is returned.
        const qsizetype start = i;
        while (i < n && text.at(i).isNumber())
            ++i;
        const QStringView run = QStringView(text).mid(start, i - start);
        if (run.size() != 4)
            continue;
        int year = 0;
        bool decimal = true;
        for (QChar c : run) {
            // isNumber also accepts characters that are not decimal digits, such as fractions, for
            // which digitValue is negative. Such a run is dropped and the search goes on with the
            // next one.
            const int digit = c.digitValue();
            if (digit < 0) {
                decimal = false;
                break;
            }
            year = year * 10 + digit;
        }
        if (decimal && year >= 1900 && year <= 2100)
            return year;
    }
    return std::nullopt;
}

QString normalizedCurrency(const std::optional<QString> &text)
{
    if (text) {
        const QString code = text->trimmed().toUpper();
        const bool letters = code.size() == 3
            && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isLetter(); });
        // These have the shape of a currency code but are refused, so "mil" ends as USD while "
        // eur " gives EUR.
        static const QStringList kUnits{QStringLiteral("ACT"), QStringLiteral("MIL"), QStringLiteral("THO"),
                                        QStringLiteral("BIL")};
        if (letters && !kUnits.contains(code))
            return code;
    }
    return QStringLiteral("USD");
}

const PublishedStatement *statementOfKind(const PublishedStatements &statements, StatementKind kind)
{
    for (const PublishedStatement &statement : statements.statements)
        if (statement.kind == kind)
            return &statement;
    return nullptr;
}

// Gives none only when data is no object, is empty, or lists no usable period key. When keys exist
// but no period qualifies, the result is a statement without periods or rows whose excludedPeriods
// equals the number of keys. periodConfidence may be null or of another type; no confidence is
// then read from it.
std::optional<PublishedStatement> parsePublishedStatement(StatementKind kind, const JSONValue &data,
                                                          const JSONValue *periodConfidence)
{
    if (!isNonEmptyObject(&data))
        return std::nullopt;
    const JSONValue *periods = jsonMember(&data, u"periods");
    if (!periods || !periods->isArray())
        return std::nullopt;
    QStringList keys;
    for (const JSONValue &element : periods->toArray())
        if (element.isString())
            if (QString key = element.toString().trimmed(); !key.isEmpty())
                keys.append(key);
    if (keys.isEmpty())
        return std::nullopt;

    // Gives the reference below an array to bind to when the metadata is missing or no array. No
    // key finds an entry in it, so each listed period is then excluded.
    static const JSONValue::Array kNoMetadata;
    const JSONValue *metadataValue = jsonMember(&data, u"period_metadata");
    const JSONValue::Array &metadata = metadataValue && metadataValue->isArray() ? metadataValue->toArray()
                                                                                 : kNoMetadata;
    const JSONValue *confidences = periodConfidence && periodConfidence->isObject() ? periodConfidence : nullptr;

    QList<KeptPeriod> kept;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        const JSONValue *entry = metadataEntry(metadata, key);
        if (!entry)
            continue;
        // A period must state its basis to be shown: no metadata entry, no basis or another basis
        // all leave it out. Letter case does not matter.
        const std::optional<QString> basis = jsonTextMember(entry, u"basis");
        if (!basis || basis->toLower() != QLatin1String("actual"))
            continue;
        StatementPeriod period;
        period.label = key;
        period.period = trimmedText(jsonTextMember(entry, u"period")).value_or(key);
        // The label is tried before the period name, here and for flags and figures below, because
        // the response may be keyed by either.
        period.confidence = jsonFiniteNumber(jsonMember(confidences, period.label));
        if (!period.confidence)
            period.confidence = jsonFiniteNumber(jsonMember(confidences, period.period));
        kept.append({i, std::move(period)});
    }
    // The label's year decides, then the period's; without either the period sorts last. FY2023,
    // LTM, FY2021 becomes FY2021, FY2023, LTM. The sort must be stable so that periods of one
    // year, such as Q1 2022 and Q2 2022, keep their listed order.
    const auto yearKey = [](const StatementPeriod &p) {
        return periodYear(p.label).value_or(periodYear(p.period).value_or(std::numeric_limits<int>::max()));
    };
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const KeptPeriod &a, const KeptPeriod &b) { return yearKey(a.period) < yearKey(b.period); });

    PublishedStatement statement;
    statement.kind = kind;
    for (const KeptPeriod &k : kept)
        statement.periods.append(k.period);
    // Counted against the usable keys, so blank or non-text elements of the list do not add to it.
    statement.excludedPeriods = keys.size() - kept.size();

    QStringList unsupported;
    if (const JSONValue *fields = jsonMember(&data, u"unsupported_fields"); fields && fields->isArray())
        for (const JSONValue &element : fields->toArray())
            if (element.isString())
                unsupported.append(element.toString());
    const JSONValue *derivedFlags = jsonMember(&data, u"derived_flags");

    for (const auto &[key, label] : rowTemplates(kind)) {
        const JSONValue *figures = jsonMember(&data, key);
        if (!figures || !figures->isObject())
            continue;
        const JSONValue *flags = derivedFlags && derivedFlags->isObject() ? jsonMember(derivedFlags, key) : nullptr;
        const bool hasFlags = isNonEmptyObject(flags);
        // An unsupported field is dropped unless it has derived flags; with them the row stays and
        // the flags decide cell by cell.
        if (unsupported.contains(key) && !hasFlags)
            continue;
        StatementRow row{key, label, {}};
        bool anyValue = false;
        for (const StatementPeriod &period : statement.periods) {
            std::optional<double> value;
            // A cell flagged as derived stays empty even if the response holds a figure for it.
            // With 10 for FY2022, 12 for FY2023 and a flag on FY2023, the row holds 10 and an
            // empty value.
            const bool derived =
                hasFlags && (jsonIsTrue(jsonMember(flags, period.label)) || jsonIsTrue(jsonMember(flags, period.period)));
            if (!derived) {
                value = jsonFiniteNumber(jsonMember(figures, period.label));
                if (!value)
                    value = jsonFiniteNumber(jsonMember(figures, period.period));
            }
            anyValue = anyValue || value.has_value();
            // Appended for empty cells too, since a value belongs to its period by position alone.
            row.values.append(value);
        }
        if (anyValue)
            statement.rows.append(std::move(row));
    }
    statement.currency = normalizedCurrency(jsonTextMember(&data, u"currency"));
    return statement;
}

// The snapshot id is the one thing a result cannot do without. With an id but no usable statement,
// the result is still returned, with an empty list.
std::optional<PublishedStatements> parsePublishedStatements(const JSONValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JSONValue *metadata = jsonObjectMember(&value, u"extraction_metadata");
    const std::optional<QString> snapshotId = trimmedText(jsonTextMember(metadata, u"financial_snapshot_id"));
    if (!snapshotId)
        return std::nullopt;
    PublishedStatements out;
    out.snapshotId = *snapshotId;
    const JSONValue *financialData = jsonObjectMember(&value, u"financial_data");
    for (StatementKind kind : allStatementKinds()) {
        const JSONValue *statement = jsonMember(financialData, statementKindRawValue(kind));
        if (!statement || !statement->isObject())
            continue;
        // A statement must name the same snapshot as the metadata, so figures of two snapshots
        // never appear side by side. One without an id is skipped as well.
        const std::optional<QString> statementSnapshot = trimmedText(jsonTextMember(statement, u"snapshot_id"));
        if (!statementSnapshot || *statementSnapshot != out.snapshotId)
            continue;
        const JSONValue *data = jsonMember(statement, u"data");
        if (!data)
            continue;
        if (std::optional<PublishedStatement> parsed =
                parsePublishedStatement(kind, *data, jsonMember(statement, u"period_confidence")))
            out.statements.append(std::move(*parsed));
    }
    out.publicationId = trimmedText(jsonTextMember(metadata, u"publication_id"));
    if (const std::optional<QString> generated = jsonTextMember(&value, u"generated_at"))
        out.snapshotDate = parseJSONDate(generated);
    return out;
}

std::optional<StatementsRefusal> parseStatementsRefusal(const QByteArray &body)
{
    // Declared outside the try block because the pointers taken below point into this tree.
    JSONValue root;
    try {
        root = JSONValue::parse(body);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    const JSONValue *detail = jsonObjectMember(&root, u"detail");
    if (!detail)
        return std::nullopt;
    StatementsRefusal refusal;
    const JSONValue *readiness = jsonObjectMember(detail, u"readiness");
    const JSONValue *display = jsonObjectMember(jsonObjectMember(readiness, u"capabilities"), u"financial_display");
    // The reason is searched from the most specific place to the most general: the
    // financial_display capability, then the first readiness reason that yields a message, then
    // the message of the detail itself. If none has one, the refusal is still returned with an
    // empty reason, so callers must check it.
    refusal.reason = trimmedText(jsonTextMember(display, u"reason"));
    if (!refusal.reason)
        if (const JSONValue *reasons = jsonMember(readiness, u"reasons"); reasons && reasons->isArray())
            for (const JSONValue &element : reasons->toArray())
                if (element.isObject())
                    if ((refusal.reason = trimmedText(jsonTextMember(&element, u"message"))))
                        break;
    if (!refusal.reason)
        refusal.reason = trimmedText(jsonTextMember(detail, u"message"));
    refusal.code = jsonTextMember(detail, u"code");
    return refusal;
}

} // namespace mvk
