#include "MarviskMac/Markdown/MarkdownRenderer.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstring>
#include <memory>
#include <optional>

namespace mvk {

namespace {

struct Parser
{
    Parser()
    {
        static const bool registered = [] {
            cmark_gfm_core_extensions_ensure_registered();
            return true;
        }();
        Q_UNUSED(registered);
        parser = cmark_parser_new(CMARK_OPT_DEFAULT);
        for (const char *name : {"table", "strikethrough", "autolink", "tasklist"})
            if (cmark_syntax_extension *ext = cmark_find_syntax_extension(name))
                cmark_parser_attach_syntax_extension(parser, ext);
    }
    ~Parser() { cmark_parser_free(parser); }
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;
    cmark_parser *parser;
};

using NodePtr = std::unique_ptr<cmark_node, decltype(&cmark_node_free)>;

NodePtr parse(const QByteArray &utf8)
{
    Parser p;
    cmark_parser_feed(p.parser, utf8.constData(), size_t(utf8.size()));
    return NodePtr(cmark_parser_finish(p.parser), &cmark_node_free);
}

// cmark-gfm 0.29.0.gfm.6 takes time quadratic in two shapes: image openers ("![") still
// open while links close after them (each link walks back over every one), and table rows
// of many cells (each cell is appended by walking the row's list). The text it reads is
// bounded so that neither can run away, in ways no real answer meets: past a text's first
// kMaxImageOpeners image openers, and past a line's first kMaxPipesPerLine pipes, each
// further "[" of an image opener or "|" is escaped, so it shows as the character itself.
constexpr qsizetype kMaxImageOpeners = 100;
constexpr qsizetype kMaxPipesPerLine = 200;

// The image openers ("![" with the "!" unescaped) in `s`, which starts a line.
qsizetype imageOpeners(QStringView s)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == u'\\')
            ++i;
        else if (s[i] == u'!' && s[i + 1] == u'[')
            ++count;
    }
    return count;
}

// `tail` (starting a line, after `imagesBefore` image openers) as cmark reads it, in UTF-8.
QByteArray parserInput(QStringView tail, qsizetype imagesBefore)
{
    QString bounded;
    qsizetype copied = 0;
    qsizetype images = imagesBefore;
    qsizetype pipes = 0;
    auto escapeAt = [&](qsizetype at) {
        bounded.append(tail.sliced(copied, at - copied));
        bounded.append(u'\\');
        copied = at;
    };
    for (qsizetype i = 0; i < tail.size(); ++i) {
        const QChar ch = tail[i];
        if (ch == u'\\') {
            ++i;
            if (i < tail.size() && tail[i] == u'\n')
                pipes = 0;
        } else if (ch == u'\n') {
            pipes = 0;
        } else if (ch == u'|') {
            if (++pipes > kMaxPipesPerLine)
                escapeAt(i);
        } else if (ch == u'!' && i + 1 < tail.size() && tail[i + 1] == u'[') {
            ++i;
            if (++images > kMaxImageOpeners)
                escapeAt(i);
        }
    }
    if (bounded.isEmpty()) // nothing escaped
        return tail.toUtf8();
    bounded.append(tail.sliced(copied));
    return bounded.toUtf8();
}

bool isType(cmark_node *node, const char *name)
{
    return std::strcmp(cmark_node_get_type_string(node), name) == 0;
}

// The line a top-level block starts on. A table whose header row was the last line of a
// paragraph reports the paragraph's first line, and the paragraph left of it line 0: the
// table really starts two lines above its first body row (or on the line above its
// delimiter row, its last, when it has none), and the paragraph where the table says.
int blockStartLine(cmark_node *node)
{
    const int reported = cmark_node_get_start_line(node);
    if (isType(node, "table")) {
        cmark_node *header = cmark_node_first_child(node);
        cmark_node *body = header ? cmark_node_next(header) : nullptr;
        const int headerLine = body ? cmark_node_get_start_line(body) - 2 : cmark_node_get_end_line(node) - 1;
        return std::max(reported, headerLine);
    }
    if (reported < 1) {
        cmark_node *next = cmark_node_next(node);
        if (next && isType(next, "table"))
            return cmark_node_get_start_line(next);
    }
    return reported;
}

