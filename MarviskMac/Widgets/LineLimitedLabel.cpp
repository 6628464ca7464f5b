/*
 * Fits a text into a given number of wrapped lines by measuring real line breaks and searching for
 * the longest shortened version that still fits. The label keeps the full text apart from the text
 * it displays: heights are worked out from the full text, and every resize or font change shortens
 * it afresh from there, so a label that grows wider gets its words back.
 */
#include "MarviskMac/Widgets/LineLimitedLabel.h"

#include <QEvent>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace mvk {
namespace {

int wrappedLineCount(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
    }
    // Nothing is painted from this layout; it serves only to count the lines.
    layout.endLayout();
    return lines;
}

QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        out.append(at);
    return out;
}

} // namespace

// Cuts fall on entries of `bounds`, so a character made of several code units is kept or dropped
// whole.
QString shortenedToLines(const QString &text, const QFont &font, int width, int maxLines, Qt::TextElideMode mode)
{
    if (width <= 0 || maxLines <= 0 || wrappedLineCount(text, font, width) <= maxLines)
        return text;
    const QList<qsizetype> bounds = graphemeBoundaries(text); // 0 … text.size()
    const qsizetype count = bounds.size() - 1;
    const QChar ellipsis(0x2026);
    // `keep` characters kept: all at the start, or split between start and end.
    const auto shortened = [&](qsizetype keep) {
        if (mode != Qt::ElideMiddle)
            return text.left(bounds[keep]) + ellipsis;
        // An odd count favours the start: keeping 5 of 10 characters gives 3 at the head and the
        // last 2, from bounds[8].
        const qsizetype head = (keep + 1) / 2;
        return text.left(bounds[head]) + ellipsis + text.mid(bounds[count - (keep - head)]);
    };
    qsizetype low = 0;
    qsizetype high = count;
    while (low < high) {
        // Rounding up is what ends the search: with low 3 and high 4, rounding down would try 3
        // again without end.
        const qsizetype mid = (low + high + 1) / 2;
        if (wrappedLineCount(shortened(mid), font, width) <= maxLines)
            low = mid;
        else
            high = mid - 1;
    }
    return shortened(low);
}

LineLimitedLabel::LineLimitedLabel(const QString &text, int maxLines, Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent), m_full(text), m_maxLines(maxLines), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    // Assistive tools keep the full text even while the display is shortened.
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    // Measures the full text, not the displayed one; otherwise a shortened label would never ask
    // for its height back.
    const int lines = qBound(1, wrappedLineCount(m_full, font(), qMax(1, inner)), m_maxLines);
    return lines * fontMetrics().lineSpacing() + m.top() + m.bottom();
}

QSize LineLimitedLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    return {hint.width(), qMin(hint.height(), heightForWidth(hint.width()))};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().lineSpacing()};
}

void LineLimitedLabel::reshorten()
{
    const QMargins m = contentsMargins();
    const QString shown = shortenedToLines(m_full, font(), width() - m.left() - m.right(), m_maxLines, m_mode);
    // Setting the text makes QLabel update its geometry, so an unchanged result is not set again.
    if (shown != text())
        setText(shown);
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    reshorten();
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        reshorten();
}

} // namespace mvk
