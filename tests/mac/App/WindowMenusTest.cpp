// Every window carries the application's menus from the one command table: Linux has no
// menu bar shared by all windows, so Quit, Close Window and the text commands must work
// wherever the user is.
#include "MarviskMac/App/MarviskMacApp.h"
#include "MarviskMac/Shell/MacAppEnvironment.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Widgets/WindowIds.h"
#include "support/SystemKeys.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace mvk {
namespace {

// Menu titles with their items, separators left out.
QStringList menus(QMainWindow *window)
{
    // One string per menu, as "title: item, item" with the mnemonic's ampersand kept, such as
    // "&File: Close Window, Quit". Menus and items stay in their order on screen, so comparing the
    // lists also checks the order.
    QStringList out;
    for (QAction *menu : window->menuBar()->actions()) {
        QStringList items;
        for (QAction *item : menu->menu()->actions())
            if (!item->isSeparator())
                items.append(item->text());
        out.append(menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(", ")));
    }
    return out;
}

// Finds the first action whose text matches exactly, going through the menus in order. Returns
// null when there is none, so check the result before using it.
QAction *item(QMainWindow *window, const QString &text)
{
    for (QAction *menu : window->menuBar()->actions())
        for (QAction *action : menu->menu()->actions())
            if (action->text() == text)
                return action;
    return nullptr;
}

TEST(WindowMenus, EveryOtherWindowCarriesFileEditAndHelpAndEveryWindowClosesWithCtrlW)
{
    const auto local = MacAppEnvironment::local(QStringLiteral("http://127.0.0.1:9"));
    ASSERT_TRUE(local);
    MarviskMacApp app(*local, QVariant());
    // The main window is left out of this loop because its File menu has more entries; it is
    // checked at the end.
    for (const QString &id : {kUnderwritingWindowId, kSettingsWindowId}) {
        SCOPED_TRACE(id.toStdString());
        app.openWindow(id);
        QMainWindow *window = id == kSettingsWindowId ? app.settingsWindow() : app.underwritingWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(menus(window),
                  (QStringList{QStringLiteral("&File: Close Window, Quit"),
                               QStringLiteral("&Edit: Undo, Redo, Cut, Copy, Paste, Select All, Settings…"),
                               QStringLiteral("&Help: About Marvisk")}));
        QAction *quit = item(window, QStringLiteral("Quit"));
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        // The window must be active before the keys are sent: a Qt window shortcut fires only in
        // the active window.
        ASSERT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == window; }));
        test::pressKeys(window, QKeySequence(Qt::CTRL | Qt::Key_W));
        EXPECT_FALSE(window->isVisible());
        app.openWindow(id);
        EXPECT_TRUE(window->isVisible()) << "the single window comes back";
    }
    // Both windows have been closed and reopened by now, so this also covers the size after a
    // reopen.
    EXPECT_EQ(app.settingsWindow()->size(), app.settingsWindow()->sizeHint())
        << "Settings still sizes itself to its content";

    app.openWindow(kMainWindowId);
    QMainWindow *main = app.mainWindow();
    ASSERT_NE(main, nullptr);
    // Only the start of the File menu's string is compared, so entries after Quit would not fail
    // this check.
    EXPECT_TRUE(menus(main).first().startsWith(
        QStringLiteral("&File: Local Underwriting…, New Conversation, Add Documents…, Close Window, Quit")));
    item(main, QStringLiteral("Close Window"))->trigger();
    EXPECT_FALSE(main->isVisible());
    // The loop left the underwriting window open, so this shows that Close Window acts on its own
    // window only.
    EXPECT_TRUE(app.underwritingWindow()->isVisible());
}

} // namespace
} // namespace mvk
