/*
 * Shapes short strings for display, each function working from its argument alone with no state
 * kept between calls.
 */
#include "MarviskMac/Workspace/TitleText.h"

#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace mvk {

QString midSentenceTitle(const QString &title)
{
    if (title.isEmpty())
        return title;
    qsizetype end = 0;
    while (end < title.size() && !title.at(end).isSpace())
        ++end;
    // Judged by code point, so letters outside the basic plane count whole.
    const QList<uint> firstWord = title.left(end).toUcs4();
    // Characters that are not letters pass the test, so "2024" counts as an abbreviation, while
    // the single "A" of "A memo" fails on length and becomes "a".
    const bool abbreviation = firstWord.size() >= 2 && std::all_of(firstWord.cbegin(), firstWord.cend(), [](uint c) {
                                  return !QChar::isLetter(c) || QChar::isUpper(c);
                              });
    if (abbreviation)
        return title;
    const qsizetype firstLength = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
    return title.left(firstLength).toLower() + title.mid(firstLength);
}

QString truncatedTitle(const QString &text, qsizetype maxCharacters)
{
    if (maxCharacters <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype cutAt = 0;
    qsizetype position = 0;
    // With a limit of 3, "abcde" sets the cut at 2 and returns "ab…" when the fourth cluster is
    // counted; "abc" runs out of boundaries first and stays whole. A limit of 1 leaves the cut at
    // 0, so longer text becomes "…" alone.
    while ((position = finder.toNextBoundary()) != -1) {
        ++count;
        if (count == maxCharacters - 1)
            cutAt = position;
        if (count > maxCharacters)
            return text.left(cutAt) + QChar(0x2026);
    }
    return text;
}

QString accountInitial(const std::optional<QString> &displayName)
{
    static const QString kNone = QStringLiteral("\u00B7");
    if (!displayName)
        return kNone;
    // Skipping empty parts makes "@ann" give "A", while "@" alone yields no piece.
    const QStringList pieces = displayName->split(QLatin1Char('@'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return kNone;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, pieces.first());
    const qsizetype end = finder.toNextBoundary();
    return pieces.first().left(end).toUpper();
}

} // namespace mvk
