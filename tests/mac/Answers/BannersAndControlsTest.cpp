/*
 * Builds the small answer widgets directly, with no conversation model or server behind them, and
 * checks their texts, sizes, callbacks and repaints. Callbacks and the clock go in as lambdas that
 * capture test locals by reference, so a test counts clicks, collects opened URLs or moves time by
 * changing a variable. The two repaint tests depend on an order: show the window, let its first
 * paint pass, start recording, change one thing, then wait for the paint to arrive through the
 * event loop.
 */
#include "MarviskMac/Answers/CreditLimitCard.h"
#include "MarviskMac/Answers/ErrorBanner.h"
#include "MarviskMac/Answers/StatusLine.h"
#include "MarviskMac/Answers/StopButton.h"
#include "MarviskMac/Answers/ThinkingDots.h"
#include "MarviskMac/Answers/WebToggle.h"
#include "MarviskMac/Widgets/ChipButtonStyle.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "support/PaintedRegion.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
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
    // The third row repeats the first with the toggle disabled: label, tooltip and description
    // stay those of the on state, and the opacity alone drops to half.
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
        // Set afresh before each click, so a row's expectations don't depend on what the previous
        // click did to the toggle.
        toggle.setState(c.on, c.enabled);
        EXPECT_EQ(toggle.labelText(), QString::fromLatin1(c.text));
        EXPECT_EQ(toggle.toolTip(), QString::fromLatin1(c.tooltip));
        EXPECT_EQ(toggle.accessibleDescription(), QString::fromLatin1(c.value));
        // Exact comparison works here because 1.0 and 0.5 have exact binary forms.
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
    // The base ends in a slash and the first path starts with one; the joined URL must hold a
    // single slash. The second path is a full URL with its own host and must come through
    // unchanged.
    const QUrl base(QStringLiteral("https://app.example.com/"));
    const struct
    {
        const char *path, *opened;
    } cases[] = {
        {"/settings/billing", "https://app.example.com/settings/billing"},
        {"https://billing.example.com/x", "https://billing.example.com/x"},
    };
    for (const auto &c : cases) {
        // A new list for each case, declared before the card because the card's callback writes to
        // it by reference.
        QList<QUrl> opened;
        CreditLimitCard card(CreditLimitNotice{QStringLiteral("No credits left."), QString::fromLatin1(c.path)}, base,
                             [&](const QUrl &url) { opened.append(url); });
        EXPECT_EQ(card.billingButton()->objectName(), QStringLiteral("open-billing"));
        card.billingButton()->click();
        // Comparing whole lists also proves that one click opens exactly one URL.
        EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))}) << c.path;
    }

    int runs = 0;
    ErrorBanner withAction(QStringLiteral("A <b>long</b> & plain message"), QStringLiteral("Try again"),
                           [&] { ++runs; });
    // As plain text the message shows its tags and ampersand literally instead of being read as
    // markup.
    EXPECT_EQ(withAction.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(withAction.messageLabel()->wordWrap());
    withAction.actionButton()->click();
    EXPECT_EQ(runs, 1);
    // Without an action label no button is made, so actionButton() is null and callers have to
    // check it.
    ErrorBanner alone(QStringLiteral("Message"), std::nullopt, {});
    EXPECT_FALSE(alone.actionButton());
}

TEST(BannersAndControls, ChipButtonsFillWhileHoveredOrPressed)
{
    // At rest the fill is an invalid QColor, which stands for no fill.
    EXPECT_FALSE(ChipButtonStyle::fill(false, false).isValid());
    EXPECT_EQ(ChipButtonStyle::fill(true, false), MacTheme::instance().color(ThemeColor::surfaceLight));
    EXPECT_EQ(ChipButtonStyle::fill(false, true), MacTheme::instance().color(ThemeColor::surfaceLight));
    QPushButton button(QStringLiteral("Show the page"));
    ChipButtonStyle::apply(&button);
    EXPECT_EQ(button.style(), ChipButtonStyle::shared());
    // With this attribute Qt repaints the button when the mouse enters or leaves, which the hover
    // fill relies on.
    EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));
    // The width is the text's advance plus 24: a text 90 pixels wide gives a button of 114 by 30.
    EXPECT_EQ(button.sizeHint(), QSize(QFontMetrics(button.font()).horizontalAdvance(button.text()) + 24, 30));
}

