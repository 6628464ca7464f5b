/*
 * Puts a palette view over a plain host window and checks its geometry, its highlight and its
 * handling of keys. Items are presented through the app's palette model, the view builds its rows
 * from them, and keys or typed text change the model and the rows together. Moving the highlight
 * and closing take effect within the key event. Choosing an entry is deferred, so those tests
 * process events before they look at the outcome.
 */
#include "fixtures/ShellFixture.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/PaletteModel.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Workspace/PaletteView.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace mvk {
namespace {

PaletteItem dealItem(const QString &id, const QString &name)
{
    return PaletteItem{PaletteItem::OpenDeal{id}, PaletteItem::Section::deals, name, std::nullopt,
                       QStringLiteral("briefcase")};
}

// A palette already presented with the given items, laid over a host of the given size.
struct PaletteFixture : test::ShellFixture
{
    // Parent and owner of the view. As a member of the derived fixture it is destroyed before the
    // base that holds the app, so the view never outlives the app it points to.
    QWidget host;
    PaletteView *view = nullptr;

    PaletteFixture(QList<PaletteItem> items, QSize size = {1180, 760})
    {
        makeApp();
        // Presented before the view is built, so the view starts with these items. The events
        // processed at the end let the layout settle before a test measures anything.
        app->palette()->presentPalette(items);
        host.resize(size);
        view = new PaletteView(app.get(), &host);
        host.show();
        QCoreApplication::processEvents();
    }
    // sendEvent delivers at once, so the highlight can be checked on the next line without running
    // the event loop.
    void key(int k)
    {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(view->searchField(), &event);
    }
    // Reads the rows as drawn, not the model's index, so a test can compare the two. It gives the
    // first lit row, or -1 when none is.
    int selected() const
    {
        for (qsizetype i = 0; i < view->rows().size(); ++i)
            if (view->rows()[i]->isSelected())
                return int(i);
        return -1;
    }
};

TEST(PaletteView, CardGeometry)
{
    struct Height
    {
        double h, top, max;
    };
    // The figures fit a top inset of 16% of the height, capped at 110, and a list height of what
    // is left less 83, but at least 120. For 560 that is 89.6 and 560 - 89.6 - 83 = 387.4; for 150
    // the remainder of 43 is raised to 120.
    for (const Height c : {Height{760, 110, 567}, Height{560, 89.6, 387.4}, Height{150, 24, 120}}) {
        EXPECT_DOUBLE_EQ(PaletteView::topInset(c.h), c.top) << c.h;
        EXPECT_DOUBLE_EQ(PaletteView::maxResultsHeight(c.h), c.max) << c.h;
    }
    // The card is 48 narrower than the window, within 320 and 560: 600 gives 552, while 300 gives
    // 320, wider than the window itself.
    for (const auto &[w, card] : {std::pair{1180.0, 560.0}, {600.0, 552.0}, {300.0, 320.0}})
        EXPECT_DOUBLE_EQ(PaletteView::cardWidth(w), card) << w;

    PaletteFixture f({dealItem("a", "Alpha")}, {600, 560});
    EXPECT_EQ(f.view->card()->geometry().width(), 552);
    EXPECT_EQ(f.view->card()->geometry().top(), 90); // 89.6 rounded
    // The view covers the whole host, not just the card.
    EXPECT_EQ(f.view->geometry(), f.host.rect());
    // Design sizes keep their proportions: the field's 15 against the body's 13.
    EXPECT_DOUBLE_EQ(f.view->searchField()->font().pointSizeF(), MacTheme::font(ThemeFont::body).pointSizeF() * 15 / 13);
    // The result list lies on the card's surface.
    const QPoint inList = f.view->card()->geometry().bottomRight() - QPoint(20, 3);
    EXPECT_EQ(f.view->grab().toImage().pixelColor(inList), MacTheme::instance().color(ThemeColor::surface));
}

TEST(PaletteView, KeysMoveTheHighlightWithoutWrappingAndEscapeCloses)
{
    PaletteFixture f({dealItem("a", "Alpha"), dealItem("b", "Beta"), dealItem("c", "Gamma")});
    ASSERT_EQ(f.view->rows().size(), 3);
    EXPECT_EQ(f.selected(), 0);
    // Up on the first row stays there instead of jumping to the last.
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.selected(), 0);
    // From row 0 the three presses give 1, 2 and again 2, as the last row holds.
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.selected(), 2);
    EXPECT_EQ(f.app->palette()->selectedIndex(), 2);
    // Typing brings the highlight back to the first row.
    f.view->searchField()->setText(QStringLiteral("a"));
    // setText doesn't emit textEdited, so the signal a real keystroke would send is emitted by
    // hand.
    Q_EMIT f.view->searchField()->textEdited(QStringLiteral("a"));
    EXPECT_EQ(f.selected(), 0);
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.app->palette()->isPresented());
}

