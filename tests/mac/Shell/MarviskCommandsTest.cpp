#include "fixtures/StandinTest.h"
#include "mac/ShellUiTestSupport.h"
#include "MarviskMac/App/LiveWiring.h"
#include "MarviskMac/Shell/AboutBox.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/MacUpdater.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "standin/StandinServer.h"
#include "support/SystemKeys.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace mvk {
namespace {

using C = MenuCommand;

TEST(MarviskCommands, TitlesAndEnablementFollowTheirOneTable)
{
    const CommandInputs none{};
    CommandInputs deal = none;
    deal.hasSelectedDeal = true;
    CommandInputs signedIn = none;
    signedIn.isSignedIn = true;
    CommandInputs hidden = none;
    hidden.isSidebarVisible = false;
    CommandInputs panel = deal;
    panel.isPanelShown = true;
    CommandInputs history = none;
    history.canGoBack = true;
    history.canGoForward = true;
    CommandInputs updates = none;
    updates.canCheckForUpdates = true;

    struct Row {
        C command;
        CommandInputs inputs;
        QString title;
        bool enabled;
    };
    const Row rows[] = {
        {C::newConversation, none, QStringLiteral("New Conversation"), false},
        {C::newConversation, deal, QStringLiteral("New Conversation"), true},
        {C::addDocuments, none, QStringLiteral("Add Documents…"), false},
        {C::addDocuments, deal, QStringLiteral("Add Documents…"), true},
        {C::showPanel, none, QString(), false},
        {C::showPanel, deal, QString(), true},
        {C::togglePanel, none, QStringLiteral("Show Panel"), false},
        {C::togglePanel, deal, QStringLiteral("Show Panel"), true},
        {C::togglePanel, panel, QStringLiteral("Hide Panel"), true},
        {C::toggleSidebar, none, QStringLiteral("Hide Sidebar"), true},
        {C::toggleSidebar, hidden, QStringLiteral("Show Sidebar"), true},
        {C::localUnderwriting, none, QStringLiteral("Local Underwriting…"), true},
        {C::back, none, QStringLiteral("Back"), false},
        {C::back, history, QStringLiteral("Back"), true},
        {C::forward, none, QStringLiteral("Forward"), false},
        {C::forward, history, QStringLiteral("Forward"), true},
        {C::search, deal, QStringLiteral("Search…"), false},
        {C::search, signedIn, QStringLiteral("Search…"), true},
        {C::refresh, deal, QStringLiteral("Refresh"), false},
        {C::refresh, signedIn, QStringLiteral("Refresh"), true},
        {C::checkForUpdates, none, QStringLiteral("Check for Updates…"), false},
        {C::checkForUpdates, updates, QStringLiteral("Check for Updates…"), true},
        {C::settings, none, QStringLiteral("Settings…"), true},
        {C::about, none, QStringLiteral("About Marvisk"), true},
        {C::closeWindow, none, QStringLiteral("Close Window"), true},
        {C::quit, none, QStringLiteral("Quit"), true},
    };
    for (const Row &row : rows) {
        const CommandState state = MarviskCommands::state(row.command, row.inputs);
        EXPECT_EQ(state.title, row.title) << int(row.command);
        EXPECT_EQ(state.enabled, row.enabled) << row.title.toStdString() << " " << int(row.command);
    }

    // Desktop chords: Command is Ctrl, Option is Alt, the Control+Command chord is Ctrl+Alt.
    EXPECT_EQ(shortcutHintText(MarviskCommands::shortcut(C::newConversation)), QStringLiteral("Ctrl+N"));
    EXPECT_EQ(shortcutHintText(MarviskCommands::shortcut(C::toggleSidebar)), QStringLiteral("Ctrl+Alt+S"));
    EXPECT_EQ(shortcutHintText(MarviskCommands::shortcut(C::togglePanel)), QStringLiteral("Ctrl+Alt+I"));
    EXPECT_EQ(shortcutHintText(MarviskCommands::shortcut(C::closeWindow)), QStringLiteral("Ctrl+W"));
}

// What a tooltip shows: Qt takes its text as rich text when it looks like markup.
QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

TEST(ShortcutHint, TooltipsShowTheirTextExactlyAsWritten)
{
    const struct
    {
        QString title;
        QKeySequence keys;
        QString shown;
    } rows[] = {
        {QStringLiteral("Search…"), MarviskCommands::shortcut(C::search), QStringLiteral("Search… (Ctrl+K)")},
        {QStringLiteral("Conversations in M&A"), {}, QStringLiteral("Conversations in M&A")},
        {QStringLiteral("A <b>bold</b> deal"), {}, QStringLiteral("A <b>bold</b> deal")},
        {QStringLiteral("M&A \"Smith & Sons\""), MarviskCommands::shortcut(C::newConversation),
         QStringLiteral("M&A \"Smith & Sons\" (Ctrl+N)")},
        {QStringLiteral("Q&A\nsecond line"), {}, QStringLiteral("Q&A\nsecond line")},
        {QStringLiteral("R&D &amp; <i>"), MarviskCommands::shortcut(C::back), QStringLiteral("R&D &amp; <i> (Ctrl+[)")},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(shownToolTip(tooltipWithShortcut(row.title, row.keys)), row.shown) << row.title.toStdString();
        if (row.keys.isEmpty()) {
            EXPECT_EQ(shownToolTip(plainToolTip(row.title)), row.shown) << row.title.toStdString();
        }
    }
}

class LiveCommands : public mvk::test::StandinTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listening);
        app = makeLive(*MacAppEnvironment::local(server.baseUrl().toString()), test::uniqueKeychainService());
    }

    QStringList menuTitles(QMainWindow &window) const
    {
        QStringList titles;
        for (QAction *menu : window.menuBar()->actions()) {
            for (QAction *item : menu->menu()->actions()) {
                if (!item->isSeparator())
                    titles.append(item->text());
            }
        }
        return titles;
    }

    std::unique_ptr<MacAppModel> app;
};

