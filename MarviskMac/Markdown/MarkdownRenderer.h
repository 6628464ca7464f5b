#pragma once
// Renders Markdown (CommonMark with the GitHub tables, strikethrough, autolinks and task
// lists) into a QTextDocument through a QTextCursor. Links become anchors whose href is the
// destination as written; images are never loaded (an image alone in a paragraph shows
// "Image not shown"); raw HTML is shown as its text. Soft breaks are line breaks.
//
// Rendering again after the text grew keeps the top-level blocks that can no longer
// change and re-parses only from the start of the last one, so a streamed answer costs
// about its own length; the document always equals a fresh render of the same text. A
// text that may define a link reference ("[x]: …") renders whole every time: a definition
// changes the links of blocks before it.
#include "MarviskMac/Markdown/MarkdownStyle.h"

#include <QList>
#include <QTextFormat>
#include <QString>

class QTextDocument;

namespace mvk {

class MarkdownRenderer
{
public:
    // Block properties the view reads (QTextFormat user properties).
    static constexpr int kQuoteDepthProperty = 0x100000 + 1;
    static constexpr int kCodeBlockProperty = 0x100000 + 2;

    MarkdownRenderer(QTextDocument *document, MarkdownStyle style);

    void setStyle(const MarkdownStyle &style); // the next render starts afresh
    const MarkdownStyle &style() const { return m_style; }

    // Renders `markdown`, reusing what of the last render is final. `unchanged`: how many
    // leading characters the caller knows to equal those of the last `markdown` (spares
    // comparing them).
    void render(const QString &markdown, qsizetype unchanged = 0);
    // Forgets the last render, then renders.
    void renderAfresh(const QString &markdown);
    // Renders the last text afresh into `document` in the same style: the shown document
    // again, for measuring it apart (a rendered document is not safe to clone).
    void renderCopy(QTextDocument *document) const;
    // Top-level blocks taken over from the previous render by the last `render`.
    int keptBlocks() const { return m_keptLast; }

    // The text as the renderer reads it ("\r\n" and "\r" become "\n").
    static QString normalized(const QString &markdown);

private:
    struct Start
    {
        qsizetype sourceOffset; // where the block's first line starts in m_source
        int position;           // document position before the block was written
        bool atEmptyBlock;      // the block took over an empty block there
        bool table = false;     // a table, whose header row may come from the paragraph before
        // That empty block's formats before the block was written (the block before may
        // have set them, as a quote ending in a code block sets its bottom margin).
        QTextBlockFormat emptyBlockFormat = {};
        QTextCharFormat emptyCharFormat = {};
    };
    // Re-parses from block `first` of m_starts (0 with none) and writes what changed;
    // `previous` is the text the blocks from `first` were written from (from the first one's
    // start on).
    void renderFrom(int first, const QString &previous);
    // Whether m_source may define a link reference, scanning it from `from` (a line start;
    // the text before it is unchanged since the last call).
    bool mayDefineLinks(qsizetype from);

    QTextDocument *m_document;
    MarkdownStyle m_style;
    QString m_source;
    QList<Start> m_starts;
    int m_keptLast = 0;
    qsizetype m_imagesCountedTo = 0; // image openers in m_source before this offset:
    qsizetype m_imagesBefore = 0;    // (what cmark reads is bounded by their number)
    qsizetype m_definitionLine = -1; // the first line of m_source that may define a link, or -1
    bool m_lastHadReturn = false; // the last input held a "\r" (m_source differs from it)
};

} // namespace mvk
