#pragma once
// What a deal's published analysis says about comparables: trading peers, precedent
// transactions and the statistics of their multiples. Immutable values built only by the
// reader (PublishedCompsReader.h). Money is in currency units (the document's millions
// times 1e6); multiples are plain positive numbers; row dates are midnight UTC.
#include "MarviskMac/Published/GuardedFigure.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace mvk {

struct CompsPublication
{
    QString publicationId;
    std::optional<QString> analysisRunId;
    bool operator==(const CompsPublication &) const = default;
};

struct MultipleStatistics
{
    QString name; // "EV/Revenue", "EV/EBITDA" or "P/E"
    GuardedFigure median = GuardedFigure::absent();
    GuardedFigure mean = GuardedFigure::absent();
    GuardedFigure low = GuardedFigure::absent();
    GuardedFigure high = GuardedFigure::absent();
    bool operator==(const MultipleStatistics &) const = default;

    bool allWithheld() const
    {
        return median.isWithheld() && mean.isWithheld() && low.isWithheld() && high.isWithheld();
    }
};

struct ComparablePeer
{
    qint64 id = 0; // position in the peer group once the target's row is taken out
    QString name;
    std::optional<QString> ticker;
    std::optional<QString> source; // none: all seven figures are absent
    std::optional<QDateTime> asOf;
    std::optional<double> marketCap;
    std::optional<double> enterpriseValue;
    std::optional<double> revenue;
    std::optional<double> ebitda;
    std::optional<double> evRevenue;
    std::optional<double> evEbitda;
    std::optional<double> priceEarnings;
    bool operator==(const ComparablePeer &) const = default;
};

struct PrecedentTransaction
{
    enum class Basis { atAnnouncement, tradingCurrent, forward, unrecognised };

    qint64 id = 0; // position in the published transaction list
    QString target;
    std::optional<QString> acquirer;
    std::optional<QDateTime> announced;
    std::optional<QString> source; // none: all five figures are absent
    std::optional<QUrl> link;      // an absolute http(s) address with a host
    QString linkText;              // the link as the server wrote it (QUrl lower-cases the host)
    Basis basis = Basis::atAnnouncement;
    std::optional<double> enterpriseValue;
    std::optional<double> revenue;
    std::optional<double> ebitda;
    std::optional<double> evRevenue;
    std::optional<double> evEbitda;
    bool operator==(const PrecedentTransaction &) const = default;
};

struct ComparablePeerSet
{
    std::optional<QDateTime> storedAt;
    QList<ComparablePeer> peers;
    QList<MultipleStatistics> statistics; // EV/Revenue, EV/EBITDA, P/E; all withheld when a peer is unsourced
    bool noRelevantPeers = false;
    std::optional<QString> screeningNote;
    bool operator==(const ComparablePeerSet &) const = default;

    qsizetype unsourcedCount() const;
};

struct PrecedentSet
{
    std::optional<QDateTime> storedAt;
    QList<PrecedentTransaction> transactions;
    QList<MultipleStatistics> statistics; // EV/Revenue, EV/EBITDA
    std::optional<QString> withheldReason;
    bool statisticsUnchecked = false; // stored before the server's publication check
    bool operator==(const PrecedentSet &) const = default;

    qsizetype unsourcedCount() const;
};

struct PublishedComps
{
    CompsPublication publication;
    std::optional<ComparablePeerSet> peers;
    std::optional<PrecedentSet> precedents; // never both absent
    bool operator==(const PublishedComps &) const = default;
};

// The reader's result: loaded comps, withheld with the server's last reason, or nothing.
struct CompsOutcome
{
    struct Withheld
    {
        std::optional<QString> reason;
        bool operator==(const Withheld &) const = default;
    };
    struct None
    {
        bool operator==(const None &) const = default;
    };
    std::variant<PublishedComps, Withheld, None> value;

    static CompsOutcome loaded(PublishedComps comps) { return {std::move(comps)}; }
    static CompsOutcome withheld(std::optional<QString> reason = std::nullopt) { return {Withheld{std::move(reason)}}; }
    static CompsOutcome none() { return {None{}}; }

    const PublishedComps *comps() const { return std::get_if<PublishedComps>(&value); }
    const Withheld *withheldCase() const { return std::get_if<Withheld>(&value); }
    bool isNone() const { return std::holds_alternative<None>(value); }
    bool operator==(const CompsOutcome &) const = default;
};

} // namespace mvk