// The start of the first line from `from` (a line start) that may define a link reference:
// after any quote and list markers it opens a "[" whose paragraph holds a "]:" further on.
// A superset of cmark's definitions (an escaped "\[" never counts); -1 when none.
qsizetype firstLinkDefinitionLine(QStringView s, qsizetype from)
{
    // The next "]:" and the next blank line, each found once for all the lines that ask.
    qsizetype colon = -2;
    qsizetype blank = -2;
    auto next = [s](qsizetype &found, QStringView what, qsizetype at) {
        if (found == -2 || (found >= 0 && found < at))
            found = s.indexOf(what, at);
        return found;
    };
    for (qsizetype line = from; line < s.size();) {
        qsizetype end = s.indexOf(u'\n', line);
        if (end < 0)
            end = s.size();
        qsizetype i = line;
        for (;;) {
            while (i < end && (s[i] == u' ' || s[i] == u'\t'))
                ++i;
            if (i >= end)
                break;
            if (s[i] == u'>') {
                ++i;
                continue;
            }
            qsizetype marker = 0;
            if (s[i] == u'-' || s[i] == u'*' || s[i] == u'+') {
                marker = 1;
            } else {
                while (i + marker < end && marker < 10 && s[i + marker].isDigit())
                    ++marker;
                marker = marker > 0 && i + marker < end && (s[i + marker] == u'.' || s[i + marker] == u')') ? marker + 1 : 0;
            }
            if (marker > 0 && (i + marker == end || s[i + marker] == u' ' || s[i + marker] == u'\t')) {
                i += marker;
                continue;
            }
            break;
        }
        if (i < end && s[i] == u'[') {
            const qsizetype c = next(colon, u"]:", i);
            if (c >= 0) {
                const qsizetype b = next(blank, u"\n\n", i);
                if (b < 0 || c < b)
                    return line;
            }
        }
        line = end + 1;
    }
    return -1;
}

QString literal(cmark_node *node)
{
    const char *text = cmark_node_get_literal(node);
    return text ? QString::fromUtf8(text) : QString();
}

// Writes the blocks of one parse at the end of the document.
class Writer
{
public:
    Writer(QTextDocument *document, const MarkdownStyle &style, bool atEmptyBlock)
        : m_cursor(document), m_style(style), m_atEmpty(atEmptyBlock),
          m_frames(document->rootFrame()->childFrames().size())
    {
        m_cursor.movePosition(QTextCursor::End);
        m_body.setFontFamilies({style.family});
        m_body.setFontPointSize(points(style.bodySize));
        m_body.setFontWeight(QFont::Normal);
        m_body.setForeground(style.text);
    }

    int position() const { return m_cursor.position(); }
    bool atEmptyBlock() const { return m_atEmpty; }
    // The formats of the empty block the next block takes over (none when it starts a new one).
    QTextBlockFormat emptyBlockFormat() const { return m_atEmpty ? m_cursor.blockFormat() : QTextBlockFormat(); }
    QTextCharFormat emptyCharFormat() const { return m_atEmpty ? m_cursor.blockCharFormat() : QTextCharFormat(); }

    // Walks the block's tree with cmark's iterator rather than by recursion: a stack frame
    // per level of nesting would let deep input (thousands of "> ") overflow the stack.
    void topLevel(cmark_node *node)
    {
        cmark_iter *iter = cmark_iter_new(node);
        for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
            cmark_node *current = cmark_iter_get_node(iter);
            if (event == CMARK_EVENT_EXIT) {
                leaveContainer(current);
            } else if (!enterContainer(current)) {
                // Written whole: its children are not walked.
                cmark_iter_reset(iter, current, CMARK_EVENT_EXIT);
            } else {
                continue;
            }
            blockDone(current);
        }
        cmark_iter_free(iter);
    }

