#include "fixtures/ShellFixture.h"
#include "mac/ShellUiTestSupport.h"
#include "MarviskMac/Conversation/ConversationListModel.h"
#include "MarviskMac/Shell/ApprovalsModelBase.h"
#include "MarviskMac/Shell/ConversationModelBase.h"
#include "MarviskMac/Shell/ObservedValue.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/NavigationHistory.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Workspace/AccountFooter.h"
#include "MarviskMac/Workspace/ConversationMenu.h"
#include "MarviskMac/Widgets/ProgressSpinner.h"
#include "MarviskMac/Workspace/SidebarListModel.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "MarviskMac/Workspace/TopBar.h"
#include "MarviskMac/Workspace/WindowNavButtons.h"
#include "support/PaintedRegion.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QPointer>

namespace mvk {
namespace {

using Kind = SidebarItem::Kind;
using standin::ScriptedResponse;

// Stand-ins for the conversation and approvals models of later areas: only the observed
// values the window reads, written the way every model writes them.
class StubConversation : public ConversationModelBase
{
    Q_OBJECT
public:
    using ConversationModelBase::ConversationModelBase;
    std::optional<QString> sessionId() const override { return std::nullopt; }
    bool hasLoadedHistory() const override { return true; }
    bool isSending() const override { return m_sending; }
    std::optional<QString> firstQuestionTitle() const override { return m_title; }
    void requestComposerFocus() override {}
    void startNewConversation() override {}
    QCoro::Task<void> openConversation(QString) override { co_return; }
    void setOnTurnSettled(std::function<void()>) override {}
    void resetForSessionEnd() override {}

    void setTitle(QString title) { assignObserved(this, m_title, std::optional<QString>(std::move(title)),
                                                  &ConversationModelBase::firstQuestionTitleChanged); }
    void setSending(bool sending) { assignObserved(this, m_sending, sending, &ConversationModelBase::isSendingChanged); }

private:
    std::optional<QString> m_title;
    bool m_sending = false;
};

class StubApprovals : public ApprovalsModelBase
{
    Q_OBJECT
public:
    using ApprovalsModelBase::ApprovalsModelBase;
    bool hasPendingItems() const override { return m_pending; }
    void resetForSessionEnd() override {}
    void setPending(bool pending) { assignObserved(this, m_pending, pending, &ApprovalsModelBase::hasPendingItemsChanged); }

private:
    bool m_pending = false;
};

struct SidebarFixture : test::ShellFixture
{
    std::unique_ptr<SidebarView> sidebar;
    QStringList opened;

    SidebarFixture()
    {
        makeApp();
        storeValidToken();
    }
    void show()
    {
        sidebar = std::make_unique<SidebarView>(app.get(), [this](const QString &id) { opened.append(id); });
        sidebar->resize(SidebarView::kWidth, 2000);
        sidebar->show();
        QCoreApplication::processEvents();
    }
    QList<Kind> kinds() const
    {
        QList<Kind> out;
        for (const SidebarItem &item : sidebar->rows()->items())
            out.append(item.kind);
        return out;
    }
    int rowOf(Kind kind, const QString &dealId) const
    {
        const auto &items = sidebar->rows()->items();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && items[i].dealId == dealId)
                return int(i);
        return -1;
    }
    ConversationListModel *list(const QString &dealId)
    {
        return qobject_cast<ConversationListModel *>(app->conversationListModel(dealId));
    }
    // Loads the deal's conversation list page after page to its end.
    bool loadEveryPage(const QString &dealId)
    {
        return test::spinUntil([&] {
            ConversationListModel *pages = list(dealId);
            if (pages->hasMore() && !pages->isLoading())
                pages->loadMore();
            return !pages->hasMore() && !pages->isLoading();
        });
    }
    SidebarDealList *deals() const { return sidebar->dealList(); }
    // The keyboard's current row.
    const SidebarItem *current() const { return sidebar->rows()->item(deals()->currentRow()); }
    void key(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(deals(), &press);
    }
    // The row's element for assistive technology.
    QAccessibleInterface *element(int row) const
    {
        QAccessibleInterface *listElement = QAccessible::queryAccessibleInterface(deals());
        return listElement ? listElement->child(row) : nullptr;
    }
    // The conversation the last history entry names: what a click on a conversation records.
    std::optional<QString> openedSession() const
    {
        const auto &entries = app->navigation()->entries();
        return entries.isEmpty() ? std::nullopt : entries.last().sessionId;
    }
};

// Signed in and shown, the selected deal's first page of conversations loaded.
struct DealListFixture : SidebarFixture
{
    const QString northwind = QStringLiteral("d-northwind"); // selected at start, 57 conversations
    const QString harbor = QStringLiteral("d-harbor");

