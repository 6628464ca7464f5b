#pragma once
// A cited PDF opened at its page, with every place of the passage found there. The PDF
// library cannot annotate, so the highlights are rectangles (page points, origin at the
// top left, y growing downward) that the page view paints over the rendered page.
#include "MarviskMac/Citations/CitationTarget.h"

#include <QByteArray>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class QPdfDocument;

namespace mvk {

struct CitedPDF
{
    QUuid id;                               // new for every one built: the view's identity
    std::shared_ptr<QPdfDocument> document; // shared; owns the buffer it reads from
    QByteArray data;                        // the bytes exactly as fetched
    QString fileName;
    int pageNumber = 1; // 1-based, the page shown first
    bool pageKnown = false;
    bool lineageUnavailable = false;
    QList<QRectF> highlights;       // one per line of every match, on page pageNumber
    std::optional<QRectF> selection; // the topmost match, to bring into view
    bool hasExcerpt = false;

    // Same build (same id); the document is the same object then too.
    friend bool operator==(const CitedPDF &a, const CitedPDF &b) { return a.id == b.id; }
};

// Opens `bytes` as a PDF document held in memory; none when they are not a PDF with at
// least one page.
std::shared_ptr<QPdfDocument> openPDFDocument(const QByteArray &bytes);

// The PDF at the target's page (clamped to the last page) with the excerpt's places
// marked; none when the bytes are not a PDF with at least one page. Without a usable page
// (absent, below 1, or pageUnknown) it opens at page 1 and marks nothing.
std::optional<CitedPDF> markPassage(const QByteArray &bytes, const CitationTarget &target, const QString &fileName,
                                    const std::optional<QString> &excerpt);

// The line rectangles of a selection's polygons: pieces on one line (overlapping vertical
// extents, in text order) are joined; empty rectangles are skipped.
QList<QRectF> selectionLineRects(const QList<QPolygonF> &bounds);

} // namespace mvk
