// The deal list by keyboard and through assistive technology: it stands in for the rows'
// buttons, so it must give what they give.
#include "MarviskMac/Conversation/ConversationListModel.h"
#include "MarviskMac/Shell/ConversationModelBase.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/NavigationHistory.h"
#include "MarviskMac/Workspace/ConversationMenu.h"
#include "MarviskMac/Workspace/SidebarListModel.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "fixtures/ShellFixture.h"
#include "mac/ShellUiTestSupport.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStyle>

namespace mvk {
namespace {

using Kind = SidebarItem::Kind;

// Each test drives the deal list through key() or element() and checks the result on the app and
// the row model. Folding, choosing or loading rebuilds the rows, so a row number or SidebarItem
// pointer is good only until the next such step; look it up again with rowOf() or current().
struct DealListFixture : test::ShellFixture
{
    std::unique_ptr<SidebarView> sidebar;
    const QString northwind = QStringLiteral("d-northwind"); // selected at start, 57 conversations
    const QString harbor = QStringLiteral("d-harbor");

    // The token is stored before start() so the app comes up signed in, and the wait lets every
    // test begin with northwind's first page in place. The check is EXPECT because googletest's
    // fatal assertions return from the function, which a constructor can't do.
    DealListFixture()
    {
        makeApp();
        storeValidToken();
        test::run(app->start());
        sidebar = std::make_unique<SidebarView>(app.get(), [](const QString &) {});
        sidebar->resize(SidebarView::kWidth, 900);
        sidebar->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::spinUntil([this] { return list(northwind)->hasLoaded(); }));
    }
    SidebarDealList *deals() const { return sidebar->dealList(); }
    ConversationListModel *list(const QString &dealId)
    {
        return qobject_cast<ConversationListModel *>(app->conversationListModel(dealId));
    }
    // Gives the first match, so for Kind::conversation it is the deal's topmost one, and -1 when
    // the deal has no such row.
    int rowOf(Kind kind, const QString &dealId) const
    {
        const auto &items = sidebar->rows()->items();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && items[i].dealId == dealId)
                return int(i);
        return -1;
    }
    // The conversation the last history entry names: what a click on a conversation records.
    std::optional<QString> openedSession() const
    {
        const auto &entries = app->navigation()->entries();
        return entries.isEmpty() ? std::nullopt : entries.last().sessionId;
    }
    const SidebarItem *current() const { return sidebar->rows()->item(deals()->currentRow()); }
    void key(int k)
    {
        // Sent straight to the list, the event needs neither focus nor an active window, and it
        // has been handled by the time sendEvent returns, so a check can follow at once.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(deals(), &press);
    }
    QAccessibleInterface *element(int row) const
    {
        // Children are numbered as the rows are, spinner rows included, so a row number from
        // rowOf() serves here unchanged.
        QAccessibleInterface *listElement = QAccessible::queryAccessibleInterface(deals());
        return listElement ? listElement->child(row) : nullptr;
    }
};

TEST(SidebarAccess, RowsTakeTheFocusArrowsMoveReturnAndSpaceActivateLeftAndRightFold)
{
    DealListFixture f;
    EXPECT_EQ(f.deals()->focusPolicy(), Qt::StrongFocus);
    // No row is current yet, so the first Down lands on row 0, not row 1.
    f.key(Qt::Key_Down);
    ASSERT_EQ(f.deals()->currentRow(), 0);
    ASSERT_EQ(f.current()->dealId, f.northwind);

    // Left folds the unfolded deal and Right unfolds it; the current row stays on it.
    f.key(Qt::Key_Left);
    EXPECT_FALSE(f.app->isExpanded(f.northwind));
    EXPECT_EQ(f.current()->key(), f.sidebar->rows()->item(f.rowOf(Kind::dealHeader, f.northwind))->key());
    f.key(Qt::Key_Right);
    EXPECT_TRUE(f.app->isExpanded(f.northwind));
    EXPECT_EQ(f.current()->kind, Kind::dealHeader);

    // Down steps into the conversations; Return opens the current one.
    f.key(Qt::Key_Right);
    f.key(Qt::Key_Down);
    ASSERT_EQ(f.current()->kind, Kind::conversation);
    // Copied before Return: opening a conversation may change the rows that current() points into.
    const QString session = f.current()->sessionId;
    f.key(Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return f.openedSession() == session; }));
    // Left from a conversation goes back to its deal; Space on the selected deal folds it.
    f.key(Qt::Key_Left);
    EXPECT_EQ(f.current()->kind, Kind::dealHeader);
    f.key(Qt::Key_Space);
    EXPECT_FALSE(f.app->isExpanded(f.northwind));

    // Down reaches the next deal; Return chooses it, as a click does.
    f.key(Qt::Key_Down);
    ASSERT_EQ(f.current()->kind, Kind::dealHeader);
    const QString next = f.current()->dealId;
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.app->deals()->selectedDealID(), next);
    EXPECT_TRUE(f.app->isExpanded(next));
    EXPECT_EQ(f.current()->dealId, next) << "the current row survives the rebuild";
    f.key(Qt::Key_End);
    f.key(Qt::Key_Home);
    EXPECT_EQ(f.deals()->currentRow(), 0);
}