TEST(PaletteView, ReturnChoosesTheHighlightedEntryAfterTheKeyPress)
{
    PaletteFixture f({dealItem("a", "Alpha"), dealItem("b", "Beta")});
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Return);
    // Carried out in a task of its own, once the key press has returned.
    EXPECT_TRUE(f.app->palette()->isPresented());
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.app->palette()->isPresented());
    // One Down led from Alpha to Beta, so the id proves that the highlighted row was chosen and
    // not simply the first.
    EXPECT_EQ(f.app->deals()->selectedDealID(), QStringLiteral("b"));
}

TEST(PaletteView, NothingFoundAndReturnDoesNothing)
{
    PaletteFixture f({});
    EXPECT_TRUE(f.view->emptyLabel()->isVisible());
    EXPECT_EQ(f.view->emptyLabel()->text(), "Nothing found");
    EXPECT_FALSE(f.view->resultList()->isVisible());
    EXPECT_TRUE(f.view->rows().isEmpty());
    // With no rows there is no entry to choose or move to. Events are processed afterwards so that
    // a deferred choice, had one been queued, would show as a closed palette.
    f.key(Qt::Key_Return);
    f.key(Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.app->palette()->isPresented());
    // The 64 stands where the height of the list is counted when there are results.
    EXPECT_EQ(f.view->card()->height(), PaletteView::kSearchRowHeight + 1 + 64);
}

TEST(PaletteView, RowsHighlightByPositionAndScrollIntoView)
{
    // A short window: fifteen rows are taller than the list may grow.
    QList<PaletteItem> items;
    // Five rounds of three items, added in mixed order, make fifteen rows.
    for (int i = 0; i < 5; ++i) {
        items.append(PaletteItem{PaletteItem::OpenConversation{"d", QStringLiteral("s%1").arg(i)},
                                 PaletteItem::Section::conversations, QStringLiteral("Question %1").arg(i),
                                 QStringLiteral("Deal"), QStringLiteral("bubble.left")});
        // The same deal twice: one identity, two rows.
        items.append(dealItem("dup", "Same deal"));
        items.append(PaletteItem{PaletteItem::NewConversation{}, PaletteItem::Section::actions,
                                 QStringLiteral("New conversation in Deal"), QStringLiteral("N"), QStringLiteral("plus")});
    }
    PaletteFixture f(items, {800, 300});
    ASSERT_EQ(f.view->rows().size(), 15);
    // By the rule that the figures in CardGeometry fit, a height of 300 gives a top of 48 and a
    // list of 300 - 48 - 83 = 169.
    EXPECT_EQ(f.view->resultList()->height(), qRound(PaletteView::maxResultsHeight(300)));
    EXPECT_GT(f.view->resultsHeight(), f.view->resultList()->height());

    // Six steps reach row 6, one of the five identical deals. Matching the highlight by identity
    // would light all five, so exactly one lit row shows that position decides.
    for (int i = 0; i < 6; ++i)
        f.key(Qt::Key_Down);
    EXPECT_EQ(f.selected(), 6);
    int lit = 0;
    for (QuietRowButton *row : f.view->rows())
        lit += row->isSelected() ? 1 : 0;
    EXPECT_EQ(lit, 1);

    // Eight more steps lead from row 6 to row 14, the last.
    for (int i = 0; i < 8; ++i)
        f.key(Qt::Key_Down);
    QScrollArea *list = f.view->resultList();
    // A row sits inside a wrapper, and it is the wrapper's full height that has to be scrolled
    // into view.
    QWidget *last = f.view->rows().last()->parentWidget();
    // The position within the scrolled content, less the scroll offset, gives the position within
    // the visible part.
    const int top = last->mapTo(list->widget(), QPoint(0, 0)).y() - list->verticalScrollBar()->value();
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_LE(top + last->height(), list->viewport()->height());
    // Trailing details show as written; a row without one shows none.
    EXPECT_EQ(f.view->rows()[0]->trailingText(), "Deal");
    // Rows are grouped by section: the five conversations come first, so row 5 is a deal, which
    // has no detail. In the order of adding it would have been an action with "N".
    EXPECT_EQ(f.view->rows()[5]->trailingText(), "");
}

