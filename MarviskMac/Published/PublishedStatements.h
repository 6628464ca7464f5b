#pragma once
// A deal's published financial snapshot as shown: up to three statements of the periods
// the snapshot marks as actual, with fixed rows under fixed labels, and the reader that
// builds it from the response's "data" tree. The reader never fails: what it cannot
// verify is dropped, a snapshot it cannot use at all gives none. Pure; any thread.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Coding/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace mvk {

enum class StatementKind { income, balanceSheet, cashFlow };

// income, balance sheet, cash flow.
const QList<StatementKind> &allStatementKinds();
// "income_statement", "balance_sheet", "cash_flow_statement".
QString statementKindRawValue(StatementKind kind);
// Exact match only.
std::optional<StatementKind> statementKindFromRawValue(const QString &raw);
// "Income statement", "Balance sheet", "Cash flow".
QString statementKindTitle(StatementKind kind);

struct StatementPeriod
{
    QString label;  // as listed in the statement's periods (trimmed); its identity
    QString period; // its metadata entry's period, else the label
    std::optional<double> confidence;
    bool operator==(const StatementPeriod &) const = default;
};

struct StatementRow
{
    QString key;   // e.g. "revenue"; its identity
    QString label; // from the kind's row table
    QList<std::optional<double>> values; // one per period of the statement
    bool operator==(const StatementRow &) const = default;
};

struct PublishedStatement
{
    StatementKind kind = StatementKind::income;
    QList<StatementPeriod> periods; // oldest year first
    qint64 excludedPeriods = 0;     // listed but not shown
    QList<StatementRow> rows;       // the kind's row order; only rows with a figure
    QString currency = QStringLiteral("USD");
    bool operator==(const PublishedStatement &) const = default;
};

struct PublishedStatements
{
    QString snapshotId;
    std::optional<QString> publicationId;
    std::optional<QDateTime> snapshotDate;
    QList<PublishedStatement> statements; // at most one per kind, in kind order
    bool operator==(const PublishedStatements &) const = default;
};

// The decoded response body: "data" is required (a missing member fails the load), a
// null one stays null.
struct StatementsEnvelope
{
    JSONValue data;
    static auto codingFields() { return std::make_tuple(field("data", &StatementsEnvelope::data)); }
};

// The fixed rows of a kind: (key, label), in order.
const QList<std::pair<QString, QString>> &rowTemplates(StatementKind kind);

std::optional<PublishedStatements> parsePublishedStatements(const JSONValue &value);
std::optional<PublishedStatement> parsePublishedStatement(StatementKind kind, const JSONValue &data,
                                                          const JSONValue *periodConfidence);
// The first four-digit number run within 1900-2100: FY2023, Q4 2022, 12/31/2021.
std::optional<int> periodYear(const QString &text);
// A three-letter upper-case code; "USD" when the text gives none.
QString normalizedCurrency(const std::optional<QString> &text);
const PublishedStatement *statementOfKind(const PublishedStatements &statements, StatementKind kind);

struct StatementsRefusal
{
    std::optional<QString> code;
    std::optional<QString> reason;
    bool operator==(const StatementsRefusal &) const = default;
};
// The refusal of a 409 body; none when it is no JSON or its "detail" is no object.
std::optional<StatementsRefusal> parseStatementsRefusal(const QByteArray &body);

} // namespace mvk
