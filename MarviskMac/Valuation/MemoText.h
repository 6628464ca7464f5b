#pragma once
// What the memo panel draws of a memo: its sections in reading order, each section's text
// split into Markdown, chart and table blocks, tables as Markdown, the chart placeholder
// sentences and the header line. Pure functions.
#include "MarviskMac/Valuation/InvestmentMemo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace mvk::MemoText {

struct OrderedSection
{
    QString id;      // the key in the memo's sections
    QString title;
    QString content; // trimmed, never empty
    bool operator==(const OrderedSection &) const = default;
};

struct Table
{
    std::optional<QString> title;
    QStringList headers;
    QList<QStringList> rows;
    bool operator==(const Table &) const = default;
};

struct Block
{
    struct Markdown
    {
        QString text;
        bool operator==(const Markdown &) const = default;
    };
    struct Chart
    {
        QString id;
        bool operator==(const Chart &) const = default;
    };
    struct EmbeddedChart
    {
        std::optional<QString> title;
        bool operator==(const EmbeddedChart &) const = default;
    };
    struct UnreadableTable
    {
        bool operator==(const UnreadableTable &) const = default;
    };
    std::variant<Markdown, Chart, Table, EmbeddedChart, UnreadableTable> value;

    static Block markdown(QString text) { return {Markdown{std::move(text)}}; }
    static Block chart(QString id) { return {Chart{std::move(id)}}; }
    static Block table(Table t) { return {std::move(t)}; }
    static Block embeddedChart(std::optional<QString> title) { return {EmbeddedChart{std::move(title)}}; }
    static Block unreadableTable() { return {UnreadableTable{}}; }
    bool operator==(const Block &) const = default;
};

QList<OrderedSection> orderedSections(const InvestmentMemo &memo);
bool memoSectionPrecedes(const QString &a, const QString &b);
// One pass over the content: each marker is searched for at most once past the point
// already searched, so the work is linear in the content's length.
QList<Block> sectionBlocks(const QString &content);
QString markdownTable(const QStringList &headers, const QList<QStringList> &rows);
QString chartPlaceholder(const std::optional<QString> &title);
QString visualPlaceholder(const QString &id, const InvestmentMemo &memo);
// "Version 3 · Jan 5, 2025 · 1,234 words" in the user's locale; possibly empty.
QString memoHeaderLine(const InvestmentMemo &memo);

// The steps, exposed for their tests.
std::optional<QString> visualMarkerID(QStringView line);
QList<Block> textBlocks(QStringView text);
Block tableBlock(QStringView data);

} // namespace mvk::MemoText
