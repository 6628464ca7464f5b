/*
 * Maps a valuation kind to its fixed texts and reads the raw text back. The functions that return
 * a text test only for dcf, so a kind added to the enum would take the LBO wording until each is
 * extended.
 */
#include "MarviskMac/Valuation/ValuationRun.h"

namespace mvk {

QString valuationKindRawText(ValuationKind kind)
{
    return kind == ValuationKind::dcf ? QStringLiteral("dcf") : QStringLiteral("lbo");
}

std::optional<ValuationKind> valuationKindFromRawText(const QString &text)
{
    // Exact match: "DCF" or "dcf " gives none.
    if (text == QLatin1String("dcf"))
        return ValuationKind::dcf;
    if (text == QLatin1String("lbo"))
        return ValuationKind::lbo;
    return std::nullopt;
}

QString valuationSubject(ValuationKind kind)
{
    return kind == ValuationKind::dcf ? QStringLiteral("DCF valuation") : QStringLiteral("LBO model");
}

QString valuationRunName(ValuationKind kind)
{
    return kind == ValuationKind::dcf ? QStringLiteral("Published DCF run") : QStringLiteral("Published LBO run");
}

QString valuationCapability(ValuationKind kind)
{
    return kind == ValuationKind::dcf ? QStringLiteral("valuation") : QStringLiteral("returns");
}

} // namespace mvk
