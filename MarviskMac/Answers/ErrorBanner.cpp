/*
 * Lays out symbol, message and optional button in a row over a painted rounded background. Message
 * and action are fixed at construction, so a different error or follow-up needs a new banner.
 */
#include "MarviskMac/Answers/ErrorBanner.h"

#include "MarviskMac/Answers/AnswerWidgets.h"
#include "MarviskMac/Widgets/HoverButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mvk {

ErrorBanner::ErrorBanner(const QString &message, const std::optional<QString> &actionTitle,
                         std::function<void()> action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("error-banner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    auto *symbol = new QLabel(this);
    const QFont font = MacTheme::font(ThemeFont::caption);
    // The pixmap has the theme's colour baked in, so a repaint alone would keep the old one; it is
    // rendered again on each theme change.
    auto paintSymbol = [symbol] {
        symbol->setPixmap(symbolIcon(QStringLiteral("exclamationmark.triangle"),
                                     MacTheme::instance().color(ThemeColor::text), MacTheme::pointSize(12))
                              .pixmap(14, 14));
    };
    paintSymbol();
    // With the label as context, the connection ends when the label is destroyed and the captured
    // pointer is not used afterwards.
    connect(&MacTheme::instance(), &MacTheme::changed, symbol, paintSymbol);
    m_message = answerLabel(message, font, ThemeColor::text, this);
    m_message->setObjectName(QStringLiteral("error-message"));
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(m_message, 1);
    // Without a title no button is made and actionButton() stays null, even if an action was
    // passed.
    if (actionTitle) {
        m_action = chipButton(*actionTitle, QStringLiteral("turn-action"), this);
        connect(m_action, &QPushButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(MacTheme::instance().color(ThemeColor::surfaceLight));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

} // namespace mvk