TEST(SidebarAccess, TheKeyboardSkipsTheFirstLoadSpinnerWhichTurns)
{
    DealListFixture f;
    // Harbor's first page never comes: its spinner row stays.
    standin::ScriptedResponse never;
    never.status = 0;
    // Must be in place before harbor is unfolded below, since unfolding is what sends the request.
    f.server.setResponse("GET", QStringLiteral("/api/adk/conversations/") + f.harbor, never);
    // Folding northwind leaves no spinner on show, so the animation seen later can only come from
    // harbor.
    f.app->toggleExpanded(f.northwind);
    EXPECT_FALSE(f.deals()->isAnimatingSpinners());
    f.app->toggleExpanded(f.harbor);
    ASSERT_TRUE(test::spinUntil([&] { return f.rowOf(Kind::spinner, f.harbor) >= 0; }));
    EXPECT_TRUE(f.deals()->isAnimatingSpinners());

    const int header = f.rowOf(Kind::dealHeader, f.harbor);
    f.deals()->setCurrentRow(header);
    f.key(Qt::Key_Down);
    // Harbor has just its spinner below it: with the header at row 1, the spinner is row 2 and
    // Down goes to row 3.
    EXPECT_EQ(f.deals()->currentRow(), header + 2) << "past the spinner row";
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.deals()->currentRow(), header);

    // The spinner turns: each frame draws another arc.
    const QRect spinner = f.deals()->visualRect(f.sidebar->rows()->index(f.rowOf(Kind::spinner, f.harbor)));
    // visualRect() is in viewport coordinates, so the grab is from the viewport and not from the
    // list itself.
    const QImage before = f.deals()->viewport()->grab(spinner).toImage();
    const int angle = f.deals()->spinnerAngle();
    f.deals()->advanceSpinners();
    // The angle wraps: one step short of 360 comes back to 0.
    EXPECT_EQ(f.deals()->spinnerAngle(), (angle + SidebarDealList::kSpinnerStep) % 360);
    EXPECT_NE(f.deals()->viewport()->grab(spinner).toImage(), before);

    QAccessibleInterface *loading = f.element(f.rowOf(Kind::spinner, f.harbor));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->role(), QAccessible::Animation);
    EXPECT_EQ(loading->text(QAccessible::Name), "Loading");
    EXPECT_TRUE(loading->state().animated);
}

