#pragma once
// The real application in a child process of a benchmark (the benchmark's own program run
// with arguments of its choosing), against the stand-in server the benchmark holds: the child
// side builds the application as MarviskMacApp::run does and signs in through the sheet; the
// benchmark side starts the child under a private session bus and an unlocked throwaway
// keyring (dbus-run-session and gnome-keyring-daemon, as the test run uses).
#include "MarviskMac/Answers/SearchSuggestionsView.h"
#include "MarviskMac/App/MarviskMacApp.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Widgets/WindowIds.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>

#include <memory>

namespace mvk::bench {

class AppChild
{
public:
    AppChild(int &argc, char **argv) : m_application(prepared(argc), argv)
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Marvisk"));
        QCoreApplication::setApplicationName(QStringLiteral("Marvisk"));
    }

    // The main window on `server`, at its sign-in sheet; false when the sheet does not show.
    bool open(const QString &server)
    {
        const auto environment = MacAppEnvironment::local(server);
        if (!environment)
            return false;
        m_app = std::make_unique<MarviskMacApp>(*environment);
        m_app->openWindow(kMainWindowId);
        return test::spinUntil([&] { return field("login-email") && field("login-email")->isVisible(); }, 30000);
    }

    // Signs in through the sheet; false when not signed in within the bound.
    bool signIn(const QString &email, const QString &password)
    {
        QLineEdit *emailField = field("login-email");
        QLineEdit *passwordField = field("login-password");
        if (!emailField || !passwordField)
            return false;
        emailField->setText(email);
        passwordField->setText(password);
        Q_EMIT passwordField->returnPressed();
        return test::spinUntil([&] { return model()->auth()->isSignedIn(); }, 30000);
    }

    QMainWindow *window() const { return m_app->mainWindow(); }
    MacAppModel *model() const { return m_app->app(); }

private:
    // What the web engine needs before the application object.
    static int &prepared(int &argc)
    {
        SearchSuggestionsView::prepareEngine();
        return argc;
    }

    QLineEdit *field(const char *name) const
    {
        QMainWindow *main = window();
        return main ? main->findChild<QLineEdit *>(QString::fromLatin1(name)) : nullptr;
    }

    QApplication m_application;
    std::unique_ptr<MarviskMacApp> m_app;
};

// Starts this program with `arguments` under a private session bus and keyring.
inline void startChild(QProcess &process, const QStringList &arguments)
{
    const QString script = QStringLiteral(
        "printf bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec \"$0\" \"$@\"");
    process.start(QStringLiteral("dbus-run-session"),
                  QStringList{QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                              QCoreApplication::applicationFilePath()}
                      + arguments);
}

} // namespace mvk::bench
