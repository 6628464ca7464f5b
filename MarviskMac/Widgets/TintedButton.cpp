/*
 * Paints a clickable rounded panel that takes its size from its own row layout and reads its fill
 * from the theme at each paint, so a theme change needs only a repaint.
 */
#include "MarviskMac/Widgets/TintedButton.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mvk {

TintedButton::TintedButton(int inset, QWidget *parent) : QAbstractButton(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(inset, inset, inset, inset);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void TintedButton::addContent(QWidget *child, int stretch, Qt::Alignment alignment)
{
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(child, stretch, alignment);
}

QSize TintedButton::sizeHint() const
{
    return m_row->sizeHint();
}

QSize TintedButton::minimumSizeHint() const
{
    return m_row->minimumSize();
}

void TintedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = MacTheme::instance().color(ThemeColor::accentTint);
    // darker(106) divides the colour's HSV value by 1.06, so a value of 212 drops to 200 while the
    // button is held down.
    if (isDown())
        fill = fill.darker(106);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    if (hasFocus())
        MacTheme::instance().paintFocusRingInside(painter, rect(), 10);
}

} // namespace mvk