TEST_F(LiveCommands, ItemsFollowTheModelsAndTheUpdateItemExistsOnlyWhenUpdatingIsOn)
{
    QMainWindow without;
    MarviskCommands plain(app.get(), nullptr, {}, &without);
    EXPECT_FALSE(menuTitles(without).contains(QStringLiteral("Check for Updates…")));
    EXPECT_EQ(menuTitles(without).count(), 31);
    EXPECT_EQ(menuTitles(without).mid(0, 5), (QStringList{QStringLiteral("Local Underwriting…"),
                                                          QStringLiteral("New Conversation"),
                                                          QStringLiteral("Add Documents…"),
                                                          QStringLiteral("Close Window"), QStringLiteral("Quit")}));

    QMainWindow window;
    MacUpdater updater(MacUpdater::productionFeedURL(), QStringLiteral("1.0"));
    MarviskCommands commands(app.get(), &updater, {}, &window);
    const QStringList titles = menuTitles(window);
    ASSERT_TRUE(titles.contains(QStringLiteral("Check for Updates…")));
    EXPECT_EQ(titles.indexOf(QStringLiteral("Check for Updates…")), titles.indexOf(QStringLiteral("About Marvisk")) + 1);
    EXPECT_TRUE(commands.action(C::checkForUpdates)->isEnabled());

    EXPECT_FALSE(commands.action(C::newConversation)->isEnabled());
    EXPECT_FALSE(commands.panelAction(PanelView::memo)->isEnabled());
    EXPECT_FALSE(commands.action(C::refresh)->isEnabled());

    commands.action(C::toggleSidebar)->trigger();
    EXPECT_FALSE(app->isSidebarVisible());
    EXPECT_EQ(commands.action(C::toggleSidebar)->text(), QStringLiteral("Show Sidebar"));

    const standin::SampleUser user = server.workspace().users.first();
    test::run(app->auth()->signIn(user.email, user.password));
    ASSERT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signedIn);
    EXPECT_TRUE(commands.action(C::refresh)->isEnabled());
    EXPECT_TRUE(commands.action(C::search)->isEnabled());

    test::run(app->beginSession());
    ASSERT_TRUE(app->deals()->selectedDeal());
    EXPECT_TRUE(commands.action(C::newConversation)->isEnabled());
    EXPECT_TRUE(commands.panelAction(PanelView::memo)->isEnabled());
    EXPECT_EQ(commands.action(C::togglePanel)->text(), QStringLiteral("Show Panel"));
    commands.panelAction(PanelView::documents)->trigger();
    EXPECT_EQ(commands.action(C::togglePanel)->text(), QStringLiteral("Hide Panel"));

    // A selected id that matches no listed deal counts as no selection.
    app->deals()->setSelectedDealID(QStringLiteral("not-a-listed-deal"));
    EXPECT_FALSE(commands.action(C::newConversation)->isEnabled());
}

