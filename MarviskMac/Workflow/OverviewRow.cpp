/*
 * Draws a row of symbol, title and detail, and decides which text gives way when the row is too
 * narrow. The work is in shown(), which computes the elided texts and their rectangles from the
 * current width; paintEvent calls it on every paint, so no layout is stored that could go stale.
 * The size hints use the same paddings and gaps, and must be changed together with it. overviewRow
 * wraps the label in a button for use in a panel.
 */
#include "MarviskMac/Workflow/OverviewRow.h"

#include "MarviskMac/Widgets/SymbolIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace mvk {

OverviewRowLabel::OverviewRowLabel(OverviewRowContent content, QWidget *parent)
    : QWidget(parent), m_content(std::move(content))
{
    setFont(MacTheme::font(ThemeFont::body));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A repaint is enough for new colours, because paintEvent asks the theme for them each time.
    // The font is set once, above.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

namespace {

// A text's width on screen, rounded up so that a text given it is never cut.
int naturalWidth(const QFont &font, const QString &text)
{
    // An advance of 41.2 becomes 42; rounding down to 41 would make fitted elide a text that has
    // room.
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

QString fitted(const QFont &font, const QString &text, Qt::TextElideMode mode, int width)
{
    return naturalWidth(font, text) <= width ? text : QFontMetrics(font).elidedText(text, mode, width);
}

} // namespace

OverviewRowLabel::Shown OverviewRowLabel::shown() const
{
    const int left = kPadding + kSymbolColumn + kSpacing;
    // Between title and detail: the spacing on both sides of the flexible space, and its least width.
    const int gap = kSpacing + kMinimumGap + kSpacing;
    // The gap is reserved only when there is a detail. A row narrower than its fixed parts gives 0
    // rather than a negative width.
    const int available = qMax(0, width() - kPadding - left - (m_content.detail.isEmpty() ? 0 : gap));
    const int titleNatural = naturalWidth(font(), m_content.title);
    const int detailNatural = naturalWidth(font(), m_content.detail);
    int titleWidth = 0;
    int detailWidth = 0;
    // The text measured first gets its full width, the other what remains. With 100 available, a
    // title of 80 and a detail of 50, a title that keeps its width leaves the detail 20; otherwise
    // the detail takes 50 and the title is cut to 50.
    if (m_content.titleKeepsWidth) {
        titleWidth = qMin(titleNatural, available);
        detailWidth = qMin(detailNatural, available - titleWidth);
    } else {
        detailWidth = qMin(detailNatural, available);
        titleWidth = qMin(titleNatural, available - detailWidth);
    }
    Shown s;
    // The title in its own mode; the detail in the middle when it gives way, at its end otherwise.
    s.title = fitted(font(), m_content.title, m_content.titleTruncation, titleWidth);
    s.detail = fitted(font(), m_content.detail, m_content.titleKeepsWidth ? Qt::ElideMiddle : Qt::ElideRight,
                      detailWidth);
    // An elided text is often narrower than the width it was given. Since the detail is drawn
    // left-aligned, its rectangle must shrink to the text for it to end at the right padding.
    titleWidth = qMin(titleWidth, naturalWidth(font(), s.title));
    detailWidth = qMin(detailWidth, naturalWidth(font(), s.detail));
    // The symbol's point size of 13 gives a square of 16 (16.25 rounded), centred in its column.
    // The 13 must match the size passed in paintEvent.
    const int side = qRound(13 * 1.25);
    s.symbolRect = QRect(kPadding + (kSymbolColumn - side) / 2, (height() - side) / 2, side, side);
    s.titleRect = QRect(left, 0, titleWidth, height());
    s.detailRect = QRect(width() - kPadding - detailWidth, 0, detailWidth, height());
    return s;
}

QSize OverviewRowLabel::sizeHint() const
{
    int w = 2 * kPadding + kSymbolColumn + kSpacing + naturalWidth(font(), m_content.title);
    // The same extra space that shown() reserves, so at this width both texts fit uncut.
    if (!m_content.detail.isEmpty())
        w += 2 * kSpacing + kMinimumGap + naturalWidth(font(), m_content.detail);
    return {w, QFontMetrics(font()).height()};
}

QSize OverviewRowLabel::minimumSizeHint() const
{
    // Leaves no room for text: a layout may squeeze the row down to its symbol, and the texts are
    // elided on the way.
    return {2 * kPadding + kSymbolColumn, QFontMetrics(font()).height()};
}

void OverviewRowLabel::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    const Shown s = shown();
    QPainter p(this);
    symbolIcon(m_content.symbol, theme.color(m_content.symbolTint), 13).paint(&p, s.symbolRect);
    p.setFont(font());
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    p.setPen(theme.color(ThemeColor::text));
    p.drawText(s.titleRect, flags, s.title);
    p.setPen(theme.color(m_content.detailTint));
    p.drawText(s.detailRect, flags, s.detail);
}

OverviewRowLabel *overviewRowLabel(const OverviewRowContent &content)
{
    return new OverviewRowLabel(content);
}

QuietRowStyleButton *overviewRow(const OverviewRowContent &content, QWidget *parent)
{
    auto *row = new QuietRowStyleButton(QuietRowStyle{false, 30, false}, overviewRowLabel(content), parent);
    row->setObjectName(QStringLiteral("overview-row"));
    // Uses the full texts, so a screen reader gets them even when the drawn ones are elided.
    row->setAccessibleName(content.title + QStringLiteral(", ") + content.detail);
    return row;
}

} // namespace mvk
