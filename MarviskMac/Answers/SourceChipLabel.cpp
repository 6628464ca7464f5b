/*
 * Lays out and paints one source chip as a button drawn entirely by hand. `layoutParts` turns a
 * width into elided texts and their rectangles, and `paintEvent` draws what it returns, so `parts`
 * reports the same geometry that is on screen. `sizeHint` adds up the same paddings, gaps and text
 * widths on its own. The two sums must stay in step, or a chip at its preferred width would cut
 * its title or leave a hole.
 */
#include "MarviskMac/Answers/SourceChipLabel.h"

#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace mvk {

namespace {
constexpr int kPadX = 9;
constexpr int kPadY = 4;
constexpr int kGap = 6;
constexpr int kGlobe = 12;

// A text's advance rounded up: QFontMetrics rounds to the nearest pixel, so a chip sized by
// it could be a fraction short of its own title, which then lost characters to an ellipsis.
int ceilAdvance(const QFontMetricsF &metrics, const QString &text)
{
    return int(std::ceil(metrics.horizontalAdvance(text)));
}
} // namespace

QString chipAccessibilityLabel(const SourceChip &chip)
{
    QStringList parts{chip.title};
    if (chip.page)
        parts.append(QStringLiteral("page ") + QString::number(*chip.page));
    if (!chip.markers.isEmpty())
        parts.append(QStringLiteral("cited as ") + chip.markers.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(", "));
}

SourceChipLabel::SourceChipLabel(SourceChip chip, QWidget *parent)
    : HoverButton(parent), m_chip(std::move(chip))
{
    setFont(MacTheme::font(ThemeFont::caption));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    // Maximum makes the size hint the widest the chip gets while letting a layout shrink it. The
    // texts are then elided to fit.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Built from the full texts, so a screen reader gets the whole title even when the drawn one
    // is cut.
    setAccessibleName(chipAccessibilityLabel(m_chip));
    setAccessibleDescription(QStringLiteral("Shows the source in the panel"));
    setToolTip(QString());
}

QFont SourceChipLabel::markerFont() const
{
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    return f;
}

QColor SourceChipLabel::fill() const
{
    return MacTheme::instance().color(isHovered() ? ThemeColor::surfaceLight : ThemeColor::surface);
}

SourceChipLabel::Parts SourceChipLabel::layoutParts(int width) const
{
    const QFontMetricsF fm(font());
    const QFontMetricsF mm(markerFont());
    Parts p;
    const QString markers = m_chip.markers.join(QStringLiteral(", "));
    const QString page = m_chip.page ? QStringLiteral("p.") + QString::number(*m_chip.page) : QString();
    const int markersIdeal = markers.isEmpty() ? 0 : ceilAdvance(mm, markers);
    const int titleIdeal = ceilAdvance(fm, m_chip.title);
    const int pageW = page.isEmpty() ? 0 : ceilAdvance(fm, page);
    int fixed = 2 * kPadX + pageW + (m_chip.isWeb ? kGlobe : 0);
    // The title counts as an item even when it is empty; the others count only when present. There
    // is one gap fewer than there are items.
    int items = 1 + (markers.isEmpty() ? 0 : 1) + (m_chip.isWeb ? 1 : 0) + (page.isEmpty() ? 0 : 1);
    fixed += kGap * (items - 1);
    // What is left for markers and title once padding, gaps, globe and page are taken off. It
    // stops at 0 for a chip narrower than those parts.
    const int available = std::max(0, width - fixed);
    int markersW = markersIdeal;
    int titleW = titleIdeal;
    // When both texts do not fit, the markers get at most a third and the title takes the rest.
    // With 232 available, markers of 100 and a title of 200 become 77 and 155; markers of 30 keep
    // their 30 and leave the title 202.
    if (markersW + titleW > available) {
        markersW = std::min(markersIdeal, available / 3);
        titleW = std::max(0, available - markersW);
    }
    p.markers = markers.isEmpty() ? QString() : mm.elidedText(markers, Qt::ElideRight, markersW);
    p.title = fm.elidedText(m_chip.title, Qt::ElideMiddle, titleW);
    p.page = page;
    const int h = QFontMetrics(font()).height();
    int x = kPadX;
    const int y = kPadY;
    // Hands out rectangles from left to right, moving `x` past each one and its gap, so the order
    // of the calls below is the order on screen.
    auto place = [&](int w) {
        const QRect r(x, y, w, h);
        x += w + kGap;
        return r;
    };
    if (!markers.isEmpty())
        p.markersRect = place(markersW);
    if (m_chip.isWeb)
        p.globeRect = place(kGlobe);
    p.titleRect = place(titleW);
    if (!page.isEmpty())
        p.pageRect = place(pageW);
    return p;
}

SourceChipLabel::Parts SourceChipLabel::parts() const
{
    return layoutParts(width());
}

QSize SourceChipLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    const QFontMetricsF mm(markerFont());
    int w = 2 * kPadX + ceilAdvance(fm, m_chip.title);
    int items = 1;
    if (!m_chip.markers.isEmpty()) {
        w += ceilAdvance(mm, m_chip.markers.join(QStringLiteral(", ")));
        ++items;
    }
    if (m_chip.isWeb) {
        w += kGlobe;
        ++items;
    }
    if (m_chip.page) {
        w += ceilAdvance(fm, QStringLiteral("p.") + QString::number(*m_chip.page));
        ++items;
    }
    w += kGap * (items - 1);
    // The width is capped, so a long title makes `layoutParts` elide instead of widening the chip.
    // The height is one text row plus the padding above and below, which matches the row placed
    // there.
    return {std::min(w, kMaxWidth), QFontMetrics(font()).height() + 2 * kPadY};
}

QSize SourceChipLabel::minimumSizeHint() const
{
    // A zero width lets a narrow strip squeeze the chip below its hint; the height stays fixed
    // because the row cannot shrink.
    return {0, sizeHint().height()};
}

bool SourceChipLabel::hitButton(const QPoint &pos) const
{
    // Uses the same corner radius as the painted fill, so a press in the cut-off corners does not
    // count as a click.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    return shape.contains(pos);
}

void SourceChipLabel::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.color(ThemeColor::border), 1));
    painter.setBrush(fill());
    // Inset by half a pixel because a pen 1 wide is centred on its path: the border then stays
    // inside the widget instead of losing its outer half.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const Parts p = parts();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (!p.markers.isEmpty()) {
        painter.setFont(markerFont());
        painter.setPen(theme.color(ThemeColor::accentStrong));
        painter.drawText(p.markersRect, flags, p.markers);
    }
    if (m_chip.isWeb) {
        // The globe's slot is as tall as the text row, so the square icon is centred in it
        // vertically.
        const QRect g(p.globeRect.left(), p.globeRect.center().y() - kGlobe / 2, kGlobe, kGlobe);
        symbolIcon(QStringLiteral("globe"), theme.color(ThemeColor::textMuted), MacTheme::pointSize(10))
            .paint(&painter, g);
    }
    painter.setFont(font());
    painter.setPen(theme.color(ThemeColor::textSecondary));
    painter.drawText(p.titleRect, flags, p.title);
    if (!p.page.isEmpty()) {
        painter.setPen(theme.color(ThemeColor::textMuted));
        painter.drawText(p.pageRect, flags, p.page);
    }
    if (hasFocus())
        theme.paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 7);
}

} // namespace mvk