    DealListFixture()
    {
        test::run(app->start());
        show();
        EXPECT_TRUE(test::spinUntil([this] { return list(northwind)->hasLoaded(); }));
    }
};

TEST(SidebarView, EmptyAndLoadingStates)
{
    SidebarFixture f;
    f.server.setResponse("GET", QStringLiteral("/api/deals/"), ScriptedResponse::json(200, "[]"));
    f.show();
    EXPECT_FALSE(f.sidebar->listSpinner()->isVisible());
    EXPECT_FALSE(f.sidebar->emptyLabel()->isVisible());

    test::run(f.app->auth()->restoreSession());
    QCoro::Task<void> load = f.app->deals()->loadDeals();
    EXPECT_TRUE(f.sidebar->listSpinner()->isVisible());
    EXPECT_FALSE(f.sidebar->emptyLabel()->isVisible());
    test::run(std::move(load));
    EXPECT_FALSE(f.sidebar->listSpinner()->isVisible());
    EXPECT_TRUE(f.sidebar->emptyLabel()->isVisible());
    EXPECT_EQ(f.sidebar->emptyLabel()->text(), "No deals yet");
    EXPECT_FALSE(f.sidebar->newConversationRow()->isEnabled());
    EXPECT_TRUE(f.sidebar->rows()->items().isEmpty());

    // The footer names the environment and, without a user, the sign-in state.
    EXPECT_EQ(f.sidebar->footer()->environmentLine(), "Marvisk \u00B7 Local");
    EXPECT_EQ(f.sidebar->footer()->shownName(), "Signed in");
    EXPECT_EQ(f.sidebar->footer()->initial(), "\u00B7");
    EXPECT_EQ(f.sidebar->footer()->environmentLabel()->palette().color(QPalette::WindowText),
              MacTheme::instance().color(ThemeColor::textMuted));

    // The centre column says so too, its title at 24 against the panel headings' 18.
    NoDealView noDeal(f.app.get());
    EXPECT_EQ(noDeal.content(), NoDealView::Content::noDeals);
    const auto *title = noDeal.findChild<QLabel *>(QStringLiteral("no-deal-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "No deals yet");
    EXPECT_DOUBLE_EQ(title->font().pointSizeF(), MacTheme::font(ThemeFont::serifHeading).pointSizeF() * 24 / 18);
}

TEST(SidebarView, UnfoldedDealsLoadTheirFirstPageAndShowMoreWhileLoadingIsDisabled)
{
    SidebarFixture f;
    test::run(f.app->start());
    const QString northwind = QStringLiteral("d-northwind"); // 57 conversations
    ASSERT_EQ(f.app->deals()->selectedDealID(), northwind);
    f.show();
    ASSERT_TRUE(test::spinUntil([&] { return f.list(northwind)->hasLoaded(); }));
    EXPECT_TRUE(f.sidebar->newConversationRow()->isEnabled());

    const int more = f.rowOf(Kind::showMore, northwind);
    ASSERT_GT(more, 0);
    // The deal header, the selected deal's new conversation (its model exists now), 50 rows.
    EXPECT_EQ(more, 1 + 1 + 50);
    EXPECT_EQ(f.sidebar->rows()->item(more)->title, "Show more");
    EXPECT_EQ(f.sidebar->rows()->data(f.sidebar->rows()->index(more), SidebarListModel::IdentifierRole),
              QStringLiteral("conversations-more-") + northwind);
    // Folded deals are never asked for their conversations.
    EXPECT_EQ(f.server.requestsTo(QStringLiteral("/api/adk/conversations/d-harbor")).size(), 0);

    f.sidebar->activateRow(more, false);
    ASSERT_TRUE(f.list(northwind)->isLoading());
    const SidebarItem *loading = f.sidebar->rows()->item(f.rowOf(Kind::showMore, northwind));
    EXPECT_EQ(loading->title, "Loading\u2026");
    EXPECT_FALSE(loading->isEnabled);
    f.sidebar->activateRow(f.rowOf(Kind::showMore, northwind), false); // disabled: nothing more
    ASSERT_TRUE(test::spinUntil([&] { return !f.list(northwind)->isLoading(); }));
    EXPECT_EQ(f.rowOf(Kind::showMore, northwind), -1);
    EXPECT_EQ(f.list(northwind)->conversations().size(), 57);
    EXPECT_EQ(f.server.requestsTo(QStringLiteral("/api/adk/conversations/d-northwind")).size(), 2);
}

// The teardown resets the lists while the deals are still shown: the sidebar must not
// restart a first load that can only meet the 401 (it would restart it again on its failure).
TEST(SidebarView, SigningOutWithAnUnfoldedDealOnScreenStartsNoLoad)
{
    SidebarFixture f;
    test::run(f.app->start());
    const QString northwind = QStringLiteral("d-northwind");
    f.show();
    ASSERT_TRUE(test::spinUntil([&] { return f.list(northwind)->hasLoaded(); }));
    const QString path = QStringLiteral("/api/adk/conversations/d-northwind");
    const qsizetype asked = f.server.requestsTo(path).size();

    f.app->auth()->signOut();
    EXPECT_EQ(f.app->auth()->state().kind(), AuthModel::State::Kind::signedOut);
    EXPECT_TRUE(f.app->deals()->deals().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.server.requestsTo(path).size(), asked);
}

TEST(SidebarView, FoldingAndChoosingDeals)
{
    SidebarFixture f;
    test::run(f.app->start());
    f.show();
    const QString northwind = QStringLiteral("d-northwind");
    const QString harbor = QStringLiteral("d-harbor");
    ASSERT_TRUE(test::spinUntil([&] { return f.list(northwind)->hasLoaded(); }));
    const int entries = int(f.app->navigation()->entries().size());

    // The fold toggle folds; a click on the selected deal's name unfolds again.
    f.sidebar->activateRow(f.rowOf(Kind::dealHeader, northwind), true);
    EXPECT_FALSE(f.app->isExpanded(northwind));
    EXPECT_EQ(f.kinds(), QList<Kind>(6, Kind::dealHeader));
    f.sidebar->activateRow(f.rowOf(Kind::dealHeader, northwind), false);
    EXPECT_TRUE(f.app->isExpanded(northwind));
    EXPECT_EQ(f.app->deals()->selectedDealID(), northwind);
    EXPECT_EQ(f.app->navigation()->entries().size(), entries);
    // Loaded once: unfolding again does not reload.
    EXPECT_EQ(f.server.requestsTo(QStringLiteral("/api/adk/conversations/d-northwind")).size(), 1);

    // Another deal is selected, unfolded and recorded once.
    f.sidebar->activateRow(f.rowOf(Kind::dealHeader, harbor), false);
    EXPECT_EQ(f.app->deals()->selectedDealID(), harbor);
    EXPECT_TRUE(f.app->isExpanded(harbor));
    EXPECT_EQ(f.app->navigation()->entries().size(), entries + 1);
    ASSERT_TRUE(test::spinUntil([&] { return f.list(harbor)->hasLoaded(); }));
    EXPECT_EQ(f.sidebar->rows()->item(f.rowOf(Kind::dealHeader, harbor))->isSelected, true);

    // The fold toggle's tooltip names the deal; the local-underwriting row opens its window.
    f.sidebar->underwritingRow()->click();
    EXPECT_EQ(f.opened, QStringList{kUnderwritingWindowId});
}

TEST(SidebarView, RowsTopBarAndMenuFollowTheConversationAndApprovalsModelsTypedValues)
{
    SidebarFixture f;
    f.app->setPerDealFactory(PerDealRow::conversations, [](MacAppModel &, const QString &id) {
        return new StubConversation(id);
    });
    f.app->setPerDealFactory(PerDealRow::approvals, [](MacAppModel &, const QString &id) {
        return new StubApprovals(id);
    });
    test::run(f.app->start());
    f.show();
    TopBar bar(f.app.get());
    bar.resize(1000, TopBar::kHeight);
    bar.show();
    const QString northwind = QStringLiteral("d-northwind");
    auto *conversation = qobject_cast<StubConversation *>(f.app->conversationModel(northwind));
    ASSERT_TRUE(conversation);
    const auto unsaved = [&] { return f.sidebar->rows()->item(f.rowOf(Kind::unsavedConversation, northwind)); };
    ASSERT_TRUE(unsaved());
    EXPECT_EQ(unsaved()->title, "New conversation");

    conversation->setTitle(QStringLiteral("Covenant headroom"));
    EXPECT_EQ(unsaved()->title, "Covenant headroom");
    // To assistive technology the button is "Conversation", its value the title.
    QAccessibleInterface *menuElement = QAccessible::queryAccessibleInterface(bar.conversationMenu());
    ASSERT_TRUE(menuElement);
    EXPECT_EQ(menuElement->text(QAccessible::Name), "Conversation");
    EXPECT_EQ(menuElement->text(QAccessible::Value), "Covenant headroom");
    EXPECT_NE(menuElement->text(QAccessible::Description), "Covenant headroom");
    EXPECT_EQ(menuElement->object()->objectName(), "conversation-menu");
    EXPECT_FALSE(unsaved()->isRunning);
    conversation->setSending(true);
    EXPECT_TRUE(unsaved()->isRunning);
    // The running row's spinner is an element of its own, "Working", and it turns.
    QAccessibleInterface *running =
        QAccessible::queryAccessibleInterface(f.sidebar->dealList())->child(f.rowOf(Kind::unsavedConversation, northwind));
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->childCount(), 1);
    EXPECT_EQ(running->child(0)->text(QAccessible::Name), "Working");
    EXPECT_EQ(running->child(0)->role(), QAccessible::Animation);
    EXPECT_TRUE(f.sidebar->dealList()->isAnimatingSpinners());

    // Approvals are followed once some other part of the window has made the model.
    auto *approvals = qobject_cast<StubApprovals *>(f.app->perDealModel(PerDealRow::approvals, northwind));
    ASSERT_TRUE(approvals);
    bar.refresh();
    f.sidebar->rows()->rebuild();
    approvals->setPending(true);
    EXPECT_TRUE(f.sidebar->rows()->item(f.rowOf(Kind::dealHeader, northwind))->approvalsWaiting);
    QAccessibleInterface *deal =
        QAccessible::queryAccessibleInterface(f.sidebar->dealList())->child(f.rowOf(Kind::dealHeader, northwind));
    ASSERT_EQ(deal->childCount(), 2); // the fold toggle, then the dot
    EXPECT_EQ(deal->child(1)->text(QAccessible::Name), "Approvals waiting");
    EXPECT_TRUE(bar.panelButton(PanelView::approvals)->showsDot());
    approvals->setPending(false);
    EXPECT_FALSE(f.sidebar->rows()->item(f.rowOf(Kind::dealHeader, northwind))->approvalsWaiting);
    EXPECT_FALSE(bar.panelButton(PanelView::approvals)->showsDot());
}

TEST(TopBar, NarrowBarDropsTheDealNameAndTooltipsComeFromTheHintHelper)
{
    SidebarFixture f;
    test::run(f.app->start());
    TopBar bar(f.app.get());
    bar.resize(1000, TopBar::kHeight);
    bar.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.showsDealName());
    EXPECT_EQ(bar.dealNameLabel()->text(), "\u00B7 Project Northwind");
    // Next to the menu, which keeps its natural width, however wide the bar.
    EXPECT_EQ(bar.conversationMenu()->width(), bar.conversationMenu()->sizeHint().width());
    EXPECT_EQ(bar.conversationMenu()->shownTitle(), "New conversation"); // whole at that width
    EXPECT_EQ(bar.dealNameLabel()->x(), bar.conversationMenu()->geometry().right() + 1 + 8);
    bar.resize(330, TopBar::kHeight);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.showsDealName());
    EXPECT_TRUE(bar.conversationMenu()->isVisible());
    EXPECT_EQ(bar.height(), 46);

