/*
 * Exercises the resizable reading pane with its drag strip, and the fixed-width panel container
 * beside it. The strip never settles a width itself: drags, arrow keys and accessibility actions
 * end in a proposed width, and the pane changes only when its owner calls setWidth. The fixture
 * plays that owner and records what it is offered, so a test decides whether a proposal is
 * applied. Geometry checks process events first where a layout has to run.
 */
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Workspace/PanelContainer.h"
#include "MarviskMac/Workspace/ReadingPane.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace mvk {
namespace {

// A window that owns one pane, 600 wide, and records its signals without acting on them.
struct PaneFixture
{
    QWidget window;
    // A child of the window, which deletes it. A test may delete it earlier, since a QObject then
    // leaves its parent's list.
    ReadingPane *pane;
    QList<double> proposals;
    int resets = 0;
    int closes = 0;

    explicit PaneFixture(const QString &title = QStringLiteral("Investment memo"))
    {
        auto *content = new QLabel(QStringLiteral("A test panel"));
        pane = new ReadingPane(title, content, &window);
        pane->setWidth(600);
        // The owner keeps what it is offered, as the workspace's clamp would.
        QObject::connect(pane, &ReadingPane::resizeRequested, &window, [this](double w) { proposals.append(w); });
        QObject::connect(pane, &ReadingPane::resetWidthRequested, &window, [this] { ++resets; });
        QObject::connect(pane, &ReadingPane::closeRequested, &window, [this] { ++closes; });
        window.resize(800, 500);
        // One more than the column's 600, for the edge.
        pane->setGeometry(100, 0, 601, 500);
        window.show();
    }

    // Only the global x varies; the local point stays the same. The strip moves with the pane
    // during a resize, so a drag has to be measured in global coordinates.
    void mouse(QEvent::Type type, double x, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        ReadingResizeStrip *strip = pane->resizeStrip();
        const QPointF local(2, 100);
        const QPointF global(x, 100);
        QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    }
};

TEST(ReadingPane, DragsAreMeasuredFromTheWidthAtTheStartOfTheDrag)
{
    PaneFixture f;
    f.mouse(QEvent::MouseButtonPress, 500);
    f.mouse(QEvent::MouseMove, 502); // under the 3-point minimum distance
    EXPECT_TRUE(f.proposals.isEmpty());
    // The pane's edge is on its left, so moving left widens it: 600 + (500 - 450) = 650.
    f.mouse(QEvent::MouseMove, 450); // 50 towards the leading side
    // Each step is measured from the start, even after the owner applied a width.
    f.pane->setWidth(650);
    // 600 - (550 - 500) = 550. Counting from the applied 650 would have given 600.
    f.mouse(QEvent::MouseMove, 550);
    EXPECT_EQ(f.proposals, (QList<double>{650, 550}));
    // Still the width from the press, although the pane is now 650 wide. The release clears it,
    // which marks the end of the drag.
    EXPECT_EQ(f.pane->resizeStrip()->dragStartWidth(), 600.0);
    f.mouse(QEvent::MouseButtonRelease, 550, Qt::NoButton);
    EXPECT_FALSE(f.pane->resizeStrip()->dragStartWidth().has_value());

    // A double-click asks for the default width and proposes none itself.
    f.proposals.clear();
    f.mouse(QEvent::MouseButtonDblClick, 550);
    EXPECT_EQ(f.resets, 1);
    EXPECT_TRUE(f.proposals.isEmpty());
}

TEST(ReadingPane, KeyboardStepsAccessibilityAndClose)
{
    PaneFixture f;
    ReadingResizeStrip *strip = f.pane->resizeStrip();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // Left widens by a step of 40 to 640. The fixture doesn't apply that, so Right starts from 600
    // again and proposes 560.
    QCoreApplication::sendEvent(strip, &left);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &right);
    // A step of zero proposes nothing, so the list holds just the two key presses.
    strip->adjust(0);
    EXPECT_EQ(f.proposals, (QList<double>{640, 560}));

