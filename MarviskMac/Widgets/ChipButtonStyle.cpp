/*
 * Draws push buttons as outlined capsules, with one style object shared by the buttons it is
 * applied to. apply sets up a button once; after that Qt asks the style for the size and the
 * painting, and everything specific to a button comes from the style option or widget. Colours are
 * read from the theme at each paint, and an event filter limits presses to the capsule's shape.
 */
#include "MarviskMac/Widgets/ChipButtonStyle.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <cmath>

namespace mvk {

namespace {

// The capsule is also the hit area.
class CapsuleHitFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows the press, so the button does not go down. On a 100 by 30 button the
    // radius is 15, and a press at (1, 1) is about 20 from the corner's centre, so it is ignored.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        // Qt delivers the second press of a double click as its own event type, so both need the
        // test.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        auto *button = static_cast<QWidget *>(watched);
        QPainterPath capsule;
        const QRectF r(button->rect());
        capsule.addRoundedRect(r, r.height() / 2.0, r.height() / 2.0);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        return !capsule.contains(mouse->position());
    }
};

} // namespace

ChipButtonStyle::ChipButtonStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

ChipButtonStyle *ChipButtonStyle::shared()
{
    static QPointer<ChipButtonStyle> style;
    // The QPointer clears itself when the application deletes the style, so no dangling pointer is
    // returned.
    if (!style) {
        style = new ChipButtonStyle;
        style->setParent(qApp);
    }
    return style;
}

void ChipButtonStyle::apply(QPushButton *button)
{
    QFont font = MacTheme::font(ThemeFont::caption);
    button->setFont(font);
    button->setAttribute(Qt::WA_Hover);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    // QWidget::setStyle takes no ownership, which is what allows one style to serve many buttons.
    button->setStyle(shared());
    // Owned by the button and deleted with it. Call apply once per button, since each call adds
    // another filter and connection.
    button->installEventFilter(new CapsuleHitFilter(button));
    // A repaint is enough for new colours, because drawControl looks them up each time.
    QObject::connect(&MacTheme::instance(), &MacTheme::changed, button, qOverload<>(&QWidget::update));
}

QColor ChipButtonStyle::fill(bool hovered, bool pressed)
{
    if (hovered || pressed)
        return MacTheme::instance().color(ThemeColor::surfaceLight);
    // An invalid colour tells drawControl to leave the capsule unfilled.
    return {};
}

int ChipButtonStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_ButtonIconSize)
        return 12;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize ChipButtonStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                        const QWidget *widget) const
{
    if (type != CT_PushButton)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    int width = 0;
    if (button) {
        // The exact advance, rounded up: the whole-pixel one can fall short of what
        // drawControl's elision measures, which then cuts a label that should fit.
        const QFontMetricsF metrics(widget ? widget->font() : QApplication::font());
        width = int(std::ceil(metrics.horizontalAdvance(button->text)));
        if (!button->icon.isNull())
            width += button->iconSize.width() + (button->text.isEmpty() ? 0 : 6);
    }
    // The passed contents size is not used. A label of 40.2 rounds up to 41; a 12-wide icon and
    // the gap of 6 make 59, and the padding brings it to 83 by 30.
    return {width + 2 * kPadding, kHeight};
}

void ChipButtonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    // The whole button is painted below, label included; other elements go to the base style.
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const MacTheme &theme = MacTheme::instance();
    const bool hovered = option->state.testFlag(State_MouseOver);
    const bool pressed = option->state.testFlag(State_Sunken);
    const bool enabled = option->state.testFlag(State_Enabled);
    // The half-pixel inset centres the 1-wide outline on pixels, keeping it crisp and inside the
    // rectangle.
    const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2.0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Fades everything painted until restore(), so no separate disabled colours are needed.
    if (!enabled)
        painter->setOpacity(0.5);
    const QColor background = fill(hovered, pressed);
    painter->setPen(QPen(theme.color(ThemeColor::border), 1));
    painter->setBrush(background.isValid() ? QBrush(background) : QBrush(Qt::NoBrush));
    painter->drawRoundedRect(r, radius, radius);
    // One pixel inside the outline, with the radius reduced by the same amount to keep the curves
    // parallel.
    if (option->state.testFlag(State_HasFocus))
        theme.paintFocusRing(*painter, r.adjusted(1, 1, -1, -1), radius - 1);

    const QColor foreground = theme.color(ThemeColor::textSecondary);
    QRect content = option->rect.adjusted(kPadding, 0, -kPadding, 0);
    // Elides to the room beside the icon: a 100-wide button has 76 inside its padding, and a
    // 12-wide icon with its gap leaves 58.
    const QString text =
        button->fontMetrics.elidedText(button->text, Qt::ElideRight,
                                       content.width() - (button->icon.isNull() ? 0 : button->iconSize.width() + 6));
    int total = button->fontMetrics.horizontalAdvance(text);
    if (!button->icon.isNull())
        total += button->iconSize.width() + (text.isEmpty() ? 0 : 6);
    // Centres icon and text as one group. The clamp to 0 keeps a group that is too wide starting
    // at the left padding.
    int x = content.left() + std::max(0, (content.width() - total) / 2);
    if (!button->icon.isNull()) {
        const QSize size = button->iconSize;
        // Asks for the device's pixel ratio so the icon stays sharp on dense screens.
        const QPixmap pixmap = button->icon.pixmap(size, painter->device()->devicePixelRatioF());
        // QRect::center rounds down for an even height, hence the + 1: at height 30 the centre is
        // 14, and a 12-high icon starts at 9, with 9 pixels above and below.
        painter->drawPixmap(QRect(QPoint(x, content.center().y() - size.height() / 2 + 1), size), pixmap);
        x += size.width() + 6;
    }
    painter->setPen(foreground);
    painter->setFont(widget ? widget->font() : painter->font());
    // QRect::right() is the last column inside the rectangle, so the width needs the + 1.
    painter->drawText(QRect(x, content.top(), content.right() - x + 1, content.height()),
                      Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    painter->restore();
}

} // namespace mvk