    // The selected deal's conversations are loaded once by the bar.
    ASSERT_TRUE(test::spinUntil([&] { return f.app->conversationListModel("d-northwind")->hasLoaded(); }));

    EXPECT_EQ(bar.panelToggle()->toolTip(),
              tooltipWithShortcut("Show panel", MarviskCommands::shortcut(MenuCommand::togglePanel)));
    EXPECT_EQ(bar.panelToggle()->accessibleDescription(), "hidden");
    EXPECT_EQ(bar.panelButton(PanelView::documents)->toolTip(), plainToolTip("Show documents"));
    bar.panelButton(PanelView::documents)->click();
    EXPECT_TRUE(bar.panelButton(PanelView::documents)->isOn());
    EXPECT_EQ(bar.panelButton(PanelView::documents)->toolTip(), plainToolTip("Hide documents"));
    EXPECT_EQ(bar.panelToggle()->toolTip(),
              tooltipWithShortcut("Hide panel", MarviskCommands::shortcut(MenuCommand::togglePanel)));

    // With the sidebar shown the navigation buttons are not in the bar; hidden, they are.
    EXPECT_FALSE(bar.navButtons()->isVisible());
    f.app->setSidebarVisible(false);
    EXPECT_TRUE(bar.navButtons()->isVisible());
    EXPECT_EQ(bar.navButtons()->sidebarToggle()->toolTip(),
              tooltipWithShortcut("Show sidebar", MarviskCommands::shortcut(MenuCommand::toggleSidebar)));
    bar.navButtons()->sidebarToggle()->click();
    EXPECT_TRUE(f.app->isSidebarVisible());
    EXPECT_FALSE(bar.navButtons()->backButton()->isEnabled());
    EXPECT_FALSE(bar.navButtons()->forwardButton()->isEnabled());
}

