#pragma once
// What the risk register shows of its records: a finding's severity level and rank, the
// register's display order, the counts per level and the count line, a finding's meta
// line and source citations, the assessment's two texts, and the panel's filter and note
// rules. Pure functions.
#include "MarviskKit/Records/AgentRuntimeCitation.h"
#include "MarviskMac/Workflow/RiskRegisterRecords.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace mvk {

// "critical", "high", "medium", "low", else "unrated" (severity trimmed, lower-cased).
QString riskLevel(const RiskRow &row);
// critical 4, high 3, medium 2, low 1, anything else 0.
int riskLevelRank(const QString &level);
// Higher level first, then higher score (absent counts as -1), then earlier position.
bool riskRowOrder(const QPair<qsizetype, RiskRow> &a, const QPair<qsizetype, RiskRow> &b);
// The rows in display order (stable: ties keep the given order).
QList<RiskRow> orderedRiskRows(QList<RiskRow> rows);
// (level, count) in the order critical, high, medium, low, unrated; empty levels left out.
QList<QPair<QString, qint64>> riskLevelCounts(const QList<RiskRow> &rows);
// "4 risks · 1 critical · 2 high".
QString riskCountText(const QList<RiskRow> &rows);
// "HR", "Technology", else the humanized trimmed name; none when blank.
std::optional<QString> riskSectionLabel(const std::optional<QString> &sectionName);
std::optional<QString> claimSupportText(const std::optional<QString> &supportStatus);
QString riskMetaLine(const RiskRow &row);
// The finding's document citation, then its usable web citations.
QList<AgentRuntimeCitation> riskSourceCitations(const RiskRow &row);
QString assessmentSummary(const RiskAssessment &assessment);
std::optional<QString> unconfirmedSectionsText(const RiskAssessment &assessment);

// "1 finding could not be read.", "3 more findings could not be read.".
QString unreadableFindingsText(qint64 count, bool rowsShown);
// The stored filter while some row has that level; otherwise none (all rows).
std::optional<QString> effectiveRiskLevelFilter(const std::optional<QString> &levelFilter, const QList<RiskRow> &rows);
QList<RiskRow> filteredRiskRows(const QList<RiskRow> &rows, const std::optional<QString> &level);

} // namespace mvk
