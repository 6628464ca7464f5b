/*
 * Converts a memo into the plain values that the widgets draw. orderedSections filters and sorts
 * the sections; sectionBlocks then cuts one section's content at its table and chart markers,
 * sends the text between them to textBlocks, which finds the one-line visual markers, and sends
 * table data to tableBlock. Table cells become strings on parsing, and markdownTable later lays
 * them out as Markdown. Bad JSON never escapes as an exception: it ends as an unreadable table or
 * an untitled chart.
 */
#include "MarviskMac/Valuation/MemoText.h"

#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/Widgets/HumanizedLabel.h"
#include "MarviskMac/Widgets/LocaleDateText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>

namespace mvk::MemoText {

namespace {

// A known key's rank is its index, so "key_risks" is 5; an unknown key gets 8 and sorts after all
// known ones. The loop bound and the final return must both change with the length of the array.
int sectionRank(const QString &key)
{
    static const char *const order[] = {"executive_summary", "investment_thesis",  "company_overview",
                                        "market_analysis",   "financial_highlights", "key_risks",
                                        "valuation_summary", "recommendation"};
    for (int i = 0; i < 8; ++i)
        if (key == QLatin1String(order[i]))
            return i;
    return 8;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QStringView trimSpacesAndTabs(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.sliced(b, e - b);
}

// The shortest digits that read back as the same double, laid out without an exponent
// (1e15 is "1000000000000000", 1e-7 "0.0000001"); negative zero is "0".
QString plainDecimal(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    char buffer[400]; // the longest fixed form of a double is under 330 characters
    // to_chars writes no terminating zero, so the string's length has to come from the returned
    // end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Gives each JSON type a cell text: null is an empty cell, and a nested array or object is shown
// as its serialized JSON, so an odd cell does not make the table unreadable.
QString cellText(const JSONValue &value)
{
    switch (value.type()) {
    case JSONValue::Type::string:
        return value.toString();
    case JSONValue::Type::null:
        return {};
    case JSONValue::Type::boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JSONValue::Type::number:
        if (const std::optional<double> number = value.toDouble())
            return plainDecimal(*number);
        return QString::fromLatin1(value.numberText()); // beyond a double's range: as written
    case JSONValue::Type::array:
    case JSONValue::Type::object:
        break;
    }
    return QString::fromUtf8(value.serialize());
}

// The next occurrence of one marker at or after a position. A search is never repeated
// over text already searched: a result found earlier stays valid while it lies ahead, and
// "not found" stays so for every later position.
class MarkerFinder
{
public:
    MarkerFinder(QStringView text, QLatin1StringView marker) : m_text(text), m_marker(marker) {}

    qsizetype find(qsizetype from)
    {
        // The cached answer holds if the new position is not before the earlier search and the
        // hit, if there was one, is not behind it. After a search from 0 that found 40, find(10)
        // returns 40 at once, while find(41) has to search again. Dropping the reuse would make
        // text with many markers of one kind rescan its tail for the other kind at each step.
        if (m_searchedFrom >= 0 && from >= m_searchedFrom && (m_found < 0 || m_found >= from))
            return m_found;
        m_searchedFrom = from;
        m_found = m_text.indexOf(m_marker, from);
        return m_found;
    }
    qsizetype size() const { return m_marker.size(); }

private:
    QStringView m_text;
    QLatin1StringView m_marker;
    qsizetype m_searchedFrom = -1;
    qsizetype m_found = -1;
};

} // namespace

bool memoSectionPrecedes(const QString &a, const QString &b)
{
    const int ra = sectionRank(a);
    const int rb = sectionRank(b);
    // Equal ranks are either the same known key or two unknown keys; the latter fall back to
    // string order, which gives std::sort a consistent ordering and a stable display.
    if (ra != rb)
        return ra < rb;
    return a < b;
}

QList<OrderedSection> orderedSections(const InvestmentMemo &memo)
{
    QStringList keys;
    // Keys containing an upper-case letter are left out, so "keyRisks" gives no section while
    // "key_risks" does.
    for (auto it = memo.sections.cbegin(); it != memo.sections.cend(); ++it)
        if (std::none_of(it.key().cbegin(), it.key().cend(), [](QChar c) { return c.isUpper(); }))
            keys.append(it.key());
    std::sort(keys.begin(), keys.end(), memoSectionPrecedes);
    QList<OrderedSection> out;
    for (const QString &key : keys) {
        const InvestmentMemo::Section &section = memo.sections[key];
        // A section whose content trims to nothing is dropped here, which is why orderedSections
        // can return an empty list for a memo that does have keys.
        const std::optional<QString> content = trimmedText(section.content);
        if (!content)
            continue;
        out.append({key, trimmedText(section.title).value_or(humanizedLabel(key)), *content});
    }
    return out;
}

// Accepts a line only if the marker is all it holds apart from outer spaces and tabs. "
// [[visual:revenue_mix]]" gives "revenue_mix"; "See [[visual:revenue_mix]]", an empty id, or an id
// with digits or capitals gives nullopt, and textBlocks then keeps the line as ordinary text.
std::optional<QString> visualMarkerID(QStringView line)
{
    const QStringView t = trimSpacesAndTabs(line);
    const QLatin1StringView open("[[visual:");
    const QLatin1StringView close("]]");
    if (!t.startsWith(open) || !t.endsWith(close) || t.size() < open.size() + close.size())
        return std::nullopt;
    const QStringView id = t.sliced(open.size(), t.size() - open.size() - close.size());
    if (id.isEmpty())
        return std::nullopt;
    for (QChar c : id)
        if (!(c == u'_' || (c >= u'a' && c <= u'z')))
            return std::nullopt;
    return id.toString();
}

QList<Block> textBlocks(QStringView text)
{
    QList<Block> blocks;
    QStringList pending;
    // Joins the collected lines into one Markdown block. It has to run before a chart is appended,
    // or the text above the chart would land below it; blank stretches add no block.
    const auto flush = [&] {
        const QString joined = pending.join(QLatin1Char('\n')).trimmed();
        if (!joined.isEmpty())
            blocks.append(Block::markdown(joined));
        pending.clear();
    };
    const auto takeLine = [&](QStringView line) {
        if (const std::optional<QString> id = visualMarkerID(line)) {
            flush();
            blocks.append(Block::chart(*id));
        } else {
            pending.append(line.toString());
        }
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        takeLine(text.sliced(start, i - start));
        // A CR LF pair counts as one break. Taken as two, it would put an empty line between all
        // lines and so split Markdown paragraphs and tables.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The text after the last break has no break to trigger it, so it is taken here; an empty
    // remainder is trimmed away by flush.
    takeLine(text.sliced(start));
    flush();
    return blocks;
}

Block tableBlock(QStringView data)
{
    JSONValue root;
    try {
        root = JSONValue::parse(data.toUtf8());
    } catch (...) {
        return Block::unreadableTable();
    }
    if (!root.isObject())
        return Block::unreadableTable();
    Table table;
    if (const JSONValue *headers = root.find(u"headers"); headers && headers->isArray())
        for (const JSONValue &cell : headers->toArray())
            table.headers.append(cellText(cell));
    if (const JSONValue *rows = root.find(u"rows"); rows && rows->isArray()) {
        for (const JSONValue &row : rows->toArray()) {
            // One row that is not an array rejects the whole table instead of showing it with that
            // row left out.
            if (!row.isArray())
                return Block::unreadableTable();
            QStringList cells;
            for (const JSONValue &cell : row.toArray())
                cells.append(cellText(cell));
            table.rows.append(std::move(cells));
        }
    }
    // Either headers or rows alone are enough for a table; a title without both is unreadable. A
    // missing or non-array member simply counts as empty.
    if (table.headers.isEmpty() && table.rows.isEmpty())
        return Block::unreadableTable();
    if (const JSONValue *title = root.find(u"title"); title && title->isString())
        table.title = trimmedText(title->toString());
    return Block::table(std::move(table));
}

QList<Block> sectionBlocks(const QString &content)
{
    const QStringView text(content);
    MarkerFinder tableOpen(text, QLatin1StringView("[TABLE_DATA]"));
    MarkerFinder tableClose(text, QLatin1StringView("[/TABLE_DATA]"));
    MarkerFinder chartOpen(text, QLatin1StringView("[CHART_DATA]"));
    MarkerFinder chartClose(text, QLatin1StringView("[/CHART_DATA]"));

    QList<Block> blocks;
    qsizetype rest = 0;
    // Each round emits the text before the nearest complete marker pair, then the pair's block,
    // and moves rest past the closing marker. For a table opening at 6 and closing at 34, the data
    // starts at 6 + 12 = 18 and is 16 long, and rest becomes 34 + 13 = 47.
    for (;;) {
        // Each kind: its first opening marker in the rest and the first closing one after it.
        const auto pair = [rest](MarkerFinder &open, MarkerFinder &close) -> std::pair<qsizetype, qsizetype> {
            // rest is captured by value, so this lambda has to be made anew in each round to see
            // the current position.
            const qsizetype o = open.find(rest);
            if (o < 0)
                return {-1, -1};
            const qsizetype c = close.find(o + open.size());
            // An opening marker with no closing one after it does not count as a pair, and its
            // text stays in the Markdown.
            return c < 0 ? std::pair<qsizetype, qsizetype>{-1, -1} : std::pair<qsizetype, qsizetype>{o, c};
        };
        const auto [to, tc] = pair(tableOpen, tableClose);
        const auto [co, cc] = pair(chartOpen, chartClose);
        // The pair that opens first wins. Chart markers inside a table's data are therefore part
        // of that data, and are skipped with it when rest moves on.
        const bool table = to >= 0 && (co < 0 || to <= co);
        const bool chart = !table && co >= 0;
        if (!table && !chart) {
            blocks.append(textBlocks(text.sliced(rest)));
            return blocks;
        }
        const qsizetype open = table ? to : co;
        const qsizetype close = table ? tc : cc;
        const qsizetype openSize = table ? tableOpen.size() : chartOpen.size();
        const qsizetype closeSize = table ? tableClose.size() : chartClose.size();
        blocks.append(textBlocks(text.sliced(rest, open - rest)));
        const QStringView data = text.sliced(open + openSize, close - open - openSize);
        if (table) {
            blocks.append(tableBlock(data));
        } else {
            // Only the title is read from the chart data. If the JSON does not parse, the title
            // stays empty and the placeholder is still added, so the reader sees that a chart
            // belongs here.
            std::optional<QString> title;
            try {
                const JSONValue chartData = JSONValue::parse(data.toUtf8());
                if (const JSONValue *t = chartData.isObject() ? chartData.find(u"title") : nullptr; t && t->isString())
                    title = trimmedText(t->toString());
            } catch (...) {
            }
            blocks.append(Block::embeddedChart(title));
        }
        rest = close + closeSize;
    }
}

QString markdownTable(const QStringList &headers, const QList<QStringList> &rows)
{
    // The widest line sets the column count and shorter ones are padded. Headers ["A"] with the
    // row ["1", "2"] give two columns: "| A |   |", "| --- | --- |" and "| 1 | 2 |".
    qsizetype columns = headers.size();
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    if (columns < 1)
        return {};
    const auto line = [columns](const QStringList &cells) {
        QStringList out;
        for (qsizetype i = 0; i < columns; ++i) {
            QString cell = i < cells.size() ? cells[i] : QString();
            // A Markdown table row must stay on one line, so breaks become spaces. The pair is
            // replaced first, since replacing the line feed alone would leave the carriage return
            // behind; a bare "|" would start a new cell and is escaped.
            cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
            cell.replace(QLatin1Char('|'), QStringLiteral("\\|"));
            cell = trimSpacesAndTabs(cell).toString();
            out.append(cell.isEmpty() ? QStringLiteral(" ") : cell);
        }
        return QStringLiteral("| ") + out.join(QStringLiteral(" | ")) + QStringLiteral(" |");
    };
    QStringList lines{line(headers)};
    QStringList separators;
    for (qsizetype i = 0; i < columns; ++i)
        separators.append(QStringLiteral(" --- "));
    lines.append(QLatin1Char('|') + separators.join(QLatin1Char('|')) + QLatin1Char('|'));
    for (const QStringList &row : rows)
        lines.append(line(row));
    return lines.join(QLatin1Char('\n'));
}

QString chartPlaceholder(const std::optional<QString> &title)
{
    if (title)
        return QStringLiteral("Chart: ") + *title + QStringLiteral(". Shown in the web app.");
    return QStringLiteral("Chart. Shown in the web app.");
}

QString visualPlaceholder(const QString &id, const InvestmentMemo &memo)
{
    std::optional<QString> name;
    for (const InvestmentMemo::Visual &visual : memo.visuals) {
        if (visual.id == id) {
            name = trimmedText(visual.title);
            // The first visual with this id decides, even if its title is blank; the name then
            // comes from the id itself.
            break;
        }
    }
    return QStringLiteral("Chart: ") + name.value_or(humanizedLabel(id)) + QStringLiteral(". Shown in the web app.");
}

QString memoHeaderLine(const InvestmentMemo &memo)
{
    QStringList parts;
    if (memo.version)
        parts.append(QStringLiteral("Version ") + QString::number(*memo.version));
    // The completion date is preferred and the creation date stands in for it; with neither, the
    // part is left out, as are a missing version and a word count of zero or less.
    if (const std::optional<QDateTime> &date = memo.completedAt ? memo.completedAt : memo.createdAt)
        parts.append(abbreviatedDate(*date, false));
    if (memo.wordCount && *memo.wordCount > 0)
        parts.append(QLocale().toString(*memo.wordCount) + QStringLiteral(" words"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace mvk::MemoText