private:
    static qreal points(qreal designSize) { return designSize * 72.0 / 96.0; }
    qreal em(qreal factor) const { return m_style.bodySize * factor; }

    QTextCharFormat baseFormat() const
    {
        QTextCharFormat f = m_body;
        if (m_quoteDepth > 0)
            f.setForeground(m_style.textSecondary);
        return f;
    }

    QTextBlockFormat blockFormat() const
    {
        QTextBlockFormat f;
        if (m_quoteDepth > 0) {
            f.setProperty(MarkdownRenderer::kQuoteDepthProperty, m_quoteDepth);
            f.setLeftMargin(13.0 * m_quoteDepth);
        }
        if (m_listIndent > 0)
            f.setIndent(m_listIndent);
        return f;
    }

    void beginBlock(const QTextBlockFormat &bf, const QTextCharFormat &cf)
    {
        ++m_written;
        if (m_atEmpty) {
            m_cursor.setBlockFormat(bf);
            m_cursor.setBlockCharFormat(cf);
            m_atEmpty = false;
        } else {
            m_cursor.insertBlock(bf, cf);
        }
        if (!m_numberText.isEmpty()) {
            m_cursor.insertText(std::exchange(m_numberText, QString()), cf);
        } else if (m_pendingList) {
            m_pendingList->add(m_cursor.block());
            m_pendingList = nullptr;
        } else if (m_newListFormat) {
            QTextList *list = m_cursor.createList(*m_newListFormat);
            m_newListFormat.reset();
            m_lists.back() = list;
        }
    }

    // Gives the last written block a bottom margin (a container's own spacing), unless the
    // container wrote none: the block before it belongs to another block, which rendered
    // on its own would not have the margin.
    void setLastBottomMargin(qreal margin, qsizetype writtenBefore)
    {
        if (m_written == writtenBefore)
            return;
        QTextBlockFormat f = m_cursor.blockFormat();
        f.setBottomMargin(margin);
        m_cursor.setBlockFormat(f);
    }

    // A list being written.
    struct ListFrame
    {
        QTextListFormat format;
        bool tight;
        bool wasTight;
        int start;  // its first number (1 for bullets)
        int number; // the current item's
        qsizetype written; // blocks written before it
    };

    // Writes `node` on entering it; false when it was written whole, true for a container
    // whose children come next.
    bool enterContainer(cmark_node *node)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            paragraph(node);
            return false;
        case CMARK_NODE_HEADING:
            heading(node);
            return false;
        case CMARK_NODE_CODE_BLOCK:
            codeBlock(literal(node));
            return false;
        case CMARK_NODE_HTML_BLOCK: {
            QString text = literal(node);
            if (text.endsWith(u'\n'))
                text.chop(1);
            QTextBlockFormat bf = blockFormat();
            bf.setBottomMargin(m_inTightList ? 0 : 10);
            beginBlock(bf, baseFormat());
            m_cursor.insertText(text.replace(u'\n', QChar::LineSeparator), baseFormat());
            return false;
        }
        case CMARK_NODE_THEMATIC_BREAK: {
            QTextBlockFormat bf = blockFormat();
            bf.setTopMargin(14);
            bf.setBottomMargin(14);
            bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
            beginBlock(bf, baseFormat());
            return false;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            ++m_quoteDepth;
            m_quoteWritten.append(m_written);
            return true;
        case CMARK_NODE_LIST:
            enterList(node);
            return true;
        case CMARK_NODE_ITEM:
            enterItem(node);
            return true;
        case CMARK_NODE_TEXT:
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            return false;
        default:
            break;
        }
        if (isType(node, "table")) {
            table(node);
            return false;
        }
        // Anything else: its children as blocks.
        return true;
    }

    void leaveContainer(cmark_node *node)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_BLOCK_QUOTE:
            --m_quoteDepth;
            setLastBottomMargin(10, m_quoteWritten.takeLast());
            return;
        case CMARK_NODE_LIST:
            leaveList();
            return;
        case CMARK_NODE_ITEM:
            m_itemFirstBlock = false;
            m_taskState = 0;
            ++m_listFrames.back().number;
            return;
        default:
            return;
        }
    }

    void blockDone(cmark_node *node)
    {
        cmark_node *parent = cmark_node_parent(node);
        if (parent && cmark_node_get_type(parent) == CMARK_NODE_ITEM) {
            // Only the item's first block carries the marker.
            m_pendingList = nullptr;
            m_newListFormat.reset();
            m_numberText.clear();
        }
    }

    void paragraph(cmark_node *node)
    {
        QTextBlockFormat bf = blockFormat();
        bf.setBottomMargin(m_inTightList ? 0 : 10);
        if (m_itemFirstBlock) {
            bf.setTopMargin(em(0.25));
            m_itemFirstBlock = false;
        }
        bf.setLineHeight(em(0.3), QTextBlockFormat::LineDistanceHeight);
        if (m_taskState != 0) {
            bf.setMarker(m_taskState > 0 ? QTextBlockFormat::MarkerType::Checked
                                         : QTextBlockFormat::MarkerType::Unchecked);
            m_taskState = 0;
        }
        const QTextCharFormat cf = baseFormat();
        beginBlock(bf, cf);
        if (isLoneImage(node)) {
            QTextCharFormat note = cf;
            note.setFontPointSize(points(12));
            note.setForeground(m_style.textMuted);
            m_cursor.insertText(QStringLiteral("Image not shown"), note);
            return;
        }
        inlines(node, cf);
    }

    static bool isLoneImage(cmark_node *paragraph)
    {
        cmark_node *image = nullptr;
        for (cmark_node *c = cmark_node_first_child(paragraph); c; c = cmark_node_next(c)) {
            const auto type = cmark_node_get_type(c);
            if (type == CMARK_NODE_IMAGE && !image)
                image = c;
            else if (type == CMARK_NODE_TEXT && literal(c).trimmed().isEmpty())
                continue;
            else
                return false;
        }
        return image != nullptr;
    }

    void heading(cmark_node *node)
    {
        const int level = cmark_node_get_heading_level(node);
        static constexpr qreal tops[] = {16, 14, 12, 12, 12, 12};
        static constexpr qreal bottoms[] = {8, 6, 4, 4, 4, 4};
        static constexpr qreal sizes[] = {1.35, 1.18, 1.04, 1, 1, 1};
        const int i = std::clamp(level, 1, 6) - 1;
        QTextBlockFormat bf = blockFormat();
        bf.setHeadingLevel(level);
        bf.setTopMargin(tops[i]);
        bf.setBottomMargin(bottoms[i]);
        QTextCharFormat cf = baseFormat();
        cf.setFontPointSize(points(em(sizes[i])));
        cf.setFontWeight(QFont::DemiBold);
        if (level == 6)
            cf.setForeground(m_style.textSecondary);
        beginBlock(bf, cf);
        inlines(node, cf);
    }

    void codeBlock(QString text)
    {
        if (text.endsWith(u'\n'))
            text.chop(1);
        if (m_frames >= kMaxFrames) {
            plainCodeBlock(text);
            return;
        }
        QTextFrameFormat ff;
        ff.setPadding(11);
        ff.setBackground(m_style.surfaceLight);
        ff.setBorder(0);
        ff.setBottomMargin(10);
        ff.setLeftMargin(m_quoteDepth * 13.0);
        ff.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        ff.setProperty(MarkdownRenderer::kCodeBlockProperty, true);
        QTextFrame *frame = m_cursor.insertFrame(ff);
        ++m_written;
        ++m_frames;
        QTextBlockFormat bf;
        bf.setLineHeight(em(0.2), QTextBlockFormat::LineDistanceHeight);
        bf.setNonBreakableLines(true);
        QTextCharFormat cf = baseFormat();
        cf.setFontFamilies({m_style.monoFamily});
        cf.setFontFixedPitch(true);
        cf.setFontPointSize(points(em(0.84)));
        m_cursor.setBlockFormat(bf);
        m_cursor.setBlockCharFormat(cf);
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                m_cursor.insertBlock(bf, cf);
            m_cursor.insertText(lines[i], cf);
        }
        m_cursor.setPosition(frame->lastPosition() + 1);
        m_atEmpty = true;
        m_itemFirstBlock = false;
    }

    // Qt finds a new frame's place among the document's frames one by one, so thousands of
    // code blocks would cost the square of their number: past kMaxFrames frames a code
    // block is written as blocks with the code's background, without a frame.
    void plainCodeBlock(const QString &text)
    {
        QTextBlockFormat bf;
        bf.setLineHeight(em(0.2), QTextBlockFormat::LineDistanceHeight);
        bf.setNonBreakableLines(true);
        bf.setBackground(m_style.surfaceLight);
        bf.setLeftMargin(m_quoteDepth * 13.0);
        bf.setProperty(MarkdownRenderer::kCodeBlockProperty, true);
        QTextCharFormat cf = baseFormat();
        cf.setFontFamilies({m_style.monoFamily});
        cf.setFontFixedPitch(true);
        cf.setFontPointSize(points(em(0.84)));
        // Like a frame, the code carries no list marker.
        m_pendingList = nullptr;
        m_newListFormat.reset();
        m_numberText.clear();
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i + 1 == lines.size())
                bf.setBottomMargin(10);
            beginBlock(bf, cf);
            m_cursor.insertText(lines[i], cf);
        }
        m_itemFirstBlock = false;
    }

    void enterList(cmark_node *node)
    {
        const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        ++m_listIndent;
        m_lists.append(nullptr);
        QTextListFormat lf;
        if (ordered) {
            lf.setStyle(QTextListFormat::ListDecimal);
            lf.setNumberSuffix(cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM ? QStringLiteral(")")
                                                                                   : QStringLiteral("."));
        } else {
            static constexpr QTextListFormat::Style bullets[] = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                                                 QTextListFormat::ListSquare};
            lf.setStyle(bullets[(m_listIndent - 1) % 3]);
        }
        lf.setIndent(m_listIndent);
        // This Qt cannot start a list's numbering elsewhere than 1: such a list writes its
        // numbers as text.
        const int start = ordered ? cmark_node_get_list_start(node) : 1;
        m_listFrames.append({lf, bool(cmark_node_get_list_tight(node)), m_inTightList, start, start, m_written});
    }

    void enterItem(cmark_node *item)
    {
        const ListFrame &frame = m_listFrames.back();
        m_inTightList = frame.tight;
        if (frame.start != 1)
            m_numberText = QString::number(frame.number) + frame.format.numberSuffix() + QLatin1Char(' ');
        else if (m_lists.back())
            m_pendingList = m_lists.back();
        else
            m_newListFormat = frame.format;
        m_itemFirstBlock = true;
        if (isType(item, "tasklist"))
            m_taskState = cmark_gfm_extensions_get_tasklist_item_checked(item) ? 1 : -1;
        if (cmark_node_first_child(item) == nullptr) {
            QTextBlockFormat bf = blockFormat();
            bf.setTopMargin(em(0.25));
            beginBlock(bf, baseFormat());
        }
    }

    void leaveList()
    {
        m_lists.removeLast();
        --m_listIndent;
        m_inTightList = m_listFrames.last().wasTight;
        const qsizetype writtenBefore = m_listFrames.last().written;
        m_listFrames.removeLast();
        if (m_listIndent == 0)
            setLastBottomMargin(10, writtenBefore);
    }

    void table(cmark_node *node)
    {
        const int columns = cmark_gfm_extensions_get_table_columns(node);
        const int rows = tableRows(node);
        if (rows == 0 || columns <= 0)
            return;
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setBorderBrush(m_style.border);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setCellPadding(0);
        tf.setBottomMargin(12);
        tf.setLeftMargin(m_quoteDepth * 13.0);
        tf.setHeaderRowCount(1);
        QTextTable *t = m_cursor.insertTable(rows, columns, tf);
        ++m_written;
        ++m_frames;
        writeRows(t, node, 0);
        m_cursor.setPosition(t->lastPosition() + 1);
        m_atEmpty = true;
        m_itemFirstBlock = false;
    }

