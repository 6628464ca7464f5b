#pragma once
// Draws a PEInvestmentMemo as a US-Letter PDF in memory: a cover page, then body pages
// that each take as many whole lines of the numbered sections as their frame holds.
// Stateless; safe to call from a worker thread (QPdfWriter and QPainter need no GUI thread).
#include "MarviskMac/LocalUnderwriting/Memo/PEInvestmentMemo.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>

class QPainter;

namespace mvk {

// One paragraph style of the memo's typesetting, sizes in points.
struct MemoTextStyle {
    QFont font;
    QColor color;
    qreal lineSpacing = 0; // extra space between the lines of one paragraph
    qreal spaceBefore = 0; // at a paragraph break, ahead of this paragraph
    qreal spaceAfter = 0;  // at a paragraph break, after this paragraph
};

// Text with paragraph styles. Every paragraph is followed by one line feed in `text`;
// `start` and `length` (line feed excluded) index into `text`.
struct MemoStyledText {
    struct Paragraph {
        qsizetype start = 0;
        qsizetype length = 0;
        int style = 0; // index into `styles`
    };
    QString text;
    QList<Paragraph> paragraphs;
    QList<MemoTextStyle> styles;

    // Appends `paragraphText`, one paragraph per line of it, in `style`.
    void append(const QString &paragraphText, int style);
};

// The whole PDF, or throws PEMemoError (pdfCreation). Nothing partial is returned.
QByteArray renderMemoPDF(const PEInvestmentMemo &memo);

// `page` is the media box in points (origin bottom-left); `context` paints on a device
// whose units are points with the origin top-left, as renderMemoPDF sets it up.
void drawMemoCover(QPainter &context, const QString &title, const QString &companyName,
                   const QUuid &decisionID, const QRectF &page, const QDateTime &generatedAt,
                   const QString &coverSummary, int pageNumber);
void drawMemoPageHeader(QPainter &context, const QString &companyName, int pageNumber,
                        const QRectF &page);
void drawMemoFooter(int pageNumber, QPainter &context, const QRectF &page);

// All sections as one styled text: "n.  title" headings and their body paragraphs.
MemoStyledText makeMemoBodyText(const QList<PEMemoSection> &sections);

} // namespace mvk
