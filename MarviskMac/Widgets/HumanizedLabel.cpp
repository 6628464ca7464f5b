#include "MarviskMac/Widgets/HumanizedLabel.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace mvk {

QString humanizedLabel(const QString &text)
{
    QString unified = text;
    unified.replace(QLatin1Char('-'), QLatin1Char('_'));
    QStringList pieces = unified.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return text;
    for (QString &piece : pieces)
        piece = piece.toLower();

    // The first user-perceived character, upper-cased as a string: its upper-case form may
    // be longer than one character ("ß" → "SS"), and a combining mark stays with its base.
    QString &first = pieces.first();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, first);
    const qsizetype end = finder.toNextBoundary();
    const qsizetype cut = end > 0 ? end : first.size();
    first = first.first(cut).toUpper() + first.sliced(cut);
    return pieces.join(QLatin1Char(' '));
}

} // namespace mvk