public:
    static int tableRows(cmark_node *node)
    {
        int rows = 0;
        for (cmark_node *r = cmark_node_first_child(node); r; r = cmark_node_next(r))
            ++rows;
        return rows;
    }

    // Brings a table written from an earlier text of the same block up to `node`: rows
    // before `firstRow` came from unchanged lines and stay; the others are written again,
    // and rows are added. Editing cells leaves the document's frames alone.
    void patchTable(QTextTable *t, cmark_node *node, int firstRow)
    {
        const int rows = tableRows(node);
        for (int row = firstRow; row < t->rows(); ++row) {
            for (int column = 0; column < t->columns(); ++column) {
                QTextTableCell cell = t->cellAt(row, column);
                QTextCursor c = cell.firstCursorPosition();
                c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                c.removeSelectedText();
                c.setBlockFormat(QTextBlockFormat());
                c.setBlockCharFormat(QTextCharFormat());
                cell.setFormat(QTextTableCellFormat());
            }
        }
        if (rows > t->rows())
            t->appendRows(rows - t->rows());
        else if (rows < t->rows())
            t->removeRows(rows, t->rows() - rows); // a last line that left the table
        writeRows(t, node, firstRow);
    }

private:
    void writeRows(QTextTable *t, cmark_node *node, int firstRow)
    {
        const int columns = t->columns();
        const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(node);
        int row = 0;
        for (cmark_node *r = cmark_node_first_child(node); r; r = cmark_node_next(r), ++row) {
            if (row < firstRow)
                continue;
            const bool header = row == 0;
            int column = 0;
            for (cmark_node *c = cmark_node_first_child(r); c && column < columns; c = cmark_node_next(c), ++column) {
                QTextTableCell cell = t->cellAt(row, column);
                QTextTableCellFormat cellFormat;
                cellFormat.setTopPadding(6);
                cellFormat.setBottomPadding(6);
                cellFormat.setLeftPadding(9);
                cellFormat.setRightPadding(9);
                if (header)
                    cellFormat.setBackground(m_style.surfaceLight);
                QTextCursor cellCursor = cell.firstCursorPosition();
                QTextBlockFormat bf;
                const uint8_t align = alignments ? alignments[column] : 0;
                if (align == 'c')
                    bf.setAlignment(Qt::AlignHCenter);
                else if (align == 'r')
                    bf.setAlignment(Qt::AlignRight);
                QTextCharFormat cf = baseFormat();
                if (!m_style.cellFamily.isEmpty())
                    cf.setFontFamilies({m_style.cellFamily});
                cf.setFontPointSize(points(em(0.9)));
                if (header)
                    cf.setFontWeight(QFont::DemiBold);
                cellCursor.setBlockFormat(bf);
                cellCursor.setBlockCharFormat(cf);
                QTextCursor saved = m_cursor;
                m_cursor = cellCursor;
                inlines(c, cf);
                m_cursor = saved;
                // After the cell's block char format, which shares the cell's own format.
                cell.setFormat(cellFormat);
            }
        }
    }

    // The inlines under `parent`, each container's format derived from the one around it.
    // Walked with cmark's iterator and a stack of formats: emphasis or links nested
    // thousands deep must not take a stack frame each.
    void inlines(cmark_node *parent, const QTextCharFormat &format)
    {
        QList<QTextCharFormat> formats{format};
        cmark_iter *iter = cmark_iter_new(parent);
        cmark_iter_next(iter); // entering `parent`
        for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
            cmark_node *node = cmark_iter_get_node(iter);
            if (event == CMARK_EVENT_EXIT) {
                if (node == parent)
                    break;
                formats.removeLast();
                continue;
            }
            if (cmark_node_get_type(node) == CMARK_NODE_IMAGE) {
                // Never loaded, and an inline one shows nothing.
                cmark_iter_reset(iter, node, CMARK_EVENT_EXIT);
                continue;
            }
            if (std::optional<QTextCharFormat> inner = inlineNode(node, formats.last()))
                formats.append(std::move(*inner));
        }
        cmark_iter_free(iter);
    }

    // Writes a leaf inline; for a container, returns the format of its children.
    std::optional<QTextCharFormat> inlineNode(cmark_node *node, const QTextCharFormat &format)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_HTML_INLINE:
            m_cursor.insertText(literal(node), format);
            return std::nullopt;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            m_cursor.insertText(QString(QChar::LineSeparator), format);
            return std::nullopt;
        case CMARK_NODE_CODE: {
            QTextCharFormat f = format;
            f.setFontFamilies({m_style.monoFamily});
            f.setFontFixedPitch(true);
            f.setFontPointSize(format.fontPointSize() * 0.88);
            f.setBackground(m_style.surfaceLight);
            m_cursor.insertText(literal(node), f);
            return std::nullopt;
        }
        case CMARK_NODE_HTML_BLOCK:
        case CMARK_NODE_THEMATIC_BREAK:
        case CMARK_NODE_CODE_BLOCK:
            return std::nullopt; // leaves the iterator does not leave again; none occur here
        case CMARK_NODE_EMPH: {
            QTextCharFormat f = format;
            f.setFontItalic(true);
            return f;
        }
        case CMARK_NODE_STRONG: {
            QTextCharFormat f = format;
            f.setFontWeight(QFont::DemiBold);
            return f;
        }
        case CMARK_NODE_LINK: {
            QTextCharFormat f = format;
            f.setAnchor(true);
            const char *url = cmark_node_get_url(node);
            f.setAnchorHref(url ? QString::fromUtf8(url) : QString());
            f.setForeground(m_style.link);
            return f;
        }
        default:
            break;
        }
        if (isType(node, "strikethrough")) {
            QTextCharFormat f = format;
            f.setFontStrikeOut(true);
            return f;
        }
        return format;
    }

    QTextCursor m_cursor;
    const MarkdownStyle &m_style;
    QTextCharFormat m_body;
    bool m_atEmpty;
    int m_quoteDepth = 0;
    int m_listIndent = 0;
    bool m_inTightList = false;
    bool m_itemFirstBlock = false;
    int m_taskState = 0; // 1 checked, -1 unchecked, 0 none
    QList<QTextList *> m_lists;
    QList<ListFrame> m_listFrames;
    QList<qsizetype> m_quoteWritten; // per open quote, the blocks written before it
    qsizetype m_written = 0;         // blocks, code frames and tables written
    qsizetype m_frames;              // the document's top frames (code blocks, tables)
    static constexpr qsizetype kMaxFrames = 200;
    QTextList *m_pendingList = nullptr;
    QString m_numberText;
    std::optional<QTextListFormat> m_newListFormat;
};

} // namespace