// Deals, conversations and actions whose titles share words, so one query matches none,
// one, five or many rows.
QList<PaletteItem> mixedItems()
{
    QList<PaletteItem> items;
    // Eight of each kind are more than the five that a section shows for a query, so the row
    // counts below also prove that cap.
    for (int i = 0; i < 8; ++i) {
        items.append(PaletteItem{PaletteItem::OpenConversation{"d", QStringLiteral("s%1").arg(i)},
                                 PaletteItem::Section::conversations, QStringLiteral("Margin question %1").arg(i),
                                 QStringLiteral("Harbor"), QStringLiteral("bubble.left")});
        items.append(dealItem(QStringLiteral("m%1").arg(i), QStringLiteral("Margin deal %1").arg(i)));
        items.append(PaletteItem{PaletteItem::ShowPanel{PanelView::memo}, PaletteItem::Section::actions,
                                 QStringLiteral("Open memo %1").arg(i), std::nullopt, QStringLiteral("doc")});
    }
    items.append(dealItem("c", "Cobalt"));
    return items;
}

// Types into the field as the user does (its edit signal fires).
void type(QLineEdit *field, const QString &text)
{
    // With everything selected, the insert replaces the previous query instead of adding to it.
    field->selectAll();
    field->insert(text);
}

TEST(PaletteView, TheResultsAreAsTallAsTheirRowsAfterEveryKeystroke)
{
    PaletteFixture f(mixedItems());
    const int most = qRound(PaletteView::maxResultsHeight(760));
    struct Case { const char *query; int rows; };
    // Each section shows at most five matches: "margin" finds eight conversations and eight deals
    // and gives 10 rows, "m" also finds the memos and gives 15. The order makes one view grow,
    // shrink, become empty and fill again.
    for (const Case c : {Case{"cobalt", 1}, Case{"margin deal", 5}, Case{"m", 15}, Case{"zzz", 0}, Case{"margin", 10}}) {
        type(f.view->searchField(), QString::fromLatin1(c.query));
        QCoreApplication::processEvents();
        ASSERT_EQ(f.view->rows().size(), c.rows) << c.query;
        if (c.rows == 0) {
            EXPECT_TRUE(f.view->emptyLabel()->isVisible()) << c.query;
            EXPECT_EQ(f.view->card()->height(), PaletteView::kSearchRowHeight + 1 + 64) << c.query;
            continue;
        }
        // Every row is on show at its full height, and the list is as tall as they are.
        int content = 8;
        // Direct children only, since the row buttons lie inside wrappers and would otherwise be
        // counted twice.
        for (QWidget *child : f.view->resultList()->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(child->isVisible()) << c.query;
            content += child->height();
        }
        for (QuietRowButton *row : f.view->rows())
            EXPECT_EQ(row->height(), PaletteView::kRowHeight) << c.query;
        // A lower bound, because the list may hold more than its rows.
        EXPECT_GE(content, 8 + c.rows * PaletteView::kRowHeight) << c.query;
        EXPECT_EQ(f.view->resultList()->height(), std::min(most, content)) << c.query;
        EXPECT_EQ(f.view->card()->height(), PaletteView::kSearchRowHeight + 1 + f.view->resultList()->height())
            << c.query;
        // Comparing the two conditions checks both ways: fifteen rows must exceed the limit and
        // every shorter result must fit within it.
        EXPECT_EQ(c.rows == 15, content > most) << c.query << ": only the longest list scrolls";
    }
}

