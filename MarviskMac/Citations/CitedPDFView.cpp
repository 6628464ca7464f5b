/*
 * Paints the pages of a PDF in one scrolling column and scrolls once to the cited passage. Page
 * sizes are read in the constructor; scale and pageTop derive positions from them and the
 * viewport's width, and the scroll range and the reveal build on those two. The first show queues
 * the reveal. Painting renders pages on demand through a small cache that holds images for one
 * viewport width at a time; m_renderedWidth records that width and also serves resizeEvent as the
 * width before the change.
 */
#include "MarviskMac/Citations/CitedPDFView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPdfDocument>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace mvk {

CitedPDFView::CitedPDFView(CitedPDF pdf, QWidget *parent) : QAbstractScrollArea(parent), m_pdf(std::move(pdf))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    if (m_pdf.document) {
        for (int i = 0; i < m_pdf.document->pageCount(); ++i) {
            const QSizeF size = m_pdf.document->pagePointSize(i);
            m_pageSizes.append(size);
            m_widestPage = std::max(m_widestPage, size.width());
        }
    }
    verticalScrollBar()->setSingleStep(24);
}

QColor CitedPDFView::highlightColor()
{
    QColor yellow(255, 204, 0);
    yellow.setAlphaF(0.55f);
    return yellow;
}

double CitedPDFView::scale() const
{
    // The widest page sets one scale for the whole document: at 600 points wide, a 1216-pixel
    // viewport less two 8-pixel gaps gives 1200 / 600 = 2. Narrower pages stay narrower in
    // proportion.
    if (m_widestPage <= 0)
        return 1.0;
    const double width = std::max(1, viewport()->width() - 2 * kPageGap);
    return width / m_widestPage;
}

double CitedPDFView::pageTop(int pageIndex) const
{
    // Passing the page count gives the height of the whole content, last gap included: two pages
    // 100 pixels high give 8, 116 and 224 for indexes 0, 1 and 2.
    double top = kPageGap;
    const double s = scale();
    for (int i = 0; i < pageIndex && i < m_pageSizes.size(); ++i)
        top += m_pageSizes[i].height() * s + kPageGap;
    return top;
}

void CitedPDFView::updateScrollRange()
{
    const double total = pageTop(int(m_pageSizes.size()));
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, int(std::ceil(total)) - viewport()->height()));
}

std::optional<int> CitedPDFView::revealOffset() const
{
    const int index = m_pdf.pageNumber - 1;
    if (index < 0 || index >= m_pageSizes.size())
        return std::nullopt;
    double offset = pageTop(index) - kPageGap;
    // A match at 100 points and scale 2 scrolls to (100 - 72) * 2 = 56 pixels below the page's
    // top; one at 50 points is held at 0.
    if (m_pdf.selection) {
        // Page space here grows downward, so the page's top edge is 0.
        const double top = std::max(0.0, m_pdf.selection->top() - kRevealMargin);
        offset = pageTop(index) + top * scale();
    }
    return int(std::lround(offset));
}

void CitedPDFView::revealCitedPassage()
{
    m_revealPending = false;
    const auto offset = revealOffset();
    if (!offset)
        return;
    // The range comes first: a scroll bar clamps its value to the range, so an outdated range
    // could cut the offset short.
    updateScrollRange();
    verticalScrollBar()->setValue(*offset);
}

void CitedPDFView::scheduleReveal()
{
    if (m_revealPending || m_revealed)
        return;
    m_revealPending = true;
    // Set when queued, so showing the view again later does not pull the reader back to the
    // passage.
    m_revealed = true;
    // After the view has its size and first layout; a view gone by then does nothing.
    QTimer::singleShot(0, this, [this] { revealCitedPassage(); });
}

void CitedPDFView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    scheduleReveal();
}

void CitedPDFView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Keep the same place of the document in view at the new scale.
    const double before = m_renderedWidth > 0 ? double(verticalScrollBar()->value()) : 0.0;
    const int oldWidth = m_renderedWidth;
    // The new range may clamp the scroll bar, which is why its value was read before.
    updateScrollRange();
    // The side gaps do not scale and are taken off: going from 416 to 816 pixels gives 800 / 400,
    // so an offset of 300 becomes 600.
    if (oldWidth > 0 && viewport()->width() != oldWidth && oldWidth > 2 * kPageGap)
        verticalScrollBar()->setValue(int(before * (viewport()->width() - 2 * kPageGap) / (oldWidth - 2 * kPageGap)));
}

QImage CitedPDFView::pageImage(int pageIndex, QSize pixels)
{
    if (m_renderedWidth != viewport()->width()) {
        m_rendered.clear();
        m_renderedWidth = viewport()->width();
    }
    auto found = m_rendered.constFind(pageIndex);
    if (found != m_rendered.cend())
        return *found;
    QImage image = m_pdf.document->render(pageIndex, pixels);
    // Only pages near the view are kept.
    if (m_rendered.size() > 8)
        m_rendered.clear();
    // The cache is emptied whole once it holds nine images, so it never grows past nine.
    m_rendered.insert(pageIndex, image);
    return image;
}

void CitedPDFView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Mid).lighter(130));
    if (!m_pdf.document)
        return;
    if (m_renderedWidth != viewport()->width())
        updateScrollRange();
    const double s = scale();
    const double dpr = devicePixelRatioF();
    const int scroll = verticalScrollBar()->value();
    const int viewHeight = viewport()->height();
    double top = kPageGap;
    for (int i = 0; i < m_pageSizes.size(); ++i) {
        const QSizeF size = m_pageSizes[i] * s;
        const double y = top - scroll;
        // Advanced before the visibility test, so skipped pages still count toward the positions
        // of those below.
        top += size.height() + kPageGap;
        if (y + size.height() < 0 || y > viewHeight)
            continue;
        const QRectF target(kPageGap, y, size.width(), size.height());
        const QSize pixels(std::max(1, int(std::lround(size.width() * dpr))),
                           std::max(1, int(std::lround(size.height() * dpr))));
        QImage image = pageImage(i, pixels);
        // White paper goes first: it shows through transparent parts of the image and stands in
        // when rendering gives none.
        painter.fillRect(target, Qt::white);
        if (!image.isNull())
            painter.drawImage(target, image);
        if (i == m_pdf.pageNumber - 1) {
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(highlightColor());
            // Multiplying tints the white paper but leaves black text black, where ordinary
            // blending would wash the text out.
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            for (const QRectF &rect : std::as_const(m_pdf.highlights))
                painter.drawRect(QRectF(target.left() + rect.left() * s, y + rect.top() * s, rect.width() * s,
                                        rect.height() * s));
            painter.restore();
        }
    }
}

} // namespace mvk
