// Every window carries the application's menus from the one command table: Linux has no
// menu bar shared by all windows, so Quit, Close Window and the text commands must work
// wherever the user is.
#include "MarviskMac/App/MarviskMacApp.h"
#include "MarviskMac/Shell/MacAppEnvironment.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Widgets/WindowIds.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <qpa/qwindowsysteminterface.h>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace mvk {
namespace {

// Menu titles with their items, separators left out.
QStringList menus(QMainWindow *window)
{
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

QAction *item(QMainWindow *window, const QString &text)
{
    for (QAction *menu : window->menuBar()->actions())
        for (QAction *action : menu->menu()->actions())
            if (action->text() == text)
                return action;
    return nullptr;
}

TEST(WindowMenus, TheUnderwritingWindowCarriesFileEditAndHelpAndEveryWindowClosesWithCtrlW)
{
    const auto local = MacAppEnvironment::local(QStringLiteral("http://127.0.0.1:9"));
    ASSERT_TRUE(local);
    MarviskMacApp app(*local, QVariant());
    app.openWindow(kUnderwritingWindowId);
    QMainWindow *underwriting = app.underwritingWindow();
    ASSERT_NE(underwriting, nullptr);
    EXPECT_EQ(menus(underwriting), (QStringList{QStringLiteral("&File: Close Window, Quit"),
                                                QStringLiteral("&Edit: Undo, Redo, Cut, Copy, Paste, Select All, Settings…"),
                                                QStringLiteral("&Help: About Marvisk")}));
    EXPECT_EQ(item(underwriting, QStringLiteral("Quit"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QAction *close = item(underwriting, QStringLiteral("Close Window"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    close->trigger();
    EXPECT_FALSE(underwriting->isVisible());
    app.openWindow(kUnderwritingWindowId);
    EXPECT_TRUE(underwriting->isVisible()) << "the single window comes back";

    app.openWindow(kMainWindowId);
    QMainWindow *main = app.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(menus(main).first().startsWith(
        QStringLiteral("&File: Local Underwriting…, New Conversation, Add Documents…, Close Window, Quit")));
    item(main, QStringLiteral("Close Window"))->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(underwriting->isVisible());
}

// A key chord as the window system delivers it, so the window's shortcuts see it.
void pressKeys(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow *handle = window->windowHandle();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(handle, QEvent::KeyPress, key,
                                                                                         modifiers);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(handle, QEvent::KeyRelease,
                                                                                         key, modifiers);
}

TEST(WindowMenus, TheSettingsWindowCarriesTheWindowMenusAndClosesWithCtrlW)
{
    const auto local = MacAppEnvironment::local(QStringLiteral("http://127.0.0.1:9"));
    ASSERT_TRUE(local);
    MarviskMacApp app(*local, QVariant());
    app.openWindow(kSettingsWindowId);
    QMainWindow *settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(menus(settings),
              (QStringList{QStringLiteral("&File: Close Window, Quit"),
                           QStringLiteral("&Edit: Undo, Redo, Cut, Copy, Paste, Select All, Settings…"),
                           QStringLiteral("&Help: About Marvisk")}));
    QAction *quit = item(settings, QStringLiteral("Quit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(settings->size(), settings->sizeHint()) << "the window still sizes itself to its content";

    ASSERT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == settings; }));
    pressKeys(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(settings->isVisible());
    app.openWindow(kSettingsWindowId);
    EXPECT_TRUE(settings->isVisible());
}

} // namespace
} // namespace mvk
