#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"

#include <QTextBoundaryFinder>

namespace mvk {

int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString trimmedText(const QString &text)
{
    // QString::trimmed takes white space and line breaks (Unicode White_Space) at both ends.
    return text.trimmed();
}

} // namespace mvk
