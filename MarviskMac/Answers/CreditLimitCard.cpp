/*
 * Stacks a fixed title, the notice's message and a billing button, and paints only the rounded
 * outline itself. The button's address is worked out once, during construction, so a changed
 * notice needs a new card.
 */
#include "MarviskMac/Answers/CreditLimitCard.h"

#include "MarviskMac/Answers/AnswerWidgets.h"

#include <QDesktopServices>
#include <QPainter>
#include <QVBoxLayout>

namespace mvk {

CreditLimitCard::CreditLimitCard(const CreditLimitNotice &notice, const QUrl &webAppURL, OpenURL openURL,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("credit-limit-card"));
    // An empty function is replaced before the click handler copies it, since calling an empty
    // std::function throws.
    if (!openURL)
        openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(8);
    stack->addWidget(answerLabel(QStringLiteral("The deal team is paused"), MacTheme::font(ThemeFont::bodyMedium),
                                 ThemeColor::text, this));
    stack->addWidget(answerLabel(notice.message, MacTheme::font(ThemeFont::caption), ThemeColor::textSecondary, this));
    stack->addSpacing(2);
    m_billing = chipButton(QStringLiteral("Open billing in the web app"), QStringLiteral("open-billing"), this);
    const QUrl target = notice.upgradeURL(webAppURL);
    connect(m_billing, &QPushButton::clicked, this, [openURL, target] { openURL(target); });
    stack->addWidget(m_billing, 0, Qt::AlignLeft);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void CreditLimitCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(MacTheme::instance().color(ThemeColor::border), 1));
    p.setBrush(Qt::NoBrush);
    // A pen 1 wide straddles its path, so the half-pixel inset keeps the stroke inside: at width
    // 100 the path runs from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace mvk
