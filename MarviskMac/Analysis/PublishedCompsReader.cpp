/*
 * Turns a published-analysis document into an outcome by passing it down through nested readers.
 * readPublishedComps checks the publication id and the readiness block first, then hands each
 * valuation block to its set reader, which reads rows through the row readers, and these use the
 * field readers. The set readers collect their rows before the statistics, because one unsourced
 * row withholds every statistic of its set. The functions keep no state between calls; what they
 * share is constant.
 */
#include "MarviskMac/Analysis/PublishedCompsReader.h"

#include "MarviskKit/Coding/JSONDate.h"
#include "MarviskKit/Coding/JSONMembers.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <array>
#include <cmath>

namespace mvk {

namespace {

const QString kAnalystSource = QStringLiteral("Entered by an analyst");
const QString kNoPrecedentMultiple = QStringLiteral("the server publishes no precedent multiple for this set.");

// The document gives money in millions.
std::optional<double> money(const JSONValue *row, QStringView name)
{
    const std::optional<double> millions = jsonFiniteNumber(jsonMember(row, name));
    if (!millions)
        return std::nullopt;
    // A document value of 12.5 becomes 12,500,000. A finite input can still overflow here, as
    // 1e305 does, so the product is checked again.
    const double units = *millions * 1'000'000.0;
    if (!std::isfinite(units))
        return std::nullopt;
    return units;
}

// Drops only zero: an EBITDA of -3 million stays, while 0 reads as absent.
std::optional<double> nonZero(std::optional<double> value)
{
    return value && *value != 0 ? value : std::nullopt;
}

struct StatisticKey
{
    const char16_t *name;
    const char16_t *key;
    // Null for peer statistics, whose reader does not use it; set for precedents, where
    // readPrecedentSet looks the count up in the summary.
    const char16_t *countKey;
};

constexpr std::array<StatisticKey, 3> kPeerStatistics{{
    {u"EV/Revenue", u"evRevenue", nullptr},
    {u"EV/EBITDA", u"evEbitda", nullptr},
    {u"P/E", u"pe", nullptr},
}};
constexpr std::array<StatisticKey, 2> kPrecedentStatistics{{
    {u"EV/Revenue", u"evRevenue", u"evRevenueCount"},
    {u"EV/EBITDA", u"evEbitda", u"evEbitdaCount"},
}};

MultipleStatistics withheldStatistics(const char16_t *name)
{
    return {QString::fromUtf16(name), GuardedFigure::withheld(), GuardedFigure::withheld(),
            GuardedFigure::withheld(), GuardedFigure::withheld()};
}

GuardedFigure guarded(std::optional<double> figure)
{
    return figure ? GuardedFigure::value(*figure) : GuardedFigure::absent();
}

// Each figure goes through readFigure, so a mean of 0 or -2 comes out absent, as a missing one
// does. Nothing is marked withheld here; the callers decide that.
MultipleStatistics readStatistics(const char16_t *name, const JSONValue *entry)
{
    return {QString::fromUtf16(name), guarded(readFigure(jsonMember(entry, u"median"))),
            guarded(readFigure(jsonMember(entry, u"mean"))), guarded(readFigure(jsonMember(entry, u"low"))),
            guarded(readFigure(jsonMember(entry, u"high")))};
}

// The block's own storage time stamp (not that of its "latest").
std::optional<QDateTime> parseCreatedAt(const JSONValue *block)
{
    return parseJSONDate(jsonTextMember(block, u"created_at"));
}

// Line breaks are kept out of the trimming, so 8.5x followed by a newline is refused by
// readFigure's pattern.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isInlineSpace(QChar c)
{
    return c.isSpace() && !isLineBreak(c);
}

QStringView trimInlineSpace(QStringView text)
{
    while (!text.isEmpty() && isInlineSpace(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isInlineSpace(text.back()))
        text.chop(1);
    return text;
}

} // namespace

std::optional<QString> readDataSource(const JSONValue &row)
{
    if (!row.isObject())
        return std::nullopt;
    // Either flag wins over dataSource, so an analyst's row counts as sourced even when it names a
    // placeholder.
    if (jsonIsTrue(row.find(u"_isUserAdded")) || jsonIsTrue(row.find(u"is_user_added")))
        return kAnalystSource;
    const std::optional<QString> source = jsonTrimmedTextMember(&row, u"dataSource");
    if (!source)
        return std::nullopt;
    // Built once, safely on any thread (a function-local static).
    static const std::array<QString, 4> kPlaceholders{QStringLiteral("unknown"), QStringLiteral("provider"),
                                                      QStringLiteral("n/a"), QStringLiteral("none")};
    const QString folded = source->toLower();
    for (const QString &placeholder : kPlaceholders)
        if (folded == placeholder)
            return std::nullopt;
    return source;
}

std::optional<double> readFigure(const JSONValue *value)
{
    if (!value)
        return std::nullopt;
    std::optional<double> number;
    if (value->isNumber()) {
        number = jsonFiniteNumber(value);
    } else if (value->isString()) {
        const QString text = value->toString();
        QStringView rest = trimInlineSpace(text);
        // One multiple sign is removed, with the space before it: 12 X leaves 12. 8.5xx leaves
        // 8.5x, which the pattern refuses.
        if (!rest.isEmpty() && (rest.back() == QLatin1Char('x') || rest.back() == QLatin1Char('X')))
            rest = trimInlineSpace(rest.chopped(1));
        // The C locale's decimal syntax, read whole: no hexadecimal, no inf or nan.
        static const QRegularExpression decimal(
            QStringLiteral("\\A[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
        if (!decimal.match(rest.toString()).hasMatch())
            return std::nullopt;
        bool ok = false;
        // Text that fits the pattern may still be out of range, such as 1e999; number then stays
        // empty.
        const double parsed = rest.toLatin1().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            number = parsed;
    }
    // Zero and negative multiples are dropped here, and a value that is neither number nor text
    // arrives with no number.
    if (!number || !(*number > 0))
        return std::nullopt;
    return number;
}

std::optional<QDateTime> readPublishedDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.size() < 10)
        return std::nullopt;
    const QStringView head = QStringView(trimmed).left(10);
    // Each position is checked before toInt, which would also take signs and spaces. The range
    // test admits only ASCII digits.
    for (int i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        const QChar c = head.at(i);
        if (dash ? c != QLatin1Char('-') : !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return std::nullopt;
    }
    const int year = head.left(4).toInt();
    const int month = head.mid(5, 2).toInt();
    const int day = head.mid(8, 2).toInt();
    // isValid knows the calendar: 2023-02-29 is refused, 2024-02-29 passes.
    if (year < 1900 || year > 2200 || !QDate::isValid(year, month, day))
        return std::nullopt;
    // Whatever follows the tenth character is ignored, so 2024-03-15T18:30:00-05:00 gives 15 March
    // 2024 at midnight UTC, with no shift for the offset.
    return QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc());
}

std::optional<QUrl> filingLink(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    // A valid URL can lack a host, as http:/report.pdf does.
    if (url.host(QUrl::FullyEncoded).isEmpty())
        return std::nullopt;
    return url;
}

// Missing, non-text and blank values count as at announcement, while an unknown word becomes
// unrecognised, so a new server term is not shown as a known basis. Case and outer spaces do not
// matter.
PrecedentTransaction::Basis readMultipleBasis(const JSONValue *value)
{
    using Basis = PrecedentTransaction::Basis;
    if (!value || !value->isString())
        return Basis::atAnnouncement;
    const QString word = value->toString().trimmed().toLower();
    if (word.isEmpty() || word == QLatin1String("ltm_at_announcement"))
        return Basis::atAnnouncement;
    if (word == QLatin1String("trading_ttm_current"))
        return Basis::tradingCurrent;
    if (word == QLatin1String("forward"))
        return Basis::forward;
    return Basis::unrecognised;
}

// A row without a name yields nothing, and the caller leaves it out. A row without a source is
// kept with its name, ticker and date, since it must count as unsourced.
std::optional<ComparablePeer> readComparablePeer(qint64 id, const JSONValue &row)
{
    const std::optional<QString> name = jsonTrimmedTextMember(&row, u"name");
    if (!name)
        return std::nullopt;
    ComparablePeer peer;
    peer.id = id;
    peer.name = *name;
    peer.source = readDataSource(row);
    peer.ticker = jsonTrimmedTextMember(&row, u"ticker");
    peer.asOf = readPublishedDate(jsonTextMember(&row, u"asOfDate"));
    if (peer.source) {
        const std::optional<double> marketCap = money(&row, u"marketCap");
        // Only the market cap has to be positive; enterprise value, revenue and EBITDA may be zero
        // or negative here, unlike the precedents, where zero is dropped.
        if (marketCap && *marketCap > 0)
            peer.marketCap = marketCap;
        peer.enterpriseValue = money(&row, u"ev");
        peer.revenue = money(&row, u"ltmRevenue");
        peer.ebitda = money(&row, u"ltmEbitda");
        peer.evRevenue = readFigure(row.find(u"evRevenue"));
        peer.evEbitda = readFigure(row.find(u"evEbitda"));
        peer.priceEarnings = readFigure(row.find(u"pe"));
    }
    return peer;
}

std::optional<PrecedentTransaction> readPrecedentTransaction(qint64 id, const JSONValue &row)
{
    const std::optional<QString> target = jsonTrimmedTextMember(&row, u"target");
    if (!target)
        return std::nullopt;
    PrecedentTransaction transaction;
    transaction.id = id;
    transaction.target = *target;
    transaction.source = readDataSource(row);
    transaction.acquirer = jsonTrimmedTextMember(&row, u"acquirer");
    transaction.announced = readPublishedDate(jsonTextMember(&row, u"announcedDate"));
    transaction.link = filingLink(jsonTextMember(&row, u"filingUrl"));
    // filingLink returns a link only for text that is present, so the same read can be
    // dereferenced here.
    if (transaction.link)
        transaction.linkText = jsonTextMember(&row, u"filingUrl")->trimmed();
    transaction.basis = readMultipleBasis(row.find(u"multipleBasis"));
    // Link and basis are read above whether or not there is a source; only the figures depend on
    // it.
    if (transaction.source) {
        transaction.enterpriseValue = nonZero(money(&row, u"ev"));
        transaction.revenue = nonZero(money(&row, u"ltmRevenue"));
        transaction.ebitda = nonZero(money(&row, u"ltmEbitda"));
        transaction.evRevenue = readFigure(row.find(u"evRevenue"));
        transaction.evEbitda = readFigure(row.find(u"evEbitda"));
    }
    return transaction;
}

std::optional<ComparablePeerSet> readPeerSet(const JSONValue *block)
{
    const JSONValue *latest = jsonObjectMember(block, u"latest");
    if (!latest)
        return std::nullopt;
    ComparablePeerSet set;
    if (const JSONValue *group = jsonMember(latest, u"peerGroup"); group && group->isArray()) {
        // Counts the rows other than the target's, including those dropped for lack of a name. For
        // target, A, an unnamed row and B, A gets 0 and B gets 2, so ids can have gaps.
        qint64 number = 0;
        for (const JSONValue &element : group->toArray()) {
            const std::optional<QString> id = jsonTextMember(&element, u"id");
            if (id && *id == QLatin1String("target"))
                continue; // the target company's own row
            if (std::optional<ComparablePeer> peer = readComparablePeer(number, element))
                set.peers.append(std::move(*peer));
            ++number;
        }
    }
    // Needs the finished peer list. Only kept rows count, so an unnamed row without a source
    // withholds nothing.
    const bool unsourced = set.unsourcedCount() > 0;
    const JSONValue *summary = jsonObjectMember(latest, u"summary");
    for (const StatisticKey &entry : kPeerStatistics)
        set.statistics.append(unsourced ? withheldStatistics(entry.name)
                                        : readStatistics(entry.name, jsonObjectMember(summary, entry.key)));
    set.storedAt = parseCreatedAt(block);
    const std::optional<QString> skip = jsonTextMember(latest, u"skipReason");
    set.noRelevantPeers = skip && *skip == QLatin1String("no_relevant_peers");
    set.screeningNote = jsonTrimmedTextMember(jsonObjectMember(latest, u"screening"), u"note");
    return set;
}

std::optional<PrecedentSet> readPrecedentSet(const JSONValue *block)
{
    const JSONValue *latest = jsonObjectMember(block, u"latest");
    if (!latest)
        return std::nullopt;
    PrecedentSet set;
    if (const JSONValue *rows = jsonMember(latest, u"transactions"); rows && rows->isArray()) {
        qint64 number = 0;
        for (const JSONValue &element : rows->toArray()) {
            if (std::optional<PrecedentTransaction> transaction = readPrecedentTransaction(number, element))
                set.transactions.append(std::move(*transaction));
            ++number;
        }
    }
    const JSONValue *summary = jsonObjectMember(latest, u"summary");
    const JSONValue *withheldMultiples = jsonObjectMember(latest, u"multiples_withheld");
    // Any finite pricedCount confirms the summary, even 0, as only its presence is tested.
    const bool confirmed = jsonFiniteNumber(jsonMember(summary, u"pricedCount")).has_value();
    if (withheldMultiples)
        set.withheldReason = jsonTrimmedTextMember(withheldMultiples, u"reason").value_or(kNoPrecedentMultiple);
    // An explicit withholding comes first: with multiples_withheld present the set is not also
    // called unchecked.
    set.statisticsUnchecked = !withheldMultiples && !confirmed;
    const bool withholdAll = set.unsourcedCount() > 0 || withheldMultiples || set.statisticsUnchecked;
    for (const StatisticKey &entry : kPrecedentStatistics) {
        if (withholdAll) {
            set.statistics.append(withheldStatistics(entry.name));
            continue;
        }
        MultipleStatistics statistics = readStatistics(entry.name, jsonObjectMember(summary, entry.key));
        // With a count of 4 and no readable median, the mean, low and high are withheld along with
        // the median; with a count of 0 or none, the figures stay as read.
        const std::optional<double> count = jsonFiniteNumber(jsonMember(summary, entry.countKey));
        // Priced transactions stand behind the multiple, yet the server publishes no median.
        if (statistics.median.isAbsent() && count && *count > 0)
            statistics = withheldStatistics(entry.name);
        set.statistics.append(std::move(statistics));
    }
    set.storedAt = parseCreatedAt(block);
    return set;
}

CompsOutcome readPublishedComps(const JSONValue &document)
{
    if (!document.isObject())
        return CompsOutcome::none();
    const std::optional<QString> publicationId = jsonTrimmedTextMember(&document, u"publication_id");
    if (!publicationId)
        return CompsOutcome::none();
    PublishedComps comps;
    comps.publication = {*publicationId, jsonTrimmedTextMember(&document, u"analysis_run_id")};

    const JSONValue *readiness = jsonObjectMember(&document, u"readiness");
    if (!readiness)
        return CompsOutcome::withheld();
    const std::optional<QString> status = jsonTextMember(readiness, u"eligibility_status");
    // Eligibility is settled before the valuations are read, so an ineligible document gives up no
    // rows even if it carries them.
    if (!status || *status != QLatin1String("eligible")) {
        std::optional<QString> reason;
        // Each readable message replaces the one before, so the last wins; an entry without one
        // leaves the earlier reason in place.
        if (const JSONValue *reasons = jsonMember(readiness, u"reasons"); reasons && reasons->isArray())
            for (const JSONValue &element : reasons->toArray())
                if (std::optional<QString> message = jsonTrimmedTextMember(&element, u"message"))
                    reason = std::move(message);
        return CompsOutcome::withheld(std::move(reason));
    }

    const JSONValue *valuations = jsonObjectMember(&document, u"valuations");
    comps.peers = readPeerSet(jsonMember(valuations, u"comparable_companies"));
    comps.precedents = readPrecedentSet(jsonMember(valuations, u"precedent_transactions"));
    // Keeps the rule that loaded comps hold at least one set. A set with an empty row list still
    // counts, since only a missing latest block makes it absent.
    if (!comps.peers && !comps.precedents)
        return CompsOutcome::none();
    return CompsOutcome::loaded(std::move(comps));
}

} // namespace mvk
