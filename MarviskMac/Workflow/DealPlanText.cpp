/*
 * Turns decoded deal actions and milestones into the order and text a panel shows. Everything here
 * works from its arguments and keeps no state, so calls may come in any order. isDone and
 * priorityRank read the raw status and priority words, and orderedActions, actionsSummary and
 * actionMetaLine build on them. Captions go through labelOf and planDateText, which both answer
 * "none" for blank input so that the callers can leave the piece out instead of joining an empty
 * one.
 */
#include "MarviskMac/Workflow/DealPlanText.h"

#include "MarviskMac/Widgets/HumanizedLabel.h"
#include "MarviskMac/Widgets/LocaleDateText.h"

#include <QDate>

#include <algorithm>

namespace mvk {
namespace {

const QString kSeparator = QStringLiteral(" · ");

// The trimmed text's label, or none when it is blank.
std::optional<QString> labelOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Trimming happens here but not in priorityRank: a priority of " high " gets a caption like
    // "high" does, yet ranks 4 in the ordering.
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return humanizedLabel(trimmed);
}

} // namespace

bool isDone(const DealAction &action)
{
    if (!action.status)
        return false;
    const QString s = action.status->toLower();
    return s == QLatin1String("done") || s == QLatin1String("completed") || s == QLatin1String("complete")
        || s == QLatin1String("closed");
}

int priorityRank(const DealAction &action)
{
    if (!action.priority)
        return 4;
    const QString p = action.priority->toLower();
    if (p == QLatin1String("critical"))
        return 0;
    if (p == QLatin1String("high"))
        return 1;
    if (p == QLatin1String("medium"))
        return 2;
    if (p == QLatin1String("low"))
        return 3;
    return 4;
}

QList<DealAction> orderedActions(const QList<DealAction> &actions)
{
    // Sorts small keys rather than the records, so each action is copied once, into its final
    // place. The position serves both as the way back to the record and as the last tie-breaker.
    struct Keyed
    {
        bool done;
        int rank;
        qsizetype position;
    };
    QList<Keyed> keys;
    keys.reserve(actions.size());
    for (qsizetype i = 0; i < actions.size(); ++i)
        keys.append({isDone(actions[i]), priorityRank(actions[i]), i});
    std::sort(keys.begin(), keys.end(), [](const Keyed &a, const Keyed &b) {
        // false sorts before true, which puts open actions first. std::sort is not stable, so
        // without the position, equal actions could swap places. Given done/high, open/low,
        // open/critical at 0, 1, 2, the result is 2, 1, 0.
        return std::tie(a.done, a.rank, a.position) < std::tie(b.done, b.rank, b.position);
    });
    QList<DealAction> out;
    out.reserve(actions.size());
    for (const Keyed &k : keys)
        out.append(actions[k.position]);
    return out;
}

QString actionsSummary(const QList<DealAction> &actions)
{
    const qsizetype done = std::count_if(actions.begin(), actions.end(), [](const DealAction &a) { return isDone(a); });
    // The open count is shown even at zero, so an empty list reads "0 open"; the done part appears
    // only from one upward.
    QString text = QString::number(actions.size() - done) + QStringLiteral(" open");
    if (done > 0)
        text += kSeparator + QString::number(done) + QStringLiteral(" done");
    return text;
}

std::optional<QString> planDateText(const std::optional<QString> &text, const QLocale &locale, const QTimeZone &zone)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Ten characters hold a full year-month-day, so "2026-03-05T09:30" is cut to "2026-03-05" and
    // any time or offset after it plays no part. The month and day may have one digit, as in
    // "2026-3-5", but the year needs four.
    const QStringList pieces = trimmed.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces[0].size() != 4)
        return std::nullopt;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        // Digits only: toInt would also take a sign or surrounding spaces.
        const QString &piece = pieces[i];
        if (!std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        bool ok = false;
        parts[i] = piece.toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    // Only rough bounds; "2024-02-30" passes here and is refused by the date check below, as is
    // the year 0000, which QDate does not have.
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return std::nullopt;
    // QDate refuses a day the month does not have, where a lenient calendar would roll over.
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    // Noon of that day in the user's zone, so no zone shift can move it to another day.
    const QDateTime moment(date, QTime(12, 0), zone);
    return abbreviatedDate(moment, false, locale, zone);
}

QString actionMetaLine(const DealAction &action, const QLocale &locale, const QTimeZone &zone)
{
    QStringList parts;
    if (auto p = labelOf(action.priority))
        parts << *p;
    if (auto s = labelOf(action.status))
        parts << *s;
    // A finished action keeps its priority, status and assignee but loses its due date, even when
    // that date is readable.
    if (!isDone(action)) {
        if (auto due = planDateText(action.dueDate, locale, zone))
            parts << QStringLiteral("Due ") + *due;
    }
    // The assignee is shown as written apart from the trimming; unlike priority and status it is
    // not humanized.
    if (action.assignee) {
        const QString who = action.assignee->trimmed();
        if (!who.isEmpty())
            parts << who;
    }
    return parts.join(kSeparator);
}

QString milestoneMetaLine(const DealMilestone &milestone, const QLocale &locale, const QTimeZone &zone)
{
    const std::optional<QString> label = labelOf(milestone.status);
    const std::optional<QString> date = planDateText(milestone.completedDate, locale, zone);
    if (!date)
        return label.value_or(QString());
    // With the status "completed", or no status at all, the date phrase stands alone, which avoids
    // "Completed · Completed Mar 5, 2026". Any other status keeps its label in front of the date.
    const bool completed = milestone.status && milestone.status->toLower() == QLatin1String("completed");
    if (completed || !label)
        return QStringLiteral("Completed ") + *date;
    return *label + QStringLiteral(" · Completed ") + *date;
}

QString unreadableNote(qint64 count, const QString &noun, bool more)
{
    // The plural is a bare "s", so the noun must be singular and regular: 1 and "gate" give "1
    // gate", 3 give "3 gates".
    return QString::number(count) + (more ? QStringLiteral(" more ") : QStringLiteral(" ")) + noun
        + (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" could not be read.");
}

} // namespace mvk