TEST(ConversationMenu, ListsTheDealsConversationsAsPlainTextThenNewConversation)
{
    SidebarFixture f;
    auto &all = f.server.workspace().conversations;
    all.clear();
    const QDateTime base(QDate(2024, 11, 4), QTime(9, 0), Qt::UTC);
    all.append({"s-1", "d-harbor", base, base, 2, "active", QString(71, QLatin1Char('x')), {}});
    all.append({"s-2", "d-harbor", base, base.addSecs(-60), 2, "active", "Q&A on\tcovenants <b>", {}});
    test::run(f.app->start());
    test::run(f.app->conversationListModel("d-harbor")->refresh());
    std::unique_ptr<QMenu> menu(ConversationMenu::buildConversationMenu(f.app.get(), "d-harbor"));
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QString(69, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(actions[1]->text(), "Q&&A on covenants <b>");
    EXPECT_FALSE(actions[0]->isChecked()); // no conversation model shows one
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "New conversation");

    std::unique_ptr<QMenu> empty(ConversationMenu::buildConversationMenu(f.app.get(), "d-atlas"));
    ASSERT_EQ(empty->actions().size(), 1);
    EXPECT_EQ(empty->actions()[0]->text(), "New conversation");
}

// The deal list stands in for the rows' buttons, so it must give what they give, by keyboard
// and to assistive technology.
TEST(SidebarAccess, RowsTakeTheFocusArrowsMoveReturnAndSpaceActivateLeftAndRightFold)
{
    DealListFixture f;
    EXPECT_EQ(f.deals()->focusPolicy(), Qt::StrongFocus);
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

    // Paging in a short list keeps the current row in view.
    f.sidebar->resize(SidebarView::kWidth, 400);
    f.deals()->setCurrentRow(f.rowOf(Kind::dealHeader, next));
    QCoreApplication::processEvents();
    for (int page = 0; page < 3; ++page)
        f.key(Qt::Key_PageDown);
    const QRect shown = f.deals()->visualRect(f.deals()->currentIndex());
    EXPECT_GT(f.deals()->currentRow(), f.rowOf(Kind::dealHeader, next) + 3);
    EXPECT_TRUE(f.deals()->viewport()->rect().intersects(shown));
}

