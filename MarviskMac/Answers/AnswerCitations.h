#pragma once
// Pure operations over one answer's citations: source chips, the answer Markdown with
// its citation markers turned into "mvk-cite" links, routing of a followed link, and the
// small texts of the source panel. No state, no input or output.
#include "MarviskMac/Shell/SourceSelection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mvk {

// One chip under an answer: one cited document, file or web page.
struct SourceChip
{
    QString id;          // grouping key, unique within one answer
    QStringList markers; // "3", "EK:4": first-seen order, no repeats
    QString title;
    std::optional<qint64> page; // shared by all citations of a document chip
    bool isWeb = false;
    QList<AgentRuntimeCitation> citations;

    bool operator==(const SourceChip &) const = default;
};

// What a followed answer link does.
struct AnswerLinkRoute
{
    enum class Kind { citation, browser, discard };
    Kind kind = Kind::discard;
    std::optional<qint64> number; // for `citation`

    bool operator==(const AnswerLinkRoute &) const = default;
};

namespace AnswerCitations {

// The host the web-search service routes its result links through: never shown.
bool isRedirectHost(const QString &lowerCaseHost);

QList<SourceChip> makeSourceChips(const QList<AgentRuntimeCitation> &citations);
QString sourceTitle(const QList<AgentRuntimeCitation> &citations);
std::optional<QString> webHost(const AgentRuntimeCitation &citation);
std::optional<QString> displayHost(const AgentRuntimeCitation &citation);
// Citation markers such as "[1, 2]" become bold "mvk-cite://N" links; code, links and
// reference definitions are left alone.
QString prepareAnswerMarkdown(const QString &text, const QList<AgentRuntimeCitation> &citations);
// Routes a link address as written (not through QUrl, which rewrites numeric hosts).
AnswerLinkRoute handleAnswerLink(const QString &address);
std::optional<qint64> citationNumber(const QString &address);
QList<AgentRuntimeCitation> citationsForNumber(qint64 number, const QList<AgentRuntimeCitation> &citations);
QStringList sourceDetailParts(const std::optional<QString> &pageLabel, const std::optional<QString> &section);
// The excerpt read as inline Markdown and reduced to its characters; line starts such as
// "# " or "> " stay text and whitespace stays.
QString plainExcerptText(const QString &excerpt);

} // namespace AnswerCitations
} // namespace mvk
