#pragma once
// The investment-committee memorandum of one underwriting case, as text: what the memo
// builder produces and the PDF writer draws.
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace mvk {

struct PEMemoSection {
    QString title;
    // Paragraphs separated by "\n\n", lines within a paragraph by "\n".
    QString body;

    friend bool operator==(const PEMemoSection &, const PEMemoSection &) = default;
};

struct PEInvestmentMemo {
    QString title;
    QList<PEMemoSection> sections;
    QDateTime generatedAt;
    QString coverSummary;
    QString companyName;
    QUuid decisionID;
};

// Why a memo (or its PDF) could not be made; equal by kind.
class PEMemoError : public UnderwritingError {
public:
    enum class Kind { invalidDecision, incompleteDecision, invalidForecast, pdfCreation };

    explicit PEMemoError(Kind kind);

    Kind kind() const noexcept { return m_kind; }

    friend bool operator==(const PEMemoError &a, const PEMemoError &b) noexcept
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

} // namespace mvk