TEST(SidebarAccess, TheKeyboardSkipsTheFirstLoadSpinnerWhichTurns)
{
    DealListFixture f;
    // Harbor's first page never comes: its spinner row stays.
    standin::ScriptedResponse never;
    never.status = 0;
    f.server.setResponse("GET", QStringLiteral("/api/adk/conversations/") + f.harbor, never);
    f.app->toggleExpanded(f.northwind);
    EXPECT_FALSE(f.deals()->isAnimatingSpinners());
    f.app->toggleExpanded(f.harbor);
    ASSERT_TRUE(test::spinUntil([&] { return f.rowOf(Kind::spinner, f.harbor) >= 0; }));
    EXPECT_TRUE(f.deals()->isAnimatingSpinners());

    const int header = f.rowOf(Kind::dealHeader, f.harbor);
    f.deals()->setCurrentRow(header);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.deals()->currentRow(), header + 2) << "past the spinner row";
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.deals()->currentRow(), header);

    // The spinner turns: each frame draws another arc.
    const QRect spinner = f.deals()->visualRect(f.sidebar->rows()->index(f.rowOf(Kind::spinner, f.harbor)));
    const QImage before = f.deals()->viewport()->grab(spinner).toImage();
    const int angle = f.deals()->spinnerAngle();
    f.deals()->advanceSpinners();
    EXPECT_EQ(f.deals()->spinnerAngle(), (angle + SidebarDealList::kSpinnerStep) % 360);
    EXPECT_NE(f.deals()->viewport()->grab(spinner).toImage(), before);
    // A frame repaints the spinner, not its row.
    QCoreApplication::processEvents();
    test::PaintedRegion painted(f.deals()->viewport());
    f.deals()->advanceSpinners();
    ASSERT_TRUE(test::spinUntil([&] { return !painted.region.isEmpty(); }));
    EXPECT_TRUE(spinner.contains(painted.region.boundingRect()));
    EXPECT_LE(painted.region.boundingRect().width(), 18);
    EXPECT_LE(painted.region.boundingRect().height(), 18);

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
    EXPECT_EQ(deal->object()->objectName(), QStringLiteral("deal-") + f.northwind);
    EXPECT_EQ(list->indexOfChild(deal), header);
    EXPECT_EQ(deal->parent(), list);
    EXPECT_FALSE(deal->rect().isEmpty());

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
    deal->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(f.app->isExpanded(f.northwind));

    // A conversation: pressing it opens it; the selected one reads as selected. (The
    // selected deal's new conversation comes first.)
    const int first = f.rowOf(Kind::conversation, f.northwind);
    QAccessibleInterface *conversation = f.element(first);
    ASSERT_EQ(f.sidebar->rows()->item(first)->kind, Kind::conversation);
    const QString session = f.sidebar->rows()->item(first)->sessionId;
    EXPECT_EQ(conversation->text(QAccessible::Name), f.sidebar->rows()->item(first)->title);
    EXPECT_TRUE(conversation->state().selectable);
    conversation->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::spinUntil([&] { return f.openedSession() == session; }));

    // "Show more" carries its identifier and is disabled while the next page loads.
    const int more = f.rowOf(Kind::showMore, f.northwind);
    QAccessibleInterface *showMore = f.element(more);
    EXPECT_EQ(showMore->object()->objectName(), QStringLiteral("conversations-more-") + f.northwind);
    showMore->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(f.list(f.northwind)->isLoading());
    EXPECT_TRUE(showMore->state().disabled);
    EXPECT_EQ(showMore->text(QAccessible::Name), "Loading\u2026");
    EXPECT_TRUE(showMore->actionInterface()->actionNames().isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return !f.list(f.northwind)->isLoading(); }));
    // Its row is gone with the last page, and its element with it.
    EXPECT_EQ(f.deals()->findChild<QObject *>(QStringLiteral("conversations-more-") + f.northwind), nullptr);

    // The focused row is the list's focus child.
    f.deals()->setCurrentRow(header);
    QApplication::setActiveWindow(f.sidebar.get());
    f.deals()->setFocus();
    ASSERT_TRUE(f.deals()->hasFocus());
    EXPECT_EQ(list->focusChild(), deal);
    EXPECT_TRUE(deal->state().focused);
}