TEST_F(LiveCommands, OtherWindowsCarryFileEditAndHelpFromTheSameTable)
{
    QMainWindow window;
    window.show();
    MacUpdater updater(MacUpdater::productionFeedURL(), QStringLiteral("1.0"));
    MarviskCommands commands(app.get(), &updater, {}, &window, MenuSet::window);
    QStringList menus;
    for (QAction *menu : window.menuBar()->actions())
        menus.append(menu->text());
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Help")}));
    EXPECT_EQ(menuTitles(window),
              (QStringList{QStringLiteral("Close Window"), QStringLiteral("Quit"), QStringLiteral("Undo"),
                           QStringLiteral("Redo"), QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                           QStringLiteral("Select All"), QStringLiteral("Settings…"), QStringLiteral("About Marvisk"),
                           QStringLiteral("Check for Updates…")}));
    for (const C command : {C::closeWindow, C::quit, C::settings}) {
        ASSERT_NE(commands.action(command), nullptr) << int(command);
        EXPECT_EQ(commands.action(command)->shortcut(), MarviskCommands::shortcut(command));
        EXPECT_TRUE(commands.action(command)->isEnabled());
    }
    EXPECT_EQ(commands.action(C::search), nullptr);
    commands.action(C::closeWindow)->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(LiveCommands, EditItemsActOnTheFocusedTextField)
{
    QMainWindow window;
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *line = new QLineEdit;
    auto *notes = new QPlainTextEdit;
    auto *button = new QPushButton(QStringLiteral("Go"));
    for (QWidget *widget : {static_cast<QWidget *>(line), static_cast<QWidget *>(notes), static_cast<QWidget *>(button)})
        layout->addWidget(widget);
    button->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(central);
    MarviskCommands commands(app.get(), nullptr, {}, &window, MenuSet::window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == &window; }));
    // As the user does it: open the Edit menu, then choose the item.
    QMenu *edit = window.menuBar()->actions().at(1)->menu();
    const auto choose = [&](C command) {
        Q_EMIT edit->aboutToShow();
        commands.action(command)->trigger();
    };
    const auto enabled = [&] {
        Q_EMIT edit->aboutToShow();
        QStringList out;
        for (const C command : {C::undo, C::redo, C::cut, C::copy, C::paste, C::selectAll})
            if (commands.action(command)->isEnabled())
                out.append(commands.action(command)->text());
        return out;
    };
    for (const C command : {C::undo, C::redo, C::cut, C::copy, C::paste, C::selectAll})
        EXPECT_EQ(commands.action(command)->shortcut(), MarviskCommands::shortcut(command));
    EXPECT_EQ(MarviskCommands::shortcut(C::copy), QKeySequence(QKeySequence::Copy));

    line->setFocus();
    line->insert(QStringLiteral("Harbor"));
    choose(C::selectAll);
    EXPECT_EQ(line->selectedText(), QStringLiteral("Harbor"));
    EXPECT_EQ(enabled(), (QStringList{"Undo", "Cut", "Copy", "Paste", "Select All"}));
    choose(C::cut);
    EXPECT_EQ(line->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Harbor"));
    choose(C::undo);
    EXPECT_EQ(line->text(), QStringLiteral("Harbor"));
    choose(C::redo);
    EXPECT_EQ(line->text(), QString());

    notes->setFocus();
    choose(C::paste);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Harbor"));
    // The field's own keys still reach it: the window's items do not take them.
    test::pressKeys(&window, QKeySequence(QKeySequence::SelectAll));
    EXPECT_EQ(notes->textCursor().selectedText(), QStringLiteral("Harbor"));

    // Off a text field the items are off and do nothing, by menu or by key.
    button->setFocus();
    EXPECT_EQ(enabled(), QStringList());
    choose(C::paste);
    test::pressKeys(&window, QKeySequence(QKeySequence::Paste));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Harbor"));

    // A password field gives nothing to copy.
    line->setEchoMode(QLineEdit::Password);
    line->setText(QStringLiteral("secret"));
    line->setFocus();
    choose(C::selectAll);
    ASSERT_TRUE(line->hasSelectedText());
    EXPECT_EQ(enabled(), (QStringList{"Paste", "Select All"}));
}

TEST(AboutBox, IsWideEnoughForItsTitle)
{
    const std::unique_ptr<QMessageBox> box = makeAboutBox(nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Marvisk"));
    box->show();
    QApplication::processEvents();
    EXPECT_GE(box->width(), aboutBoxMinimumWidth());
    EXPECT_GT(aboutBoxMinimumWidth(), QFontMetrics(QApplication::font()).horizontalAdvance(box->windowTitle()));
    box->hide();
}

} // namespace
} // namespace mvk
