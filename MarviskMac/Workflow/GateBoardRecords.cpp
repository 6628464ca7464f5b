/*
 * Converts gates and boards between JSON and the records the app uses, and words a single gate for
 * display. Decoding goes through private wire structs that mirror the JSON; the coders then
 * flatten their lenient and lossy wrappers into plain optionals, lists and counts. The display
 * functions compare the status in lower case, without trimming, and "met" is the one word that
 * counts as cleared.
 */
#include "MarviskMac/Workflow/GateBoardRecords.h"

#include "MarviskMac/Widgets/HumanizedLabel.h"
#include "MarviskMac/Widgets/LocaleDateText.h"

namespace mvk {
namespace {

// The encoder fills this struct by position. Source and detail have the same type, so swapping
// their declarations would still compile and would exchange their values on encoding.
struct GateWire
{
    QString id;
    QString label;
    QString status;
    bool isBlocker = false;
    LenientOptional<QString> source, detail;
    // Any JSON but null: the gate is acknowledged whatever the value says.
    std::optional<JSONValue> acknowledgedAt;

    static auto codingFields()
    {
        using R = GateWire;
        return std::tuple{field("id", &R::id),
                          field("label", &R::label),
                          field("status", &R::status),
                          field("isBlocker", &R::isBlocker),
                          lenientField("source", &R::source),
                          lenientField("detail", &R::detail),
                          field("acknowledgedAt", &R::acknowledgedAt)};
    }
};

struct BoardWire
{
    LossyList<DealGate> gates;
    LenientOptional<GateCounts> counts;

    static auto codingFields()
    {
        using R = BoardWire;
        return std::tuple{field("gates", &R::gates), lenientField("counts", &R::counts)};
    }
};

} // namespace

DealGate JSONCoder<DealGate>::decode(JSONDecoder &d)
{
    GateWire w = decodeNext<GateWire>(d);
    DealGate gate{w.id, w.label, w.status, w.isBlocker, w.source.plain(), w.detail.plain(), false, std::nullopt};
    // Presence and date are separate facts. A value of true or an unreadable string marks the gate
    // acknowledged without a date; only a string that parses also sets the date.
    if (w.acknowledgedAt) {
        gate.isAcknowledged = true;
        if (w.acknowledgedAt->isString())
            gate.acknowledgedAt = parseAPIDate(QStringView(w.acknowledgedAt->toString()));
    }
    return gate;
}

void JSONCoder<DealGate>::encode(JSONEncoder &e, const DealGate &g)
{
    std::optional<JSONValue> acknowledged;
    if (g.isAcknowledged) {
        // An acknowledgement with no date, or one that can't be formatted, still writes a string.
        // Leaving the value out would make the gate read back as unacknowledged, since decode goes
        // by presence.
        const auto text = g.acknowledgedAt ? formatAPIDate(*g.acknowledgedAt) : std::nullopt;
        acknowledged = text ? JSONValue(QString::fromUtf8(*text)) : JSONValue(QStringLiteral(""));
    }
    encodeNext(e, GateWire{g.id, g.label, g.status, g.isBlocker, g.source, g.detail, acknowledged});
}

GateBoardResponse JSONCoder<GateBoardResponse>::decode(JSONDecoder &d)
{
    BoardWire w = decodeNext<BoardWire>(d);
    // Only the items are moved from the list, so the unreadable count beside them is still intact
    // when it is read next.
    return {std::move(w.gates.items), w.gates.unreadable, w.counts.plain()};
}

void JSONCoder<GateBoardResponse>::encode(JSONEncoder &e, const GateBoardResponse &b)
{
    encodeNext(e, BoardWire{{b.gates, b.unreadableGates}, b.counts});
}

bool isCleared(const DealGate &gate)
{
    // "MET" counts as cleared, while " met " with spaces does not and stays among the open gates.
    return gate.status.toLower() == QLatin1String("met");
}

QString gateStatusLabel(const DealGate &gate)
{
    const QString lower = gate.status.toLower();
    if (lower == QLatin1String("not_met"))
        return QStringLiteral("Not met");
    if (lower == QLatin1String("unevidenced"))
        return QStringLiteral("Unevidenced");
    if (lower == QLatin1String("unavailable"))
        return QStringLiteral("Check unavailable");
    if (lower == QLatin1String("met"))
        return QStringLiteral("Cleared");
    // Words not handled above are humanized from the text as received, not from the lower-cased
    // copy, so the server's own capitals reach the label function.
    return humanizedLabel(gate.status);
}

QString gateMetaLine(const DealGate &gate)
{
    QStringList parts;
    // A missing or blank source is left out, so the line then starts with the status and has no
    // stray separator.
    if (gate.source) {
        const QString source = gate.source->trimmed();
        if (!source.isEmpty())
            parts << humanizedLabel(source);
    }
    parts << gateStatusLabel(gate);
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> acknowledgedText(const DealGate &gate, const QLocale &locale, const QTimeZone &zone)
{
    if (!gate.isAcknowledged)
        return std::nullopt;
    // Acknowledged, but without a readable date: the fact is still shown, only without the day.
    if (!gate.acknowledgedAt)
        return QStringLiteral("Acknowledged");
    return QStringLiteral("Acknowledged ") + abbreviatedDate(*gate.acknowledgedAt, false, locale, zone);
}

} // namespace mvk
