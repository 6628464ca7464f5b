/*
 * Gives each kind of memo failure its user-facing sentence and hands that to the base error class,
 * while the kind itself stays available for comparison.
 */
#include "MarviskMac/LocalUnderwriting/Memo/PEInvestmentMemo.h"

namespace mvk {

namespace {
QString describe(PEMemoError::Kind kind)
{
    switch (kind) {
    case PEMemoError::Kind::invalidDecision:
        return QStringLiteral("The QoE decision does not reconcile to the source evidence.");
    case PEMemoError::Kind::incompleteDecision:
        return QStringLiteral("The QoE decision must identify its analyst and preserve the analyst\u2019s rationale.");
    case PEMemoError::Kind::invalidForecast:
        return QStringLiteral("The forecast did not produce a complete five-year underwriting case.");
    case PEMemoError::Kind::pdfCreation:
        return QStringLiteral("The investment memo PDF could not be created.");
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new kind lacks its sentence.
    return QString();
}
} // namespace

PEMemoError::PEMemoError(Kind kind) : UnderwritingError(describe(kind)), m_kind(kind) {}

} // namespace mvk