TEST(ConversationMenuLayout, FiftySevenConversationsMakeOneScrollingColumnOnTheScreen)
{
    DealListFixture f;
    ASSERT_TRUE(f.loadEveryPage(f.northwind));
    ASSERT_EQ(f.list(f.northwind)->conversations().size(), 57);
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

// The menu opens under its button even when it does not fit there: its top-left corner 4
// points below the button's bottom-left, no lower than the screen's bottom, scrolling. Only
// the shown conversation carries a check (and only it is checkable: the style draws an empty
// box on any other checkable row).
TEST(ConversationMenuLayout, OpensUnderItsButtonScrollingInTheRoomBelowWithOneCheck)
{
    DealListFixture f;
    ASSERT_TRUE(f.loadEveryPage(f.northwind));
    ASSERT_EQ(f.list(f.northwind)->conversations().size(), 57);
    // Harbor's 28 make a menu shorter than the screen, which Qt would move up whole.
    const QDateTime base(QDate(2024, 11, 4), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < 24; ++i)
        f.server.workspace().conversations.append({QStringLiteral("s-harbor-%1").arg(i), f.harbor, base,
                                                   base.addSecs(-60 * i), 2, "active",
                                                   QStringLiteral("Question %1").arg(i), {}});
    test::run(f.list(f.harbor)->refresh());
    ASSERT_EQ(f.list(f.harbor)->conversations().size(), 4 + 24);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TopBar bar(f.app.get());
    bar.resize(1000, TopBar::kHeight);
    ConversationMenu *button = bar.conversationMenu();
    QPointer<QMenu> menu;
    QObject::connect(button, &ConversationMenu::menuAboutToShow, [&](QMenu *m) { menu = m; });

    // Taller than the screen near its top; shorter than the screen, taller than the room, low on it.
    const struct
    {
        QString deal;
        int top;
    } cases[] = {{f.northwind, screen.top() + 60}, {f.harbor, screen.bottom() - 260}};
    for (const auto &c : cases) {
        const QList<Conversation> conversations = f.list(c.deal)->conversations();
        const QString shown = conversations[1].sessionId;
        if (f.app->deals()->selectedDealID() != c.deal)
            f.sidebar->activateRow(f.rowOf(Kind::dealHeader, c.deal), false);
        test::run(f.app->showConversation(c.deal, shown));
        ASSERT_EQ(f.app->conversationModel(c.deal)->sessionId(), shown);
        bar.move(screen.left() + 40, c.top);
        bar.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(button->dealId(), c.deal);
        button->click();
        ASSERT_TRUE(menu && menu->isVisible()) << c.top;
        const QPoint corner = button->mapToGlobal(QPoint(0, button->height() + 4));
        EXPECT_EQ(menu->geometry().topLeft(), corner) << c.top;
        EXPECT_EQ(menu->geometry().bottom(), screen.bottom()) << c.top << ": all the room below";

        // Longer than it is tall, it scrolls where it is: the wheel moves its rows up.
        const QList<QAction *> actions = menu->actions();
        ASSERT_EQ(actions.size(), conversations.size() + 2);
        EXPECT_GT(menu->actionGeometry(actions.last()).bottom(), menu->height()) << c.top;
        const int firstRow = menu->actionGeometry(actions.first()).top();
        const QPointF inside(menu->width() / 2.0, menu->height() / 2.0);
        QWheelEvent down(inside, menu->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        for (int i = 0; i < 3; ++i)
            QApplication::sendEvent(menu, &down);
        EXPECT_LT(menu->actionGeometry(actions.first()).top(), firstRow) << c.top;
        EXPECT_EQ(menu->geometry().topLeft(), corner) << c.top;
        EXPECT_EQ(menu->geometry().bottom(), screen.bottom()) << c.top;
        // The keys walk it down to its last row in the same place (the separator is passed over).
        for (qsizetype i = 0; i < actions.size() - 1; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(menu, &key);
        }
        EXPECT_EQ(menu->activeAction(), actions.last()) << c.top;
        EXPECT_LE(menu->actionGeometry(actions.last()).bottom(), menu->height()) << c.top;
        EXPECT_EQ(menu->geometry().topLeft(), corner) << c.top;
        EXPECT_EQ(menu->geometry().bottom(), screen.bottom()) << c.top;

        for (qsizetype i = 0; i < conversations.size(); ++i) {
            const bool current = conversations[i].sessionId == shown;
            EXPECT_EQ(actions[i]->isCheckable(), current) << i;
            EXPECT_EQ(actions[i]->isChecked(), current) << i;
        }
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(menu.isNull()); // deleted on close
    }
}

} // namespace
} // namespace mvk

#include "SidebarViewTest.moc"
