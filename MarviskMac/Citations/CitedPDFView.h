#pragma once
// The cited PDF: its pages one under the other, scaled to the view's width, rendered
// while they are in view, with the passage's highlights painted over the cited page. The
// PDF library's own view cannot highlight, hence a view of our own.
//
// Created for one CitedPDF (the pane makes a new view for a new one); the first layout
// is followed, one turn of the event loop later, by the reveal: the cited page, with up to
// 72 points of it above the topmost match (never above the page's top).
#include "MarviskMac/Citations/CitedPDF.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

namespace mvk {

class CitedPDFView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kPageGap = 8;       // pixels between pages and around them
    static constexpr double kRevealMargin = 72; // points shown above the passage

    explicit CitedPDFView(CitedPDF pdf, QWidget *parent = nullptr);

    const CitedPDF &pdf() const { return m_pdf; }
    // Pixels per point at the current width.
    double scale() const;
    // The top of a page (0-based) in content pixels.
    double pageTop(int pageIndex) const;
    // The content offset the reveal scrolls to; none when pageNumber lies past the last page.
    std::optional<int> revealOffset() const;
    void revealCitedPassage();

    // A reveal has been queued and has not run yet.
    bool revealPending() const { return m_revealPending; }

    // The colour of a highlight (yellow at 55 %).
    static QColor highlightColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleReveal();
    void updateScrollRange();
    QImage pageImage(int pageIndex, QSize pixels);

    CitedPDF m_pdf;
    QList<QSizeF> m_pageSizes; // points
    double m_widestPage = 0;
    bool m_revealPending = false;
    bool m_revealed = false;
    QHash<int, QImage> m_rendered; // page → image at the current scale
    int m_renderedWidth = -1;
};

} // namespace mvk
