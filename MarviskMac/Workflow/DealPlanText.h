#pragma once
// What the deal panel shows of a plan: the display order of the actions, their captions,
// the plan's dates and the note under a list with unreadable rows. Pure functions.
#include "MarviskMac/Workflow/DealPlanRecords.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace mvk {

// The status lower-cased (not trimmed) is "done", "completed", "complete" or "closed".
bool isDone(const DealAction &action);
// critical 0, high 1, medium 2, low 3, anything else or none 4 (lower-cased, not trimmed).
int priorityRank(const DealAction &action);
// Open before done, then by priority rank, then in the given order.
QList<DealAction> orderedActions(const QList<DealAction> &actions);
// "3 open", "2 open · 1 done".
QString actionsSummary(const QList<DealAction> &actions);
// Priority, status, "Due <date>" (open actions only) and assignee, joined by " · ".
QString actionMetaLine(const DealAction &action, const QLocale &locale = QLocale(),
                       const QTimeZone &zone = QTimeZone::systemTimeZone());
// The status label, with "Completed <date>" when the completion date reads.
QString milestoneMetaLine(const DealMilestone &milestone, const QLocale &locale = QLocale(),
                          const QTimeZone &zone = QTimeZone::systemTimeZone());
// "2026-03-05…" as an abbreviated date; none for anything that is not year-month-day, or
// a day the calendar does not have ("2024-02-30").
std::optional<QString> planDateText(const std::optional<QString> &text, const QLocale &locale = QLocale(),
                                    const QTimeZone &zone = QTimeZone::systemTimeZone());
// "1 stage could not be read.", "3 more actions could not be read."; `more` when readable
// rows are listed above the note.
QString unreadableNote(qint64 count, const QString &noun, bool more);

} // namespace mvk