MarkdownRenderer::MarkdownRenderer(QTextDocument *document, MarkdownStyle style)
    : m_document(document), m_style(std::move(style))
{
    m_document->setUndoRedoEnabled(false);
}

void MarkdownRenderer::setStyle(const MarkdownStyle &style)
{
    if (style == m_style)
        return;
    m_style = style;
    m_starts.clear();
    m_source.clear();
}

void MarkdownRenderer::renderCopy(QTextDocument *document) const
{
    MarkdownRenderer(document, m_style).render(m_source);
}

QString MarkdownRenderer::normalized(const QString &markdown)
{
    if (!markdown.contains(u'\r'))
        return markdown; // shared, not copied
    QString text = markdown;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void MarkdownRenderer::renderAfresh(const QString &markdown)
{
    m_starts.clear();
    m_source.clear();
    render(markdown);
}

void MarkdownRenderer::render(const QString &markdown, qsizetype unchanged)
{
    // A known-unchanged prefix equals m_source's only when the last input needed no
    // normalising; it then holds no "\r" either.
    unchanged = m_lastHadReturn ? 0 : std::clamp<qsizetype>(unchanged, 0, std::min(markdown.size(), m_source.size()));
    m_lastHadReturn = QStringView(markdown).sliced(unchanged).contains(u'\r');
    const QString text = m_lastHadReturn ? normalized(markdown) : markdown;
    if (m_lastHadReturn)
        unchanged = 0;
    // A top-level block is final once a later one starts on a complete line: a block that
    // starts on the last, unfinished line may still join the one before it (a table row).
    // So the re-parse starts at the last block that begins before the unfinished line,
    // provided the text up to there is unchanged.
    const qsizetype unfinishedLine = m_source.lastIndexOf(u'\n') + 1;
    qsizetype restart = m_starts.size() - 1;
    while (restart >= 0 && m_starts[restart].sourceOffset >= unfinishedLine)
        --restart;
    // A table takes its header row from the last line of a paragraph: until the table is
    // final, so is not the block before it (the paragraph may take the line back).
    while (restart > 0 && m_starts[restart].table)
        --restart;
    if (restart >= 0) {
        const qsizetype offset = m_starts[restart].sourceOffset;
        const qsizetype known = std::min(unchanged, offset);
        if (text.size() >= offset
            && QStringView(text).sliced(known, offset - known) == QStringView(m_source).sliced(known, offset - known)) {
            // Only the re-parsed tail is replaced: m_source is the renderer's own buffer,
            // so this costs the tail, not the whole text.
            const QString previous = m_source.sliced(offset);
            m_source.truncate(offset);
            m_source.append(QStringView(text).sliced(offset));
            if (!mayDefineLinks(offset)) {
                renderFrom(int(restart), previous);
                return;
            }
            // A link reference definition changes the links of blocks before it, and the
            // tail parsed alone would miss one before it: such a text renders whole.
            m_starts.clear();
            m_document->clear();
            renderFrom(0, QString());
            return;
        }
    }
    m_starts.clear();
    m_document->clear();
    // A copy of its own, not one shared with the caller's text, which grows in place.
    m_source = QString(text.constData(), text.size());
    m_definitionLine = -1;
    (void)mayDefineLinks(0);
    renderFrom(0, QString());
}

bool MarkdownRenderer::mayDefineLinks(qsizetype from)
{
    // One found in the unchanged text before `from` still stands.
    if (m_definitionLine >= 0 && m_definitionLine < from)
        return true;
    m_definitionLine = firstLinkDefinitionLine(m_source, from);
    return m_definitionLine >= 0;
}

void MarkdownRenderer::renderFrom(int first, const QString &previous)
{
    const qsizetype offset = first < m_starts.size() ? m_starts[first].sourceOffset : 0;
    const QStringView tail = QStringView(m_source).sliced(offset);
    // The image openers before the tail: counted on from the last render's offset while
    // the text before it is unchanged.
    if (m_imagesCountedTo > offset) {
        m_imagesCountedTo = 0;
        m_imagesBefore = 0;
    }
    m_imagesBefore += imageOpeners(QStringView(m_source).sliced(m_imagesCountedTo, offset - m_imagesCountedTo));
    m_imagesCountedTo = offset;
    NodePtr root = parse(parserInput(tail, m_imagesBefore));
    // Line starts of the tail, for mapping a block's first line to its source offset.
    QList<qsizetype> lineStarts{0};
    for (qsizetype i = 0; i < tail.size(); ++i)
        if (tail[i] == u'\n')
            lineStarts.append(i + 1);
    QList<qsizetype> starts;
    QList<cmark_node *> nodes;
    int previousLine = 1;
    for (cmark_node *node = root ? cmark_node_first_child(root.get()) : nullptr; node; node = cmark_node_next(node)) {
        const int line = std::max(previousLine, blockStartLine(node));
        starts.append(offset + lineStarts.value(line - 1, tail.size()));
        nodes.append(node);
        previousLine = line;
    }

    // Re-parsed blocks whose source is what it was render as they did: they stay.
    // `previous` starts at `offset`.
    auto slice = [offset](QStringView source, qsizetype base, const QList<qsizetype> &from, qsizetype i) {
        const qsizetype end = i + 1 < from.size() ? from[i + 1] : base + source.size();
        return source.sliced(from[i] - base, end - from[i]);
    };
    QList<qsizetype> oldStarts;
    for (qsizetype i = first; i < m_starts.size(); ++i)
        oldStarts.append(m_starts[i].sourceOffset);
    qsizetype same = 0;
    while (same < nodes.size() && same + 1 < oldStarts.size() && starts[same] == oldStarts[same]
           && slice(m_source, 0, starts, same) == slice(previous, offset, oldStarts, same))
        ++same;
    const qsizetype keep = first + same;
    m_keptLast = int(keep);

    // Removing the open tail and writing it again is one edit of the document.
    QTextCursor edit(m_document);
    edit.beginEditBlock();

    // A table that only grew at its last line keeps its table: the rows of its complete,
    // unchanged lines stay, the rest is written into it (rebuilding a table makes the
    // document scan all its frames).
    if (keep < m_starts.size() && same < nodes.size() && starts[same] == oldStarts[same]
        && isType(nodes[same], "table")) {
        const QStringView before = slice(previous, offset, oldStarts, same);
        const QStringView now = slice(m_source, 0, starts, same);
        const qsizetype lastLine = before.lastIndexOf(u'\n') + 1;
        const int completeLines = int(before.first(lastLine).count(u'\n'));
        QTextCursor at(m_document);
        at.setPosition(m_starts[keep].position + (m_starts[keep].atEmptyBlock ? 0 : 1));
        QTextTable *table = at.currentTable();
        if (!table) {
            at.setPosition(m_starts[keep].position + 1);
            table = at.currentTable();
        }
        const int columns = cmark_gfm_extensions_get_table_columns(nodes[same]);
        if (table && completeLines >= 2 && now.startsWith(before.first(lastLine)) && table->columns() == columns
            && table->firstPosition() > m_starts[keep].position) {
            const int unchangedRows = std::min(completeLines - 1, table->rows());
            if (Writer::tableRows(nodes[same]) >= unchangedRows) {
                if (keep + 1 < m_starts.size()) {
                    const Start next = m_starts[keep + 1];
                    edit.setPosition(next.position);
                    edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                    edit.removeSelectedText();
                    edit.setBlockFormat(next.emptyBlockFormat);
                    edit.setBlockCharFormat(next.emptyCharFormat);
                }
                m_starts.resize(keep + 1);
                Writer patcher(m_document, m_style, true);
                patcher.patchTable(table, nodes[same], unchangedRows);
                Writer writer(m_document, m_style, true);
                for (qsizetype i = same + 1; i < nodes.size(); ++i) {
                    m_starts.append({starts[i], writer.position(), writer.atEmptyBlock(), isType(nodes[i], "table"),
                                     writer.emptyBlockFormat(), writer.emptyCharFormat()});
                    writer.topLevel(nodes[i]);
                }
                m_keptLast = int(keep);
                edit.endEditBlock();
                return;
            }
        }
    }

    bool atEmpty = true;
    if (keep < m_starts.size()) {
        const Start from = m_starts[keep];
        atEmpty = from.atEmptyBlock;
        edit.setPosition(from.position);
        // A block's format lives on the separator at its end: the block that ends at the
        // cut takes the format of the document's last block, so it is given its own back;
        // an empty block taken over gets the formats it had before.
        const QTextBlockFormat blockFormat = from.atEmptyBlock ? from.emptyBlockFormat : edit.blockFormat();
        const QTextCharFormat charFormat = from.atEmptyBlock ? from.emptyCharFormat : edit.blockCharFormat();
        edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        edit.setBlockFormat(blockFormat);
        edit.setBlockCharFormat(charFormat);
        m_starts.resize(keep);
    }
    Writer writer(m_document, m_style, atEmpty);
    for (qsizetype i = same; i < nodes.size(); ++i) {
        m_starts.append({starts[i], writer.position(), writer.atEmptyBlock(), isType(nodes[i], "table"),
                                     writer.emptyBlockFormat(), writer.emptyCharFormat()});
        writer.topLevel(nodes[i]);
    }
    edit.endEditBlock();
}

} // namespace mvk