// The dots pulse on a timer of their own at 20 frames a second, each a fifth of a second after
// the one before, and a frame repaints the dots alone (not the window at the screen's rate).
TEST(BannersAndControls, TheThinkingDotsPulseOnTheirOwnFramesAndRepaintOnlyThemselves)
{
    QWidget window;
    window.resize(200, 60);
    auto *still = new ThinkingDots(true, &window);
    auto *dots = new ThinkingDots(false, &window);
    dots->move(40, 20);
    window.show();
    EXPECT_FALSE(still->isRunning());
    EXPECT_EQ(still->opacities(), (std::array<qreal, 3>{1.0, 0.65, 0.35}));
    EXPECT_TRUE(dots->isRunning());
    EXPECT_GE(ThinkingDots::kFrameMs, 40);

    // Up from 0.25 to 1.0 at the middle of the 1.2 s cycle and down again, eased.
    EXPECT_DOUBLE_EQ(ThinkingDots::opacityAt(-1), 0.25);
    EXPECT_DOUBLE_EQ(ThinkingDots::opacityAt(0), 0.25);
    EXPECT_DOUBLE_EQ(ThinkingDots::opacityAt(600), 1.0);
    EXPECT_GT(ThinkingDots::opacityAt(300), 0.25);
    // 0.625 is halfway between 0.25 and 1.0, the value a straight ramp would have at 300 ms,
    // halfway up.
    EXPECT_LT(ThinkingDots::opacityAt(300), 0.625); // eased: slow at the ends
    EXPECT_NEAR(ThinkingDots::opacityAt(900), ThinkingDots::opacityAt(300), 1e-9);
    EXPECT_DOUBLE_EQ(ThinkingDots::opacityAt(1200), 0.25);
    // 1800 ms is 600 ms into the second cycle, so the peak comes round again.
    EXPECT_DOUBLE_EQ(ThinkingDots::opacityAt(1800), 1.0);

    // Frames given by hand to dots never shown, which run no timer.
    ThinkingDots pulse(false);
    // Each dot runs 200 ms behind the one before it, so at 600 ms the three stand at 600, 400 and
    // 200 ms of the curve.
    pulse.advance(600);
    EXPECT_EQ(pulse.opacities(), (std::array<qreal, 3>{ThinkingDots::opacityAt(600), ThinkingDots::opacityAt(400),
                                                       ThinkingDots::opacityAt(200)}));
    // Long running: the three stay a fifth of a second apart.
    for (int i = 0; i < 1000; ++i)
        pulse.advance(ThinkingDots::kFrameMs);
    // With 50 ms frames this is 50600 ms, 200 ms into a cycle; the second dot is then at 0 and the
    // third at 1000 ms of the cycle before.
    const int at = 600 + 1000 * ThinkingDots::kFrameMs;
    EXPECT_EQ(pulse.opacities(), (std::array<qreal, 3>{ThinkingDots::opacityAt(at), ThinkingDots::opacityAt(at - 200),
                                                       ThinkingDots::opacityAt(at - 400)}));

    // Lets the window's first full paint pass before recording starts; otherwise it would count as
    // the dots' repaint.
    QCoreApplication::processEvents();
    test::PaintedRegion painted(&window);
    dots->advance(ThinkingDots::kFrameMs);
    ASSERT_TRUE(test::spinUntil([&] { return !painted.region.isEmpty(); }));
    EXPECT_TRUE(dots->geometry().contains(painted.region.boundingRect()));
    window.hide();
    EXPECT_FALSE(dots->isRunning());
}

// Each second of a running question repaints the elapsed time alone; a text of another
// width ("59s", "1m 0s") lays the line out again, and repaints that line alone.
TEST(BannersAndControls, TheElapsedTimeRepaintsOnlyItself)
{
    // The line reads this variable through its clock lambda, so time moves only when the test
    // moves it. The start lies 12 seconds back, which makes the first one-second step read "13s".
    QDateTime now = QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC);
    QWidget window;
    auto *line = new StatusLine(QStringLiteral("Reading the data room"), now.addSecs(-12), true, [&] { return now; },
                                &window);
    window.resize(400, 40);
    window.show();
    QCoreApplication::processEvents();
    const auto paintedBy = [&](int seconds) {
        // A new recorder for each step, in place before the clock moves, so the region holds that
        // step's painting and nothing earlier.
        test::PaintedRegion painted(&window);
        now = now.addSecs(seconds);
        line->tick();
        EXPECT_TRUE(test::spinUntil([&] { return !painted.region.isEmpty(); }));
        return painted.region.boundingRect();
    };
    for (const char *text : {"13s", "14s"}) {
        const QRect painted = paintedBy(1);
        EXPECT_EQ(line->elapsedLabel()->text(), QLatin1String(text));
        // The label's position is relative to its parent, so it is mapped to the window, where the
        // painting was recorded.
        EXPECT_TRUE(QRect(line->elapsedLabel()->mapTo(&window, QPoint(0, 0)), line->elapsedLabel()->size())
                        .contains(painted))
            << text;
    }
    // From 14 seconds, 60 more make 74, or "1m 14s". The wider text moves the layout, so the bound
    // here is the whole line instead of the label.
    EXPECT_TRUE(line->geometry().contains(paintedBy(60)));
    EXPECT_EQ(line->elapsedLabel()->text(), QStringLiteral("1m 14s"));
}

} // namespace
} // namespace mvk
