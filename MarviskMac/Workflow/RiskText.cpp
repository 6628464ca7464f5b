/*
 * Turns risk records into the levels, order, texts and citations that the panel shows. Much of it
 * rests on riskLevel, which folds a raw severity into one of five fixed names; ranking, counting,
 * sorting and filtering work on those names and not on the text received. Labels that may be
 * missing come back as none, so a caller can leave the part out together with its separator.
 * Results depend only on the arguments.
 */
#include "MarviskMac/Workflow/RiskText.h"

#include "MarviskKit/Coding/TrimmedText.h"
#include "MarviskMac/Widgets/HumanizedLabel.h"
#include "MarviskMac/Workflow/DealPlanText.h"

#include <algorithm>

namespace mvk {
namespace {

const QString kSeparator = QStringLiteral(" · ");

// Index i holds the level of rank 4 - i. riskLevelCounts relies on this, so the list and
// riskLevelRank have to change together.
const QStringList &levelOrder()
{
    static const QStringList order{QStringLiteral("critical"), QStringLiteral("high"), QStringLiteral("medium"),
                                   QStringLiteral("low"), QStringLiteral("unrated")};
    return order;
}

} // namespace

// An absent severity, a blank one and an unknown word all become "unrated"; " High " becomes
// "high".
QString riskLevel(const RiskRow &row)
{
    const QString level = row.severity.value_or(QString()).trimmed().toLower();
    if (level == QLatin1String("critical") || level == QLatin1String("high") || level == QLatin1String("medium")
        || level == QLatin1String("low"))
        return level;
    return QStringLiteral("unrated");
}

// Expects a name as riskLevel returns it: the comparison is case-sensitive, so "High" would rank
// 0.
int riskLevelRank(const QString &level)
{
    if (level == QLatin1String("critical"))
        return 4;
    if (level == QLatin1String("high"))
        return 3;
    if (level == QLatin1String("medium"))
        return 2;
    if (level == QLatin1String("low"))
        return 1;
    return 0;
}

// Compares two rows, each paired with its position in the list. The sort in orderedRiskRows
// applies the same three rules to keys worked out beforehand, so a change to one belongs in the
// other.
bool riskRowOrder(const QPair<qsizetype, RiskRow> &a, const QPair<qsizetype, RiskRow> &b)
{
    const int rankA = riskLevelRank(riskLevel(a.second));
    const int rankB = riskLevelRank(riskLevel(b.second));
    if (rankA != rankB)
        return rankA > rankB;
    // With -1 for an absent score, an unscored row comes after a row of the same level scored 0.
    const double scoreA = a.second.severityScore.value_or(-1.0);
    const double scoreB = b.second.severityScore.value_or(-1.0);
    if (scoreA != scoreB)
        return scoreA > scoreB;
    return a.first < b.first;
}

// Sorts small keys and then moves the rows into place. Given low with score 9, high without a
// score and high with score 0, the positions come out as 2, 1, 0: the level outweighs the score,
// and the score 0 beats the absent one.
QList<RiskRow> orderedRiskRows(QList<RiskRow> rows)
{
    // Keys worked out once per row; the position breaks every tie, so the sort is total.
    struct Keyed
    {
        int rank;
        double score;
        qsizetype position;
    };
    QList<Keyed> keys;
    keys.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.append({riskLevelRank(riskLevel(rows[i])), rows[i].severityScore.value_or(-1.0), i});
    std::sort(keys.begin(), keys.end(), [](const Keyed &a, const Keyed &b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        if (a.score != b.score)
            return a.score > b.score;
        return a.position < b.position;
    });
    QList<RiskRow> out;
    out.reserve(rows.size());
    // Each position occurs once among the keys, so no row is moved from twice.
    for (const Keyed &k : keys)
        out.append(std::move(rows[k.position]));
    return out;
}

QList<QPair<QString, qint64>> riskLevelCounts(const QList<RiskRow> &rows)
{
    qint64 counts[5] = {0, 0, 0, 0, 0};
    // The bucket is 4 minus the rank: critical (4) lands in 0 and unrated (0) in 4, the same
    // indexes as in levelOrder.
    for (const RiskRow &row : rows)
        ++counts[4 - riskLevelRank(riskLevel(row))];
    QList<QPair<QString, qint64>> out;
    for (int i = 0; i < 5; ++i)
        if (counts[i] > 0)
            out.append({levelOrder()[i], counts[i]});
    return out;
}

// Unrated rows count in the total but get no part of their own, so the parts can add up to less
// than the total: one critical and two unrated rows give "3 risks · 1 critical".
QString riskCountText(const QList<RiskRow> &rows)
{
    QStringList parts;
    parts << (rows.size() == 1 ? QStringLiteral("1 risk") : QString::number(rows.size()) + QStringLiteral(" risks"));
    for (const auto &[level, count] : riskLevelCounts(rows))
        if (level != QLatin1String("unrated"))
            parts << QString::number(count) + QLatin1Char(' ') + level;
    return parts.join(kSeparator);
}

// The two fixed labels match in any case, while other names reach humanizedLabel with the case
// they were sent in.
std::optional<QString> riskSectionLabel(const std::optional<QString> &sectionName)
{
    const auto trimmed = trimmedText(sectionName);
    if (!trimmed)
        return std::nullopt;
    const QString lower = trimmed->toLower();
    if (lower == QLatin1String("hr"))
        return QStringLiteral("HR");
    if (lower == QLatin1String("tech"))
        return QStringLiteral("Technology");
    return humanizedLabel(*trimmed);
}

// An unknown status gives none, so the meta line leaves it out and does not show the raw word.
std::optional<QString> claimSupportText(const std::optional<QString> &supportStatus)
{
    const auto trimmed = trimmedText(supportStatus);
    if (!trimmed)
        return std::nullopt;
    const QString v = trimmed->toLower();
    if (v == QLatin1String("supported"))
        return QStringLiteral("Supported by its source");
    if (v == QLatin1String("partially_supported"))
        return QStringLiteral("Partly supported");
    if (v == QLatin1String("contradicted"))
        return QStringLiteral("Contradicted by its source");
    if (v == QLatin1String("unverified"))
        return QStringLiteral("Not verified");
    return std::nullopt;
}

// Section, category, support and review status, in that order. A row with none of them gives an
// empty string, which RiskRowView tests before it adds a label.
QString riskMetaLine(const RiskRow &row)
{
    QStringList parts;
    if (auto section = riskSectionLabel(row.sectionName))
        parts << *section;
    if (auto category = trimmedText(row.category))
        parts << humanizedLabel(*category);
    if (auto support = claimSupportText(row.supportStatus))
        parts << *support;
    if (auto review = trimmedText(row.reviewStatus)) {
        const QString lower = review->toLower();
        // A pending review is left unmentioned; other review states are shown.
        if (lower != QLatin1String("pending"))
            parts << humanizedLabel(lower);
    }
    return parts.join(kSeparator);
}

QList<AgentRuntimeCitation> riskSourceCitations(const RiskRow &row)
{
    QList<AgentRuntimeCitation> out;
    // The file id decides: without it, a file name, page or excerpt alone makes no citation.
    if (const auto fileId = trimmedText(row.fileId)) {
        AgentRuntimeCitation c;
        c.citationType = QStringLiteral("document");
        c.documentId = *fileId;
        c.fileName = trimmedText(row.fileName).value_or(QStringLiteral("Source document"));
        // A page below 1 is dropped while the citation stays, so page 0 gives a document without a
        // page.
        if (row.page && *row.page >= 1)
            c.page = row.page;
        c.excerpt = trimmedText(row.sourceExcerpt);
        out.append(c);
    }
    for (const RiskRow::ExternalSource &source : row.externalSources) {
        const auto uri = trimmedText(source.uri);
        if (!uri)
            continue;
        AgentRuntimeCitation c;
        c.citationType = QStringLiteral("web");
        c.url = *uri;
        // The address stands in for a missing or blank title.
        c.title = trimmedText(source.title).value_or(*uri);
        // Asked only once url is set; a source that yields no web URL is left out.
        if (c.webURL())
            out.append(c);
    }
    return out;
}

// The order of the checks matters: incomplete wins over recovery, and recovery over complete, so a
// recovered register with status "complete" reads as recovered. The basis is compared exactly as
// sent, whereas the status is trimmed and lower-cased.
QString assessmentSummary(const RiskAssessment &assessment)
{
    const QString status = trimmedText(assessment.status).value_or(QString()).toLower();
    if (status == QLatin1String("incomplete"))
        return QStringLiteral("Managed risk assessment incomplete");
    if (assessment.coverageBasis == QStringLiteral("managed_risk_recovery"))
        return QStringLiteral("Managed risk register recovered");
    if (status == QLatin1String("complete"))
        return QStringLiteral("Managed assessment section coverage complete");
    return QStringLiteral("Managed assessment status unknown");
}

// Gives a text only for an incomplete assessment. Sections count as unconfirmed when their status
// is absent or is another word than "complete": "tech" without a status and "hr" with "failed"
// give "Sections not confirmed complete: HR, Technology."
std::optional<QString> unconfirmedSectionsText(const RiskAssessment &assessment)
{
    if (trimmedText(assessment.status).value_or(QString()).toLower() != QLatin1String("incomplete"))
        return std::nullopt;
    QStringList names;
    if (assessment.sections) {
        for (auto it = assessment.sections->cbegin(); it != assessment.sections->cend(); ++it)
            if (it.value().status.value_or(QString()).toLower() != QLatin1String("complete"))
                names << it.key();
    }
    // Code-point order of the names as sent (QString's operator< compares UTF-16 units,
    // which differs from code points only above the basic plane).
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.toUcs4() < b.toUcs4();
    });
    QStringList labels;
    // Labels are made after the sort, so their order follows the names as sent and not the words
    // shown. A blank name gives no label.
    for (const QString &name : names)
        if (auto label = riskSectionLabel(name))
            labels << *label;
    // The fallback serves an assessment that is incomplete but names no open section, or carries
    // no sections.
    const QString list = labels.isEmpty() ? QStringLiteral("coverage not confirmed") : labels.join(QStringLiteral(", "));
    return QStringLiteral("Sections not confirmed complete: ") + list + QLatin1Char('.');
}

QString unreadableFindingsText(qint64 count, bool rowsShown)
{
    return unreadableNote(count, QStringLiteral("finding"), rowsShown);
}

// The stored filter itself is not changed. If "low" is chosen and a reload brings no low rows, all
// rows show; once a low row returns, the choice applies again.
std::optional<QString> effectiveRiskLevelFilter(const std::optional<QString> &levelFilter, const QList<RiskRow> &rows)
{
    if (!levelFilter || rows.isEmpty())
        return std::nullopt;
    for (const RiskRow &row : rows)
        if (riskLevel(row) == *levelFilter)
            return levelFilter;
    return std::nullopt;
}

// Compares the derived level, so "unrated" also selects rows with an unknown severity. The given
// order is kept.
QList<RiskRow> filteredRiskRows(const QList<RiskRow> &rows, const std::optional<QString> &level)
{
    if (!level)
        return rows;
    QList<RiskRow> out;
    for (const RiskRow &row : rows)
        if (riskLevel(row) == *level)
            out.append(row);
    return out;
}

} // namespace mvk