TEST(PaletteView, KeepsTheFocusAndTakesItsKeysAnywhereOnTheCard)
{
    auto *under = new QLineEdit(); // a field of the window under the backdrop
    PaletteFixture f({dealItem("a", "Alpha"), dealItem("b", "Beta"), dealItem("c", "Gamma")});
    under->setParent(&f.host);
    under->show();
    // The field was added to the host after the view and so lies above it; raising the view puts
    // it underneath.
    f.view->raise();
    f.host.activateWindow();
    // The focus widget is that of the active window, so the host is made active before any focus
    // is checked.
    QApplication::setActiveWindow(&f.host);
    f.view->searchField()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f.view->searchField());

    // Backtab is sent with Shift, as a keyboard does. Neither direction may move the focus out of
    // the field.
    for (const Qt::Key tab : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QKeyEvent press(QEvent::KeyPress, tab, tab == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(f.view->searchField(), &press);
        EXPECT_EQ(QApplication::focusWidget(), f.view->searchField()) << "after " << int(tab);
    }
    under->setFocus(); // something under the backdrop asks for the focus
    // The focus is back before any event is processed, so nothing typed can reach the field
    // underneath.
    EXPECT_EQ(QApplication::focusWidget(), f.view->searchField());

    // Keys pressed on the card or the list, not the field, are the palette's too.
    const auto press = [](QWidget *target, int key) {
        // The accepted flag tells the test that the key was taken and not left unhandled.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(press(f.view->card(), Qt::Key_Down));
    EXPECT_EQ(f.selected(), 1);
    EXPECT_TRUE(press(f.view->resultList()->viewport(), Qt::Key_Down));
    EXPECT_EQ(f.selected(), 2);
    EXPECT_TRUE(press(f.view->rows().first(), Qt::Key_Up));
    EXPECT_EQ(f.selected(), 1);
    // The highlight has gone 0, 1, 2 and back to 1, so Return chooses Beta.
    EXPECT_TRUE(press(f.view->card(), Qt::Key_Return));
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.app->palette()->isPresented());
    EXPECT_EQ(f.app->deals()->selectedDealID(), QStringLiteral("b"));
}

TEST(PaletteView, EscapeOnTheCardClosesAndTheViewIsModalToAssistiveTechnology)
{
    PaletteFixture f({dealItem("a", "Alpha")});
    QAccessibleInterface *palette = QAccessible::queryAccessibleInterface(f.view);
    ASSERT_NE(palette, nullptr);
    // The modal state tells assistive technology to keep to the palette and leave out the window
    // behind it.
    EXPECT_TRUE(palette->state().modal);
    EXPECT_EQ(palette->role(), QAccessible::Dialog);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Closing isn't deferred as choosing is, so the check below needs no event processing.
    QCoreApplication::sendEvent(f.view->card(), &escape);
    EXPECT_FALSE(f.app->palette()->isPresented());
}

TEST(PaletteView, RowSymbolsAreSecondaryTextAndDetailsKeepTheirGap)
{
    PaletteFixture f(mixedItems());
    // Leaves only conversations, whose "Harbor" detail gives the row a trailing gap to measure.
    type(f.view->searchField(), QStringLiteral("margin question"));
    ASSERT_FALSE(f.view->rows().isEmpty());
    QuietRowButton *row = f.view->rows().first();
    EXPECT_EQ(row->symbolColor(), MacTheme::instance().color(ThemeColor::textSecondary));
    EXPECT_GE(row->trailingGap(), 12);
}

} // namespace
} // namespace mvk
