/*
 * Small building blocks for answers: a wrapping label, a chip button and a rounded box, the box
 * taking its colours from the current theme each time it paints.
 */
#include "MarviskMac/Answers/AnswerWidgets.h"

#include "MarviskMac/Widgets/ChipButtonStyle.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QPainter>

namespace mvk {

QLabel *answerLabel(const QString &text, const QFont &font, ThemeColor color, QWidget *parent, bool selectable)
{
    QLabel *label = plainLabel(text, font, parent);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setThemeTextColor(label, color);
    return label;
}

QPushButton *chipButton(const QString &title, const QString &identifier, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    QString text = title;
    // A button reads a single "&" as a shortcut mark, so "R&D" is passed as "R&&D" to show as
    // written.
    button->setText(text.replace(QLatin1Char('&'), QLatin1String("&&")));
    button->setObjectName(identifier);
    ChipButtonStyle::apply(button);
    return button;
}

RoundedBox::RoundedBox(qreal radius, std::optional<ThemeColor> fill, std::optional<ThemeColor> outline,
                       QWidget *parent)
    : QWidget(parent), m_radius(radius), m_fill(fill), m_outline(outline)
{
    // Colours are looked up in paintEvent, so a repaint is enough after a theme change.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MacTheme &theme = MacTheme::instance();
    p.setPen(m_outline ? QPen(theme.color(*m_outline), 1) : QPen(Qt::NoPen));
    p.setBrush(m_fill ? QBrush(theme.color(*m_fill)) : QBrush(Qt::NoBrush));
    // The one-pixel pen is centred on the path; insetting by half a pixel keeps the outline inside
    // the widget, so at width 100 the path runs from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

} // namespace mvk