TEST(SidebarAccess, EachRowIsAnElementWithItsNameValueIdentifierAndActions)
{
    DealListFixture f;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.deals());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->childCount(), f.sidebar->rows()->rowCount());

    const int header = f.rowOf(Kind::dealHeader, f.northwind);
    QAccessibleInterface *deal = f.element(header);
    ASSERT_NE(deal, nullptr);
    const QString name = f.sidebar->rows()->item(header)->title;
    EXPECT_EQ(deal->role(), QAccessible::Button);
    EXPECT_EQ(deal->text(QAccessible::Name), name);
    EXPECT_EQ(deal->text(QAccessible::Value), "expanded");
    EXPECT_TRUE(deal->state().expandable);
    EXPECT_TRUE(deal->state().expanded);
    // The prefix goes before the whole deal id, giving "deal-d-northwind" here and
    // "deal-toggle-d-northwind" for the toggle below.
    EXPECT_EQ(deal->object()->objectName(), QStringLiteral("deal-") + f.northwind);
    EXPECT_EQ(list->indexOfChild(deal), header);
    EXPECT_EQ(deal->parent(), list);
    EXPECT_FALSE(deal->rect().isEmpty());

    // A deal with approvals waiting would have a second child, the dot, after the toggle.
    ASSERT_EQ(deal->childCount(), 1) << "the fold toggle; no approvals are waiting";
    QAccessibleInterface *toggle = deal->child(0);
    EXPECT_EQ(toggle->role(), QAccessible::Button);
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Fold ") + name);
    EXPECT_EQ(toggle->object()->objectName(), QStringLiteral("deal-toggle-") + f.northwind);
    EXPECT_EQ(toggle->parent(), deal);
    toggle->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(f.app->isExpanded(f.northwind));
    EXPECT_EQ(deal->text(QAccessible::Value), "collapsed") << "the same element follows its row";
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Unfold ") + name);
    // The deal's own element can fold and unfold too, without going through its child. Only rows
    // below the header come and go, so header stays valid.
    deal->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(f.app->isExpanded(f.northwind));

    // A conversation: pressing it opens it; the selected one reads as selected.
    QAccessibleInterface *conversation = f.element(header + 1);
    ASSERT_EQ(f.sidebar->rows()->item(header + 1)->kind, Kind::conversation);
    const QString session = f.sidebar->rows()->item(header + 1)->sessionId;
    EXPECT_EQ(conversation->text(QAccessible::Name), f.sidebar->rows()->item(header + 1)->title);
    EXPECT_TRUE(conversation->state().selectable);
    conversation->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::spinUntil([&] { return f.openedSession() == session; }));

    // "Show more" carries its identifier and is disabled while the next page loads.
    const int more = f.rowOf(Kind::showMore, f.northwind);
    QAccessibleInterface *showMore = f.element(more);
    EXPECT_EQ(showMore->object()->objectName(), QStringLiteral("conversations-more-") + f.northwind);
    showMore->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press starts the load at once. No events have run since, so the answer can't have
    // arrived and the loading state is certain to be seen.
    ASSERT_TRUE(f.list(f.northwind)->isLoading());
    EXPECT_TRUE(showMore->state().disabled);
    EXPECT_EQ(showMore->text(QAccessible::Name), "Loading\u2026");
    // With no action on offer, assistive technology can't ask for the same page twice.
    EXPECT_TRUE(showMore->actionInterface()->actionNames().isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return !f.list(f.northwind)->isLoading(); }));
    // Its row is gone with the last page, and its element with it.
    EXPECT_EQ(f.deals()->findChild<QObject *>(QStringLiteral("conversations-more-") + f.northwind), nullptr);

    // The focused row is the list's focus child.
    f.deals()->setCurrentRow(header);
    // A widget has the focus only in an active window, so this comes before setFocus().
    QApplication::setActiveWindow(f.sidebar.get());
    f.deals()->setFocus();
    ASSERT_TRUE(f.deals()->hasFocus());
    EXPECT_EQ(list->focusChild(), deal);
    EXPECT_TRUE(deal->state().focused);
}

TEST(ConversationMenuLayout, FiftySevenConversationsMakeOneScrollingColumnOnTheScreen)
{
    DealListFixture f;
    // Each poll asks for another page only when none is on its way, and the wait ends once nothing
    // is left to load or loading.
    ASSERT_TRUE(test::spinUntil([&] {
        if (f.list(f.northwind)->hasMore() && !f.list(f.northwind)->isLoading())
            f.list(f.northwind)->loadMore();
        return !f.list(f.northwind)->hasMore() && !f.list(f.northwind)->isLoading();
    }));
    ASSERT_EQ(f.list(f.northwind)->conversations().size(), 57);
    // Built after the last page, as the menu lists the conversations loaded so far. The caller
    // owns the menu.
    std::unique_ptr<QMenu> menu(ConversationMenu::buildConversationMenu(f.app.get(), f.northwind));
    ASSERT_EQ(menu->actions().size(), 57 + 2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    menu->popup(screen.topLeft());
    QCoreApplication::processEvents();
    // Every item sits in the one column: the conversations, the separator, "New conversation".
    const int column = menu->actionGeometry(menu->actions().first()).x();
    for (QAction *action : menu->actions())
        EXPECT_EQ(menu->actionGeometry(action).x(), column) << action->text().toStdString();
    // Taller than the screen in one column: it scrolls within the screen's height.
    EXPECT_LE(menu->height(), screen.height());
    EXPECT_EQ(menu->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, menu.get()), 1);
    menu->hide();
}

} // namespace
} // namespace mvk
