/*
 * Renders a memo as US Letter PDF bytes: a fixed cover, then the numbered sections flowed over as
 * many pages as they need. renderMemoPDF sets up the writer and calls drawMemoDocument, which
 * paints the cover, joins the sections into one styled text and has LaidOutText break it into
 * lines once. A loop then alternates fit and draw, one page at a time, until the whole text is
 * shown. The document information is replaced last, on the finished bytes, and a failure at any of
 * these stages surfaces as PEMemoError.
 */
#include "MarviskMac/LocalUnderwriting/Memo/MemoPDFWriter.h"

#include "MarviskMac/LocalUnderwriting/Memo/MemoFormat.h"
#include "MarviskMac/LocalUnderwriting/Memo/PDFInfoUpdate.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace mvk {

namespace {

// US Letter in points. Coordinates below are given from the bottom-left corner, as in
// PDF; QPainter's origin is top-left, so every y goes through flipY/flipRect.
constexpr qreal kPageWidth = 612;
constexpr qreal kPageHeight = 792;
constexpr qreal kMargin = 62;
// Used as both the bottom and the top inset of the body frame, which therefore runs from y 66 to
// 726, between the footer rule at 47 and the header rule at 748. Moving a rule or this value must
// keep that order, or text runs into the rules.
constexpr qreal kBodyY = 66;
constexpr qreal kHeaderRuleY = 748;
constexpr qreal kHeaderBaseline = 759;
constexpr qreal kFooterRuleY = 47;
constexpr qreal kFooterBaseline = 28;

const QString kCreator = QStringLiteral("Marvisk Mac");
const QString kAuthor = QStringLiteral("Local underwriting workspace");

qreal flipY(const QRectF &page, qreal y)
{
    return page.height() - y;
}

// The given y is the bottom edge but QRectF wants the top one, so the height is subtracted too:
// the cover band at y 774 with height 18 gets top 0.
QRectF flipRect(const QRectF &page, qreal x, qreal y, qreal width, qreal height)
{
    return QRectF(x, page.height() - y - height, width, height);
}

enum class Face { system, mono };

// Sizes and kern are in points, which equal page units because the writer runs at 72 dpi. A kern
// of 0 leaves the font's own spacing alone.
QFont memoFont(Face face, qreal size, QFont::Weight weight, qreal kern = 0)
{
    QFont font;
    if (face == Face::mono) {
        font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSizeF(size);
    font.setWeight(weight);
    if (kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

QColor grey(qreal level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QColor rgb(qreal r, qreal g, qreal b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

const QColor kNavy = rgb(0.10, 0.15, 0.20);

// A single unbroken line with its baseline origin at (x, y), page coordinates.
void drawLine(QPainter &painter, const QRectF &page, const QString &text, const QFont &font,
              const QColor &color, qreal x, qreal baseline)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(x, flipY(page, baseline)), text);
}

// The same, ending at `right` by its typographic width.
void drawLineRightAligned(QPainter &painter, const QRectF &page, const QString &text,
                          const QFont &font, const QColor &color, qreal right, qreal baseline)
{
    // Measured against the painter's own device; metrics taken at screen resolution could give
    // another width, and the text would miss the right edge.
    const qreal width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    drawLine(painter, page, text, font, color, right - width, baseline);
}

void strokeRule(QPainter &painter, const QRectF &page, qreal y, qreal width, const QColor &color)
{
    QPen pen(color, width);
    // QPen's default square cap would push the rule half its width past both margins.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(kMargin, flipY(page, y)), QPointF(page.width() - kMargin, flipY(page, y)));
}

// Every line of a styled text, broken once for a given width. Pages then take runs of
// these lines, so the whole memo is typeset in one pass however many pages it fills.
class LaidOutText {
public:
    struct Line {
        // A handle into its QTextLayout, valid only while that layout lives; m_layouts keeps it
        // alive.
        QTextLine line;
        // Points into the styles of the MemoStyledText given to the constructor, so that text must
        // outlive this object and its style list must not change meanwhile.
        const MemoTextStyle *style = nullptr;
        qsizetype end = 0; // offset in the text just past this line (its line feed included)
        bool firstOfParagraph = false;
    };

    LaidOutText(const MemoStyledText &text, qreal width, QPaintDevice *device)
    {
        QTextOption option;
        // Lets a word wider than the frame, such as a long file name, break inside instead of
        // running past the margin.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const auto &paragraph : text.paragraphs) {
            const MemoTextStyle *style = &text.styles.at(paragraph.style);
            auto layout = std::make_unique<QTextLayout>(text.text.mid(paragraph.start, paragraph.length),
                                                        style->font, device);
            layout->setTextOption(option);
            // Keeps the shaped text after endLayout(), since the lines are drawn later, page by
            // page.
            layout->setCacheEnabled(true);
            layout->beginLayout();
            bool first = true;
            // Tells afterwards whether this paragraph added lines. If so, its last line's end is
            // moved past the line feed: a paragraph of 10 characters starting at 100 ends at 111,
            // where the next one starts.
            const size_t before = m_lines.size();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth(width);
                // Lines stay at the origin because their height on the page is not known yet;
                // fit() works it out and draw() adds it.
                line.setPosition(QPointF(0, 0));
                // textStart() counts from the paragraph's own start, so paragraph.start is added
                // to get an offset in the whole text.
                m_lines.push_back({line, style,
                                   paragraph.start + line.textStart() + line.textLength(), first});
                first = false;
            }
            layout->endLayout();
            // An empty paragraph gets one empty line too, so its line feed is always shown.
            if (m_lines.size() > before)
                m_lines.back().end = paragraph.start + paragraph.length + 1;
            // Moves the pointer, not the layout, so the line handles stored above stay valid.
            m_layouts.push_back(std::move(layout));
        }
    }

    qsizetype size() const { return qsizetype(m_lines.size()); }
    const Line &at(qsizetype i) const { return m_lines[size_t(i)]; }

    // Lays lines from `from` into a frame of `height` from its top edge down; returns the
    // index past the last whole line that fits and each line's top in `tops`.
    qsizetype fit(qsizetype from, qreal height, std::vector<qreal> &tops) const
    {
        tops.clear();
        qreal y = 0;
        qsizetype i = from;
        for (; i < size(); ++i) {
            const Line &current = at(i);
            qreal gap = 0;
            // The first line in a frame gets no gap, so a heading that opens a page sits at the
            // very top without its spaceBefore.
            if (i > from) {
                // Between paragraphs the two spacings add up and lineSpacing is not used: body to
                // heading is 8 + 18 = 26, heading to body 7 + 0 = 7.
                gap = current.firstOfParagraph ? at(i - 1).style->spaceAfter + current.style->spaceBefore
                                               : current.style->lineSpacing;
            }
            const qreal lineHeight = current.line.ascent() + current.line.descent();
            // Stops before placing the line, so a line is never cut in half. When even the first
            // line is too tall, the result equals from and tops is empty, which the page loop
            // treats as failure.
            if (y + gap + lineHeight > height)
                break;
            y += gap;
            tops.push_back(y);
            y += lineHeight;
        }
        return i;
    }

    // Takes the same from that was given to fit(), because tops[k] belongs to line from + k.
    void draw(QPainter &painter, qsizetype from, const std::vector<qreal> &tops, QPointF frameTopLeft) const
    {
        for (size_t k = 0; k < tops.size(); ++k) {
            const Line &current = at(from + qsizetype(k));
            // Set again for each line, since headings and body text on one page differ in color.
            // The font comes from the line's layout.
            painter.setPen(current.style->color);
            current.line.draw(&painter, frameTopLeft + QPointF(0, tops[k]));
        }
    }

private:
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<Line> m_lines;
};

// A text in one style inside a frame given in page coordinates; lines that do not fit are
// left out.
void drawFramed(QPainter &painter, const QRectF &page, const QString &text, const MemoTextStyle &style,
                qreal x, qreal y, qreal width, qreal height)
{
    MemoStyledText styled;
    styled.styles.append(style);
    styled.append(text, 0);
    const LaidOutText laid(styled, width, painter.device());
    std::vector<qreal> tops;
    // The returned index is not needed here: draw() goes by tops, which holds just the lines that
    // fit.
    laid.fit(0, height, tops);
    laid.draw(painter, 0, tops, flipRect(page, x, y, width, height).topLeft());
}

MemoTextStyle paragraphStyle(QFont font, QColor color, qreal lineSpacing, qreal spaceBefore = 0,
                               qreal spaceAfter = 0)
{
    return MemoTextStyle{std::move(font), std::move(color), lineSpacing, spaceBefore, spaceAfter};
}

} // namespace

// Records paragraphs as ranges of the joined text. Appending "a\n\nb" to an empty text gives
// starts 0, 2 and 3 with lengths 1, 0 and 1, and the text becomes "a\n\nb\n". The style is an
// index into styles, which must have that entry before layout.
void MemoStyledText::append(const QString &paragraphText, int style)
{
    // Each line feed ends a paragraph; the text always gets a final one.
    qsizetype begin = 0;
    for (;;) {
        const qsizetype feed = paragraphText.indexOf(QLatin1Char('\n'), begin);
        const qsizetype end = feed < 0 ? paragraphText.size() : feed;
        // Must come before the text grows, because its current size is where this paragraph
        // starts.
        paragraphs.append({text.size(), end - begin, style});
        text += QStringView(paragraphText).mid(begin, end - begin);
        text += QLatin1Char('\n');
        if (feed < 0)
            break;
        begin = feed + 1;
    }
}

MemoStyledText makeMemoBodyText(const QList<PEMemoSection> &sections)
{
    MemoStyledText text;
    // The order matters: the appends below refer to the heading style as 0 and the body style as
    // 1.
    text.styles = {
        paragraphStyle(memoFont(Face::system, 15.5, QFont::DemiBold, 0.1), rgb(0.12, 0.18, 0.24), 0, 18, 7),
        paragraphStyle(memoFont(Face::system, 10.4, QFont::Normal), grey(0.14), 3.2, 0, 8),
    };
    int number = 0;
    for (const auto &section : sections) {
        ++number;
        text.append(QString::number(number) + QStringLiteral(".  ") + section.title, 0);
        text.append(section.body, 1);
    }
    return text;
}

// Shared by the cover, which has no page header, and by drawMemoPageHeader, so a body page needs
// just the one header call.
void drawMemoFooter(int pageNumber, QPainter &context, const QRectF &page)
{
    strokeRule(context, page, kFooterRuleY, 0.5, grey(0.86));
    drawLine(context, page, QStringLiteral("LOCAL ANALYST DRAFT"), memoFont(Face::system, 7.8, QFont::Normal, 0.6),
             grey(0.48), kMargin, kFooterBaseline);
    drawLineRightAligned(context, page, QStringLiteral("PAGE ") + QString::number(pageNumber),
                         memoFont(Face::mono, 8, QFont::Medium), grey(0.42), page.width() - kMargin,
                         kFooterBaseline);
}

void drawMemoPageHeader(QPainter &context, const QString &companyName, int pageNumber, const QRectF &page)
{
    strokeRule(context, page, kHeaderRuleY, 0.6, grey(0.84));
    drawLine(context, page, QStringLiteral("MARVISK  /  UNDERWRITING MEMORANDUM"),
             memoFont(Face::system, 8.2, QFont::DemiBold, 0.8), grey(0.42), kMargin, kHeaderBaseline);
    drawLineRightAligned(context, page, companyName, memoFont(Face::system, 8.2, QFont::Normal), grey(0.42),
                         page.width() - kMargin, kHeaderBaseline);
    drawMemoFooter(pageNumber, context, page);
}

// Positions are fixed and do not move with the text. Frames are given by their bottom-left corner
// but fill from the top down, so a short text leaves its space at the bottom of the frame.
void drawMemoCover(QPainter &context, const QString &title, const QString &companyName, const QUuid &decisionID,
                   const QRectF &page, const QDateTime &generatedAt, const QString &coverSummary, int pageNumber)
{
    const qreal width = page.width();
    const qreal height = page.height();
    const qreal frameWidth = width - 2 * kMargin;
    context.fillRect(flipRect(page, 0, height - 18, width, 18), kNavy);
    context.fillRect(flipRect(page, 62, 548, 54, 5), rgb(0.89, 0.36, 0.28));
    drawLine(context, page, QStringLiteral("LOCAL UNDERWRITING WORKSPACE  /  ANALYST DRAFT"),
             memoFont(Face::system, 9.5, QFont::DemiBold, 1.1), grey(0.37), kMargin, 699);
    // The title frame spans y 565 to 677, above the accent bar at 548 to 553. Title lines beyond
    // its height are not drawn.
    drawFramed(context, page, title, paragraphStyle(memoFont(Face::system, 29, QFont::DemiBold), kNavy, 3),
               kMargin, 565, frameWidth, 112);
    // Spans y 385 to 496, between the review line at 513 and the top of the grey panel at 372.
    drawFramed(context, page, coverSummary,
               paragraphStyle(memoFont(Face::system, 11.5, QFont::Normal), grey(1.0 / 3.0), 2.5), kMargin, 385,
               frameWidth, 111);
    drawLine(context, page, QStringLiteral("Investment committee review  \u2022  USD"),
             memoFont(Face::system, 13, QFont::Medium), grey(0.28), kMargin, 513);
    // Painted before the labels and values, which lie inside its range of y 206 to 372 and would
    // be covered if it came later.
    context.fillRect(flipRect(page, 62, 206, frameWidth, 166), grey(0.95));
    const QFont label = memoFont(Face::system, 8.5, QFont::DemiBold, 1);
    const QColor labelPaint = grey(0.43);
    drawLine(context, page, QStringLiteral("COMPANY"), label, labelPaint, 82, 345);
    drawLine(context, page, companyName, memoFont(Face::system, 14, QFont::Medium), grey(0.13), 82, 324);
    drawLine(context, page, QStringLiteral("DECISION ID"), label, labelPaint, 82, 295);
    drawLine(context, page, memoIDText(decisionID), memoFont(Face::mono, 10.5, QFont::Normal), grey(0.2), 82, 274);
    drawLine(context, page, QStringLiteral("GENERATED"), label, labelPaint, 82, 232);
    drawLine(context, page, memoDateText(generatedAt), memoFont(Face::system, 10.5, QFont::Normal), grey(0.2), 163,
             232);
    drawFramed(context, page,
               QStringLiteral("Prepared from the local CSV evidence and the named analyst adoption. Approval scope "
                              "and evidence limits are set out in the memo."),
               paragraphStyle(memoFont(Face::system, 10.8, QFont::Normal), grey(0.35), 3), kMargin, 137,
               frameWidth, 58);
    drawMemoFooter(pageNumber, context, page);
}

namespace {

// Draws the whole document into `writer`; false when a page cannot be begun or a body
// frame would take no text.
bool drawMemoDocument(QPdfWriter &writer, const PEInvestmentMemo &memo)
{
    const QRectF page(0, 0, kPageWidth, kPageHeight);
    QPainter painter;
    // Beginning the painter also opens the first page, which the cover uses; newPage() is
    // therefore called only for body pages.
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.fillRect(flipRect(page, 0, 0, page.width(), page.height()), Qt::white);
    drawMemoCover(painter, memo.title, memo.companyName, memo.decisionID, page, memo.generatedAt, memo.coverSummary,
                  1);

    // Must stay alive and unchanged as long as laid, whose lines point at its styles.
    const MemoStyledText text = makeMemoBodyText(memo.sections);
    const qreal frameWidth = page.width() - 2 * kMargin;
    const qreal frameHeight = page.height() - 2 * kBodyY;
    const QPointF frameTopLeft = flipRect(page, kMargin, kBodyY, frameWidth, frameHeight).topLeft();
    // Laid out against the writer itself, so line breaks are worked out with the metrics used for
    // drawing.
    const LaidOutText laid(text, frameWidth, &writer);

    std::vector<qreal> tops;
    qsizetype offset = 0;
    qsizetype line = 0;
    int pageNumber = 1;
    // Ends when offset reaches the text size, which the last line's end equals because it includes
    // the final line feed. Without sections the text is empty and the PDF is the cover alone.
    while (offset < text.text.size()) {
        ++pageNumber;
        if (!writer.newPage()) {
            painter.end();
            return false;
        }
        painter.fillRect(flipRect(page, 0, 0, page.width(), page.height()), Qt::white);
        drawMemoPageHeader(painter, memo.companyName, pageNumber, page);
        const qsizetype next = laid.fit(line, frameHeight, tops);
        const qsizetype shown = next > line ? laid.at(next - 1).end - offset : 0;
        // Without this check, a line too tall for the frame would leave offset unchanged and the
        // loop would add pages forever.
        if (shown < 1) {
            painter.end();
            return false;
        }
        laid.draw(painter, line, tops, frameTopLeft);
        // offset and line move together: offset counts characters shown and decides when to stop,
        // line is where the next fit() begins.
        offset += shown;
        line = next;
    }
    return painter.end();
}

} // namespace

QByteArray renderMemoPDF(const PEInvestmentMemo &memo)
{
    QByteArray bytes;
    {
        // The inner block destroys the writer and then this buffer before bytes is read or changed
        // below, as both work on it while they live.
        QBuffer sink(&bytes);
        if (!sink.open(QIODevice::WriteOnly))
            throw PEMemoError(PEMemoError::Kind::pdfCreation);
        QPdfWriter writer(&sink);
        // Makes one device unit one point, which the page constants and font sizes rely on. It has
        // to be set before painting and layout begin.
        writer.setResolution(72);
        // Zero margins put the painter's origin at the corner of the sheet; the visible margins
        // come from kMargin and kBodyY.
        if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(0, 0, 0, 0), QPageLayout::Point)))
            throw PEMemoError(PEMemoError::Kind::pdfCreation);
        writer.setTitle(memo.title);
        writer.setCreator(kCreator);
        if (!drawMemoDocument(writer, memo))
            throw PEMemoError(PEMemoError::Kind::pdfCreation);
    }
    if (bytes.isEmpty())
        throw PEMemoError(PEMemoError::Kind::pdfCreation);
    // QPdfWriter writes title and creator only; the author needs a dictionary of our own.
    const QList<std::pair<QByteArray, QString>> info = {
        {"Title", memo.title},
        {"Author", kAuthor},
        {"Creator", kCreator},
        {"Producer", QStringLiteral("Qt ") + QString::fromLatin1(qVersion())},
        {"CreationDate", QDateTime::currentDateTimeUtc().toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"))},
    };
    // CreationDate is the moment of rendering, while the cover prints memo.generatedAt, so
    // rendering one memo twice can give different bytes. If the replacement fails, the finished
    // pages are discarded and nothing is returned.
    if (!replacePDFInfo(bytes, info))
        throw PEMemoError(PEMemoError::Kind::pdfCreation);
    return bytes;
}

} // namespace mvk
