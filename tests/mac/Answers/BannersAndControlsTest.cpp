#include "MarviskMac/Answers/CreditLimitCard.h"
#include "MarviskMac/Answers/ErrorBanner.h"
#include "MarviskMac/Answers/StopButton.h"
#include "MarviskMac/Answers/WebToggle.h"
#include "MarviskMac/Widgets/ChipButtonStyle.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mvk {
namespace {

TEST(BannersAndControls, WebToggleStatesAndTheStopButton)
{
    WebToggle toggle;
    int clicks = 0;
    QObject::connect(&toggle, &QAbstractButton::clicked, [&] { ++clicks; });
    const struct
    {
        bool on, enabled;
        const char *text, *tooltip, *value;
        qreal opacity;
    } cases[] = {
        {true, true, "Web on", "The deal team may search the web in this conversation. Click to turn off.", "On", 1.0},
        {false, true, "Web off", "Let the deal team search the web in this conversation.", "Off", 1.0},
        {true, false, "Web on", "The deal team may search the web in this conversation. Click to turn off.", "On", 0.5},
    };
    for (const auto &c : cases) {
        toggle.setState(c.on, c.enabled);
        EXPECT_EQ(toggle.labelText(), QString::fromLatin1(c.text));
        EXPECT_EQ(toggle.toolTip(), QString::fromLatin1(c.tooltip));
        EXPECT_EQ(toggle.accessibleDescription(), QString::fromLatin1(c.value));
        EXPECT_EQ(toggle.opacity(), c.opacity);
        toggle.click();
    }
    EXPECT_EQ(clicks, 2); // the disabled one ignores the click
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Web search"));

    StopButton stop;
    EXPECT_EQ(stop.objectName(), QStringLiteral("stop-turn"));
    EXPECT_EQ(stop.toolTip(), QStringLiteral("Stop waiting for this answer (Ctrl+.)"));
    EXPECT_EQ(stop.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Period));
    EXPECT_EQ(stop.sizeHint().height(), ChipButtonStyle::kHeight);
}

TEST(BannersAndControls, BillingOpensThePathUnderTheWebAppAndTheBannerShowsItsAction)
{
    const QUrl base(QStringLiteral("https://app.example.com/"));
    const struct
    {
        const char *path, *opened;
    } cases[] = {
        {"/settings/billing", "https://app.example.com/settings/billing"},
        {"https://billing.example.com/x", "https://billing.example.com/x"},
    };
    for (const auto &c : cases) {
        QList<QUrl> opened;
        CreditLimitCard card(CreditLimitNotice{QStringLiteral("No credits left."), QString::fromLatin1(c.path)}, base,
                             [&](const QUrl &url) { opened.append(url); });
        EXPECT_EQ(card.billingButton()->objectName(), QStringLiteral("open-billing"));
        card.billingButton()->click();
        EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))}) << c.path;
    }

    int runs = 0;
    ErrorBanner withAction(QStringLiteral("A <b>long</b> & plain message"), QStringLiteral("Try again"),
                           [&] { ++runs; });
    EXPECT_EQ(withAction.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(withAction.messageLabel()->wordWrap());
    withAction.actionButton()->click();
    EXPECT_EQ(runs, 1);
    ErrorBanner alone(QStringLiteral("Message"), std::nullopt, {});
    EXPECT_FALSE(alone.actionButton());
}

TEST(BannersAndControls, ChipButtonsFillWhileHoveredOrPressed)
{
    EXPECT_FALSE(ChipButtonStyle::fill(false, false).isValid());
    EXPECT_EQ(ChipButtonStyle::fill(true, false), MacTheme::instance().color(ThemeColor::surfaceLight));
    EXPECT_EQ(ChipButtonStyle::fill(false, true), MacTheme::instance().color(ThemeColor::surfaceLight));
    QPushButton button(QStringLiteral("Show the page"));
    ChipButtonStyle::apply(&button);
    EXPECT_EQ(button.style(), ChipButtonStyle::shared());
    EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));
    EXPECT_EQ(button.sizeHint(), QSize(QFontMetrics(button.font()).horizontalAdvance(button.text()) + 24, 30));
}

} // namespace
} // namespace mvk