    f.pane->setWidth(612.7);
    // The spoken width drops the fraction instead of rounding it, while width() keeps the full
    // 612.7.
    EXPECT_EQ(strip->accessibleValue(), "612 points wide");
    EXPECT_EQ(strip->accessibleName(), "Resize investment memo");
    EXPECT_EQ(strip->objectName(), "reading-resize");
    EXPECT_EQ(strip->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(f.pane->width(), 612.7);
    EXPECT_EQ(f.pane->closeButton()->accessibleName(), "Close investment memo");
    f.pane->closeButton()->click();
    EXPECT_EQ(f.closes, 1);

    // The title's first letter is lowered within the sentence, but an abbreviation such as DCF
    // keeps its capitals. The single capital of "A title" doesn't count as one.
    for (const auto &[title, label] : {std::pair{"DCF valuation", "Close DCF valuation"}, {"A title", "Close a title"}}) {
        f.pane->setTitle(QString::fromUtf8(title));
        EXPECT_EQ(f.pane->closeButton()->accessibleName(), QString::fromUtf8(label));
    }
    // The column is drawn at the width handed in, with its one-point edge.
    EXPECT_EQ(f.pane->maximumWidth(), 614);
}

TEST(ReadingPane, TheEdgeIsNinePointsCentredOnTheHairlineAndFollowsThePane)
{
    PaneFixture f;
    QCoreApplication::processEvents();
    ReadingResizeStrip *strip = f.pane->resizeStrip();
    // Four points over what lies before the pane, the edge, four over the column.
    EXPECT_EQ(strip->geometry(), QRect(100 - 4, 0, ReadingResizeStrip::kHitWidth, 500));
    EXPECT_EQ(ReadingResizeStrip::kHitWidth, 9);
    EXPECT_TRUE(strip->isVisible());
    // The pane starts at 100, so a point at 97 lies outside it. A child of the pane would be
    // clipped there, which is why the strip is a child of the window.
    EXPECT_EQ(f.window.childAt(97, 200), strip) << "the strip takes the pointer before the edge";
    EXPECT_EQ(f.window.childAt(104, 200), strip) << "and over the column";

    f.pane->setGeometry(200, 0, 601, 500);
    // Moved along at once, with no event processing: 200 - 4 = 196.
    EXPECT_EQ(strip->geometry().x(), 196);
    f.pane->hide();
    EXPECT_FALSE(strip->isVisible());
    f.pane->show();
    EXPECT_TRUE(strip->isVisible());
    // Covers the pane and the strip, so the check after raise() passes only if the strip is lifted
    // along with the pane.
    auto *over = new QWidget(&f.window);
    over->setGeometry(0, 0, 800, 500);
    over->show();
    f.pane->raise();
    EXPECT_EQ(f.window.childAt(197, 200), strip) << "raised with the pane";
    // Being the window's child, the strip isn't deleted by Qt together with the pane; the pane has
    // to see to it.
    delete f.pane;
    EXPECT_TRUE(f.window.findChildren<ReadingResizeStrip *>().isEmpty()) << "goes with the pane";
}

TEST(ReadingPane, TheEdgeIsAnAdjustableValueForAssistiveTechnology)
{
    PaneFixture f;
    // Becomes the upper end of the range that the slider reports.
    f.pane->setMaximumWidthHint(900);
    f.pane->setWidth(612.7);
    QAccessibleInterface *edge = QAccessible::queryAccessibleInterface(f.pane->resizeStrip());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->role(), QAccessible::Slider);
    EXPECT_EQ(edge->text(QAccessible::Name), "Resize investment memo");
    EXPECT_EQ(edge->text(QAccessible::Value), "612 points wide");
    EXPECT_EQ(edge->childCount(), 0);
    QAccessibleValueInterface *value = edge->valueInterface();
    ASSERT_NE(value, nullptr);
    // The number is exact, unlike the text, which says 612.
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 612.7);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 900);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 420);
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 40);
    QAccessibleActionInterface *actions = edge->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), (QStringList{QAccessibleActionInterface::increaseAction(),
                                                   QAccessibleActionInterface::decreaseAction()}));
    // Both actions start from the unchanged 612.7 and propose 652.7 and 572.7. Press isn't among
    // the offered actions and proposes nothing; a value set directly is proposed as it is.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    value->setCurrentValue(700.0);
    EXPECT_EQ(f.proposals, (QList<double>{652.7, 572.7, 700}));
}

