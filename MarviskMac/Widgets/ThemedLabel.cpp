/*
 * Makes plain-text labels and keeps widget shades in step with the theme. The builders stack:
 * wrappedLabel is themedLabel plus wrapping, and themedLabel is plainLabel plus a followed text
 * shade. Whatever tracks the theme here goes through followTheme, while fonts are set once at
 * creation and paintRoundedPanel reads its shade only when it paints.
 */
#include "MarviskMac/Widgets/ThemedLabel.h"

#include "MarviskMac/Widgets/SymbolIcon.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mvk {

namespace {

// Applies the shade now and again on each MacTheme::changed. With the widget as context object the
// connection ends when it is destroyed, so the captured pointer is not used afterwards.
// Connections add up: a second text shade on the same widget leaves the first connected, and on a
// change both run, the later one last.
template <typename Apply> void followTheme(QWidget *widget, Apply apply)
{
    apply(widget);
    QObject::connect(&MacTheme::instance(), &MacTheme::changed, widget, [widget, apply] { apply(widget); });
}

} // namespace

void setThemeTextColor(QWidget *widget, ThemeColor color)
{
    followTheme(widget, [color](QWidget *target) {
        // Starts from the widget's current palette, so a background set by setThemeBackground
        // survives, and the other way round.
        QPalette palette = target->palette();
        const QColor shade = MacTheme::instance().color(color);
        palette.setColor(QPalette::WindowText, shade);
        palette.setColor(QPalette::Text, shade);
        palette.setColor(QPalette::ButtonText, shade);
        target->setPalette(palette);
    });
}

void setThemeBackground(QWidget *widget, ThemeColor color)
{
    widget->setAutoFillBackground(true);
    followTheme(widget, [color](QWidget *target) {
        QPalette palette = target->palette();
        palette.setColor(QPalette::Window, MacTheme::instance().color(color));
        target->setPalette(palette);
    });
}

QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    return label;
}

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, MacTheme::font(ThemeFont::caption), parent);
    setThemeTextColor(label, ThemeColor::textSecondary);
    return label;
}

void paintRoundedPanel(QWidget *widget, ThemeColor color)
{
    // Has to run inside the widget's own paintEvent, where Qt allows a painter on it.
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MacTheme::instance().color(color));
    painter.drawRoundedRect(QRectF(widget->rect()), 10, 10);
}

QLabel *symbolLabel(const QString &name, ThemeColor color, qreal designSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // it shows no text, and never guesses rich text
    label->setProperty("symbol", name);
    label->setAlignment(Qt::AlignCenter);
    // The same formula as in symbolIcon, so the label asks for the size the icon was drawn at: 14
    // gives 17.5, rounded to 18.
    const int side = qMax(8, qRound(designSize * 1.25));
    // The tint is part of the pixels, so a theme change needs a new pixmap; a palette would not
    // recolour it.
    followTheme(label, [name, color, designSize, side](QWidget *target) {
        static_cast<QLabel *>(target)->setPixmap(
            symbolIcon(name, MacTheme::instance().color(color), designSize).pixmap(QSize(side, side)));
    });
    return label;
}

QLabel *selectableLabel(const QString &text, const QFont &font, QWidget *parent)
{
    QLabel *label = plainLabel(text, font, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

QLabel *themedLabel(const QString &text, ThemeFont font, ThemeColor color, QWidget *parent)
{
    QLabel *label = plainLabel(text, MacTheme::font(font), parent);
    setThemeTextColor(label, color);
    return label;
}

QLabel *wrappedLabel(const QString &text, ThemeFont font, ThemeColor color, QWidget *parent)
{
    QLabel *label = themedLabel(text, font, color, parent);
    label->setWordWrap(true);
    return label;
}

QLabel *addPanelCaption(QVBoxLayout *layout, const QString &text, const QString &name, int spaceBelow,
                        QWidget *parent)
{
    QLabel *label = wrappedLabel(text, ThemeFont::caption, ThemeColor::textMuted, parent);
    label->setObjectName(name);
    // The space below belongs to the label, so it goes away when the label is hidden.
    label->setContentsMargins(0, 0, 0, spaceBelow);
    layout->addWidget(label);
    return label;
}

} // namespace mvk
