#pragma once
// A deal's gate board as the server publishes it: the gates with their status words, the
// board's tally, and the display operations over one gate. Read-only. Gates that fail to
// decode are counted, a malformed tally or optional field is dropped alone.
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Coding/LossyList.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QTimeZone>
#include <QString>

#include <optional>

namespace mvk {

struct DealGate
{
    QString id;     // as received, even empty
    QString label;  // the gate's title as shown
    QString status; // a status word, as received
    bool isBlocker = false;
    std::optional<QString> source;
    std::optional<QString> detail;
    bool isAcknowledged = false;             // "acknowledged_at" present and not null
    std::optional<QDateTime> acknowledgedAt; // when that value reads as a date

    friend bool operator==(const DealGate &, const DealGate &) = default;
};

struct GateCounts
{
    qint64 blockers = 0;
    qint64 open = 0;
    qint64 unevidenced = 0;
    qint64 met = 0;
    qint64 unavailable = 0;

    friend bool operator==(const GateCounts &, const GateCounts &) = default;
    static auto codingFields()
    {
        using R = GateCounts;
        return std::tuple{field("blockers", &R::blockers), field("open", &R::open),
                          field("unevidenced", &R::unevidenced), field("met", &R::met),
                          field("unavailable", &R::unavailable)};
    }
};

struct GateBoardResponse
{
    QList<DealGate> gates;
    qint64 unreadableGates = 0;
    std::optional<GateCounts> counts;
};

template <> struct JSONCoder<DealGate>
{
    static DealGate decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const DealGate &gate);
};

template <> struct JSONCoder<GateBoardResponse>
{
    static GateBoardResponse decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const GateBoardResponse &board);
};

// The status lower-cased (not trimmed) is exactly "met".
bool isCleared(const DealGate &gate);
// "Not met", "Unevidenced", "Check unavailable", "Cleared", else the humanized status.
QString gateStatusLabel(const DealGate &gate);
// The humanized source (when not blank) and the status label, joined by " · ".
QString gateMetaLine(const DealGate &gate);
// "Acknowledged", "Acknowledged Mar 5, 2026" (the user's locale and zone), or none.
std::optional<QString> acknowledgedText(const DealGate &gate, const QLocale &locale = QLocale(),
                                        const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace mvk