TEST(ReadingPane, CloseAndBackGlyphsAreSecondaryText)
{
    PaneFixture f;
    auto *panel = new PanelContainer(QStringLiteral("Risks"), true, QStringLiteral("overview"), new QLabel, &f.window);
    // Without a title there is no header and so no back button, which is why only its close button
    // is in the list below.
    auto *overview = new PanelContainer(std::nullopt, false, QString(), new QLabel, &f.window);
    const QColor secondary = MacTheme::instance().color(ThemeColor::textSecondary);
    for (QuietRowButton *glyph : {f.pane->closeButton(), panel->closeButton(), panel->backButton(), overview->closeButton()})
        EXPECT_EQ(glyph->symbolColor(), secondary) << glyph->objectName().toStdString();
}

TEST(ReadingPane, FramesShowTheThemeBackgroundAndTheContentFillsUpToItsCap)
{
    PaneFixture f;
    // Against the leading edge, as wide as the padded column allows, at most 680.
    for (const auto &[width, content] : {std::pair{600.0, 600 - 2 * 28}, {900.0, 680}}) {
        f.pane->setWidth(width);
        f.pane->setGeometry(0, 0, int(width) + 1, 500);
        QCoreApplication::processEvents();
        // 600 less the padding of 28 on either side is 544. 900 would leave 844, so there the cap
        // of 680 applies.
        EXPECT_EQ(f.pane->content()->width(), content) << width;
        EXPECT_EQ(f.pane->content()->mapTo(f.pane, QPoint(0, 0)).x(), 1 + 28) << width;
    }
    // Under the content the frames show the theme background, not the style's window colour.
    auto *panel = new PanelContainer(QStringLiteral("Risks"), false, QString(), new QLabel, &f.window);
    panel->setGeometry(0, 0, PanelContainer::kWidth, 500);
    // A child added to a window that is already shown stays hidden until it is shown itself.
    panel->show();
    QCoreApplication::processEvents();
    const QColor background = MacTheme::instance().color(ThemeColor::background);
    // grab() paints just the one frame and its children, so it doesn't matter that the two overlap
    // in the window.
    for (QWidget *frame : {static_cast<QWidget *>(f.pane), static_cast<QWidget *>(panel)})
        EXPECT_EQ(frame->grab().toImage().pixelColor(200, 400), background) << frame->metaObject()->className();
}

TEST(PanelContainer, HeaderBackAndFloatingClose)
{
    QWidget window;
    window.resize(400, 600);
    auto *noTitle = new PanelContainer(std::nullopt, true, QStringLiteral("overview"), new QLabel, &window);
    noTitle->setGeometry(0, 0, PanelContainer::kWidth, 600);
    auto *titled = new PanelContainer(QStringLiteral("Risks"), true, QStringLiteral("overview"), new QLabel, &window);
    titled->setGeometry(0, 0, PanelContainer::kWidth, 600);
    window.show();

    // The missing title alone decides: no header is made even though a back button and its label
    // were asked for.
    EXPECT_EQ(noTitle->header(), nullptr);
    EXPECT_EQ(noTitle->backButton(), nullptr); // no header, so no back button
    EXPECT_EQ(noTitle->closeButton()->geometry().topLeft(), QPoint(PanelContainer::kWidth - 12 - 28, 9));
    // Without a header the content starts lower in its area, 16 against the 4 it gets under one.
    EXPECT_EQ(noTitle->contentTopInset(), 16);

    ASSERT_NE(titled->backButton(), nullptr);
    EXPECT_EQ(titled->backButton()->accessibleName(), "Back to overview");
    EXPECT_EQ(titled->header()->height(), 46);
    EXPECT_EQ(titled->contentTopInset(), 4);
    EXPECT_EQ(titled->closeButton()->accessibleName(), "Close panel");
    // Built from the command table, so the test follows when the shortcut changes.
    EXPECT_EQ(titled->closeButton()->toolTip(),
              tooltipWithShortcut("Close panel", MarviskCommands::shortcut(MenuCommand::togglePanel)));
    int backs = 0;
    // The panel only reports the click; going back is left to whoever listens.
    QObject::connect(titled, &PanelContainer::backRequested, &window, [&] { ++backs; });
    titled->backButton()->click();
    EXPECT_EQ(backs, 1);
}

} // namespace
} // namespace mvk
