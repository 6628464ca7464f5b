/*
 * Paints the theme's flat buttons by hand, and has two helpers for see-through scroll areas and
 * literal action text. HoverButton keeps the hover flag and paints the background. At each paint
 * IconButton and QuietRowButton ask MacTheme for a ButtonLook that fits their state, pass its fill
 * and opacity to paintLookBackground, then draw symbol and text over it with the same painter. The
 * look is not cached, so the theme's changed signal needs only a repaint.
 */
#include "MarviskMac/Widgets/HoverButton.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QEnterEvent>
#include <QPainter>
#include <QScrollArea>

namespace mvk {

void setClearScrollContent(QScrollArea *area, QWidget *content)
{
    area->setFrameShape(QFrame::NoFrame);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    // setWidget turns the content's own fill on.
    content->setAutoFillBackground(false);
}

QString plainActionText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&&"));
    // A tab would start the shortcut column of a menu item.
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out;
}

// HoverButton ---------------------------------------------------------------------------

HoverButton::HoverButton(QWidget *parent) : QAbstractButton(parent)
{
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void HoverButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HoverButton::paintLookBackground(QPainter &p, const QColor &fill, qreal opacity) const
{
    p.setRenderHint(QPainter::Antialiasing);
    // The opacity stays set on the painter, so the symbol and text drawn after this call are
    // dimmed too, even when there is no fill.
    p.setOpacity(opacity);
    if (fill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 7, 7);
    }
}

// IconButton ----------------------------------------------------------------------------

IconButton::IconButton(QString symbol, qreal symbolSize, QSize frame, QWidget *parent)
    : HoverButton(parent), m_symbol(std::move(symbol)), m_symbolSize(symbolSize), m_frame(frame)
{
    setFixedSize(frame);
    // Tab reaches the button, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void IconButton::setOn(bool on)
{
    if (m_isOn == on)
        return;
    m_isOn = on;
    update();
}

void IconButton::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void IconButton::setShowsDot(bool dot)
{
    if (m_showsDot == dot)
        return;
    m_showsDot = dot;
    update();
}

bool IconButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void IconButton::paintEvent(QPaintEvent *)
{
    const ButtonLook look = MacTheme::instance().iconButtonLook(m_isOn, isEnabled(), isHovered(), isDown());
    QPainter p(this);
    paintLookBackground(p, look.fill, look.opacity);
    // The icon's box is 1.25 times the point size: 16 gives a side of 20, which a 28 by 28 frame
    // places at (4, 4).
    const int side = qRound(m_symbolSize * 1.25);
    const QRect iconRect(QPoint((width() - side) / 2, (height() - side) / 2), QSize(side, side));
    symbolIcon(m_symbol, look.foreground, m_symbolSize).paint(&p, iconRect);
    if (m_showsDot) {
        p.setPen(Qt::NoPen);
        p.setBrush(MacTheme::instance().color(ThemeColor::accent));
        // The - 3 is half the dot's size: its centre lies 6 right of the icon's right() and 4
        // above its top.
        p.drawEllipse(QRectF(iconRect.right() - 3 + 6, iconRect.top() - 3 - 4, 6, 6));
    }
    if (hasFocus())
        MacTheme::instance().paintFocusRingInside(p, rect(), 7);
}

// QuietRowButton ------------------------------------------------------------------------

QuietRowButton::QuietRowButton(int height, bool emphasizesSelection, QWidget *parent)
    : HoverButton(parent), m_height(height), m_emphasizes(emphasizesSelection)
{
    setMinimumHeight(height);
    // The Fixed policy holds the row to the m_height that sizeHint returns, while its width fills
    // the column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setFont(MacTheme::font(ThemeFont::sidebarRow));
}

void QuietRowButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void QuietRowButton::setSymbol(const QString &symbol, qreal pointSize, int frameWidth)
{
    m_symbol = symbol;
    m_symbolSize = pointSize;
    m_symbolFrame = frameWidth;
    update();
}

void QuietRowButton::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    setAccessibleName(title);
    // The title's width is part of sizeHint, so the layout has to ask again.
    updateGeometry();
    update();
}

void QuietRowButton::setTrailingText(const QString &text)
{
    if (m_trailing == text)
        return;
    m_trailing = text;
    updateGeometry();
    update();
}

QSize QuietRowButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // With the default padding, symbol frame and spacing, a symbol and a title 80 wide ask for 20
    // + 80 + 16 + 10 = 126; a trailing text 30 wide adds its gap of 10 and makes 166.
    int w = 2 * m_padding + fm.horizontalAdvance(m_title);
    if (!m_symbol.isEmpty())
        w += m_symbolFrame + m_spacing;
    if (!m_trailing.isEmpty())
        w += trailingGap() + QFontMetrics(MacTheme::font(ThemeFont::footnote)).horizontalAdvance(m_trailing);
    return {w, m_height};
}

QSize QuietRowButton::minimumSizeHint() const
{
    // The title can be elided away, so the padding alone sets the least width.
    return {2 * m_padding, m_height};
}

QColor QuietRowButton::symbolColor() const
{
    const MacTheme &theme = MacTheme::instance();
    // The first match wins: disabled, then the symbol's own shade, then the tint, then the look's
    // foreground.
    if (!isEnabled())
        return theme.color(ThemeColor::textMuted);
    if (m_symbolColor)
        return theme.color(*m_symbolColor);
    if (m_tint.isValid())
        return m_tint;
    return theme.quietRowLook(m_selected, m_emphasizes, isHovered(), isDown()).foreground;
}

void QuietRowButton::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    // Disabling the button does not clear the hover flag, so it is masked here for a row disabled
    // under the pointer.
    const ButtonLook look = theme.quietRowLook(m_selected, m_emphasizes, isHovered() && isEnabled(), isDown());
    QPainter p(this);
    paintLookBackground(p, look.fill, look.opacity);
    const QColor muted = theme.color(ThemeColor::textMuted);
    const QColor tint = !isEnabled() ? muted : (m_tint.isValid() ? m_tint : look.foreground);
    int x = m_padding;
    const int right = width() - m_padding;
    if (!m_symbol.isEmpty()) {
        const int side = qRound(m_symbolSize * 1.25);
        symbolIcon(m_symbol, symbolColor(), m_symbolSize)
            .paint(&p, QRect(x + (m_symbolFrame - side) / 2, (height() - side) / 2, side, side));
        x += m_symbolFrame + m_spacing;
    }
    int trailingWidth = 0;
    if (!m_trailing.isEmpty()) {
        const QFont small = MacTheme::font(ThemeFont::footnote);
        trailingWidth = QFontMetrics(small).horizontalAdvance(m_trailing);
        p.setFont(small);
        p.setPen(muted);
        p.drawText(QRect(right - trailingWidth, 0, trailingWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
                   m_trailing);
        // The gap counts only beside a trailing text; without one the title may run up to the
        // right padding.
        trailingWidth += trailingGap();
    }
    // The weight is settled before the title is measured, since the elision has to use the font
    // that is drawn.
    QFont titleFont = font();
    if (look.medium)
        titleFont.setWeight(QFont::Medium);
    p.setFont(titleFont);
    p.setPen(tint);
    // In a row 200 wide with the defaults, a symbol and a trailing text 30 wide, x is 36, right is
    // 190 and trailingWidth is 40, which leaves the title 114. A row too narrow gives 0, not a
    // negative width.
    const int available = qMax(0, right - trailingWidth - x);
    const QString shown = QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, available);
    p.drawText(QRect(x, 0, available, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

} // namespace mvk
