/*
 * Opens PDF bytes held in memory and finds where a cited passage lies on its page, as rectangles
 * in page points. markPassage drives the rest: it opens the document with openPDFDocument, reads
 * the page's text, has findPassageRanges look for the excerpt in it and turns each range into line
 * rectangles with selectionLineRects. The result carries the opened document along, so a viewer
 * renders the same object that was searched.
 */
#include "MarviskMac/Citations/CitedPDF.h"

#include "MarviskMac/Citations/PassageMatcher.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPolygonF>

#include <limits>

namespace mvk {

std::shared_ptr<QPdfDocument> openPDFDocument(const QByteArray &bytes)
{
    auto document = std::make_shared<QPdfDocument>();
    // A child of the document, so the buffer outlives everything the document reads.
    auto *buffer = new QBuffer(document.get());
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    document->load(buffer);
    // The status can be read right after load because a QBuffer is not sequential, so nothing is
    // left to arrive later. A damaged file, or one that needs a password, does not reach Ready.
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() <= 0)
        return nullptr;
    return document;
}

QList<QRectF> selectionLineRects(const QList<QPolygonF> &bounds)
{
    // Some writers place every glyph on its own, so the library reports a rectangle per
    // glyph; one highlight per line reads as a marked passage.
    QList<QRectF> lines;
    for (const QPolygonF &polygon : bounds) {
        const QRectF rect = polygon.boundingRect();
        if (rect.isEmpty())
            continue;
        if (!lines.isEmpty()) {
            QRectF &line = lines.last();
            const double overlap = std::min(line.bottom(), rect.bottom()) - std::max(line.top(), rect.top());
            // A glyph spanning y 12 to 20 overlaps a line spanning 10 to 22 by 8, more than half
            // the smaller height, and joins it; a piece at 24 to 36 overlaps by -2 and starts a
            // new line. So does a piece more than 1 point left of the line's start.
            if (overlap > 0.5 * std::min(line.height(), rect.height()) && rect.left() >= line.left() - 1.0) {
                line = line.united(rect);
                continue;
            }
        }
        lines.append(rect);
    }
    return lines;
}

std::optional<CitedPDF> markPassage(const QByteArray &bytes, const CitationTarget &target, const QString &fileName,
                                    const std::optional<QString> &excerpt)
{
    std::shared_ptr<QPdfDocument> document = openPDFDocument(bytes);
    if (!document)
        return std::nullopt;

    CitedPDF pdf;
    pdf.id = QUuid::createUuid();
    pdf.data = bytes;
    pdf.fileName = fileName;
    if (target.page && *target.page >= 1 && target.pageUnknown != true) {
        // Page 12 of a 10-page document becomes 10 and still counts as known.
        pdf.pageNumber = int(std::min<qint64>(*target.page, document->pageCount()));
        pdf.pageKnown = true;
        const int pageIndex = pdf.pageNumber - 1;
        const QString text = document->getAllText(pageIndex).text();
        double bestTop = std::numeric_limits<double>::max();
        std::optional<QRectF> best;
        // The ranges are offsets into this page's text, so the selection must use the same
        // pageIndex.
        for (const PassageRange &range : findPassageRanges(excerpt, text)) {
            const QPdfSelection selection =
                document->getSelectionAtIndex(pageIndex, int(range.location), int(range.length));
            if (!selection.isValid())
                continue;
            const QList<QRectF> lines = selectionLineRects(selection.bounds());
            if (lines.isEmpty())
                continue;
            QRectF whole;
            for (const QRectF &line : lines)
                whole = whole.united(line);
            pdf.highlights.append(lines);
            // y grows downward: the smallest top is the highest match; the first wins a tie.
            if (whole.top() < bestTop) {
                bestTop = whole.top();
                best = whole;
            }
        }
        pdf.selection = best;
    }
    pdf.lineageUnavailable = target.pageLineageUnavailable == true;
    // Lets the pane tell a passage that was not found from a citation that had no usable excerpt.
    pdf.hasExcerpt = cleanedPassageSnippet(excerpt).has_value();
    pdf.document = std::move(document);
    return pdf;
}

} // namespace mvk
