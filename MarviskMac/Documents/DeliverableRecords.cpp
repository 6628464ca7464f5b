/*
 * Turns the free-text status words of the records into closed kinds, and converts the CIM export
 * format to and from its wire word. Both classifiers normalise the text, compare it with whole
 * words and fall back to other, which carries text that can still be shown.
 */
#include "MarviskMac/Documents/DeliverableRecords.h"

namespace mvk {

CIMStatus CIMSummary::cimStatus() const
{
    const QString word = status.toUpper();
    using K = CIMStatus::Kind;
    if (word == u"NOT_FOUND")
        return {K::notFound, {}};
    if (word == u"DRAFT")
        return {K::draft, {}};
    if (word == u"GENERATING")
        return {K::generating, {}};
    if (word == u"REGENERATING")
        return {K::regenerating, {}};
    if (word == u"COMPLETE")
        return {K::complete, {}};
    if (word == u"FAILED")
        return {K::failed, {}};
    // The text goes back as received, not upper-cased: " complete" keeps its leading space,
    // matches no word and comes out as other.
    return {K::other, status};
}

ICPackageStatus ICPackage::packageStatus() const
{
    const QString trimmed = status.value_or(QString()).trimmed();
    const QString word = trimmed.toLower();
    using K = ICPackageStatus::Kind;
    if (word == u"draft")
        return {K::draft, {}};
    if (word == u"approved")
        return {K::approved, {}};
    if (word == u"rejected")
        return {K::rejected, {}};
    if (word == u"deferred")
        return {K::deferred, {}};
    // "  On Hold " comes out as other with "On Hold"; a missing or blank status becomes "Unknown",
    // so the label is not empty.
    return {K::other, trimmed.isEmpty() ? QStringLiteral("Unknown") : trimmed};
}

QString rawValue(CIMExportFormat format)
{
    return format == CIMExportFormat::docx ? QStringLiteral("docx") : QStringLiteral("pdf");
}

std::optional<CIMExportFormat> cimExportFormat(const QString &raw)
{
    if (raw == u"pdf")
        return CIMExportFormat::pdf;
    if (raw == u"docx")
        return CIMExportFormat::docx;
    return std::nullopt;
}

} // namespace mvk
