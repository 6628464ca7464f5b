/*
 * Drives the sign-in sheet inside a main window, from typed text and key events to the server's
 * answer and back to the sheet. The fixture builds the live app model against a local test server,
 * shows the window and waits for the first start, which leaves the sheet up. Tests find the
 * sheet's widgets by object name, submit, and spin the event loop until the auth state leaves
 * signingIn. They then compare that state with the overlay, the error line, the focus and the menu
 * commands.
 */
#include "fixtures/StandinTest.h"
#include "mac/ShellUiTestSupport.h"
#include "MarviskMac/App/LiveWiring.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/LoginSheet.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/SheetOverlay.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "MarviskMac/Workspace/WorkspaceView.h"
#include "standin/StandinServer.h"
#include "support/QuietCheck.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mvk {
namespace {

class SignInSheet : public mvk::test::StandinTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. The next line dereferences the
        // optional from local() unchecked, so it needs a server that really listens.
        ASSERT_TRUE(listening);
        // A keychain service name of its own keeps a token left by another test from signing this
        // one in at start.
        app = makeLive(*MacAppEnvironment::local(server.baseUrl().toString()), test::uniqueKeychainService());
        window.setCentralWidget(view = new WorkspaceView(
                                    app.get(), nullptr, [this](const QString &id) { opened.append(id); }, &window));
        commands = new MarviskCommands(app.get(), nullptr, {}, &window);
        window.show();
        // The first show runs start: no stored sign-in, so the sheet stays.
        ASSERT_TRUE(test::spinUntil([this] { return view->hasFinishedStart(); }));
        sheet = view->loginSheet();
    }

    // Waits for signingIn to be over, not for success, so the caller must check the outcome. With
    // empty fields nothing is sent, the state is not signingIn after the click, and the wait ends
    // at once.
    void submit(const QString &email, const QString &password)
    {
        field("login-email")->setText(email);
        field("login-password")->setText(password);
        sheet->findChild<QPushButton *>(QStringLiteral("login-sign-in"))->click();
        test::spinUntil([this] { return app->auth()->state().kind() != AuthModel::State::Kind::signingIn; });
    }

    // Searches below the current sheet, so a test that gets a new sheet must update that pointer
    // first. An unknown name gives null, which the callers dereference without a check.
    QLineEdit *field(const char *name) const { return sheet->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QWidget *errorLine() const { return sheet->findChild<QWidget *>(QStringLiteral("login-error")); }
    QString errorText() const { return sheet->findChild<QLabel *>(QStringLiteral("login-error-text"))->text(); }

    // Declared before the window, whose children, the view and the commands, are given a plain
    // pointer to this model. Members are destroyed in reverse order, so the window and its
    // children go first.
    std::unique_ptr<MacAppModel> app;
    QMainWindow window;
    WorkspaceView *view = nullptr;
    MarviskCommands *commands = nullptr;
    LoginSheet *sheet = nullptr;
    QStringList opened;
};

TEST_F(SignInSheet, CannotBeDismissedByHandWhileQuitAndLocalUnderwritingStayReachable)
{
    ASSERT_TRUE(view->sheetOverlay()->isPresented());
    EXPECT_EQ(field("login-password")->echoMode(), QLineEdit::Password);
    // QWidget::focusWidget gives the child of the sheet that last took the focus, so the check
    // does not depend on the window being active on the desktop.
    EXPECT_EQ(sheet->focusWidget(), field("login-email"));

    // Escape is sent to the field where the user types and also to the overlay itself, so neither
    // handling the key may close the sheet.
    for (QWidget *target : {static_cast<QWidget *>(field("login-email")), static_cast<QWidget *>(view->sheetOverlay())}) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &escape);
    }
    EXPECT_TRUE(view->sheetOverlay()->isPresented());
    EXPECT_TRUE(sheet->isVisible());

    EXPECT_TRUE(commands->action(MenuCommand::quit)->isEnabled());
    EXPECT_FALSE(commands->action(MenuCommand::search)->isEnabled());
    sheet->findChild<QPushButton *>(QStringLiteral("login-open-local"))->click();
    // The link works without a session and passes the id to the callback given to the workspace
    // view, which the fixture records.
    EXPECT_EQ(opened, QStringList{QStringLiteral("pe-qoe-demo")});
}

TEST_F(SignInSheet, ShowsFailuresAsTheSignInModelWordsThem)
{
    const standin::SampleUser user = server.workspace().users.first();
    struct Case {
        std::function<void()> script;
        QString email;
        QString password;
        QString expected;
    };
    const QString loginPath = QStringLiteral("/api/auth/login-hybrid");
    const QString longDetail = QStringLiteral(
        "The workspace is down for scheduled maintenance until 04:00 UTC. Your deals and documents are safe; "
        "please try again after the window closes. Reference: status.marvisk.example/incidents/2024-11-18-window");
    // The expected text shows the order of choice: the server's own detail when an error carries
    // one, the HTTP status when the body has none, and kUnreachable when a 200 cannot be read as a
    // sign-in. The wrong password goes to the server's normal handling, with no scripted answer.
    const Case cases[] = {
        {[] {}, QString(), QString(), QStringLiteral("Enter your email and password.")},
        {[] {}, QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("Enter your email and password.")},
        {[] {}, user.email, QStringLiteral("wrong password"), QStringLiteral("Incorrect email or password.")},
        {[&] { server.enqueue("POST", loginPath, standin::ScriptedResponse::error(503, QStringLiteral("Down for maintenance."))); },
         user.email, user.password, QStringLiteral("Down for maintenance.")},
        {[&] { server.enqueue("POST", loginPath, standin::ScriptedResponse::error(503, longDetail)); }, user.email,
         user.password, longDetail},
        {[&] { server.enqueue("POST", loginPath, standin::ScriptedResponse::json(500, "[]")); }, user.email,
         user.password, QStringLiteral("Login failed (HTTP 500).")},
        {[&] { server.enqueue("POST", loginPath, standin::ScriptedResponse::json(200, "{\"unexpected\": true}")); },
         user.email, user.password, AuthModel::kUnreachable},
    };
    for (const Case &c : cases) {
        c.script();
        submit(c.email, c.password);
        EXPECT_TRUE(errorLine()->isVisible()) << c.expected.toStdString();
        EXPECT_EQ(errorText(), c.expected);
        // Every wrapped line of the message fits in the sheet.
        const QLabel *text = sheet->findChild<QLabel *>(QStringLiteral("login-error-text"));
        // A label squeezed by its layout cuts text off without a word, so its height is compared
        // with what the text needs at the width it really got. The long detail is the row that
        // puts this to the test.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << c.expected.toStdString();
        EXPECT_TRUE(view->sheetOverlay()->isPresented());
        // The texts stay as typed for the next attempt.
        EXPECT_EQ(field("login-email")->text(), c.email);
        EXPECT_EQ(field("login-password")->text(), c.password);
    }
    // Seven rows less two make 5. The second row does have a password, but an email of spaces
    // counts as empty.
    EXPECT_EQ(server.requestsTo(loginPath).size(), 5); // the empty-field cases send nothing
}

TEST_F(SignInSheet, ReturnMovesOnFromTheEmailAndSignsInFromAnywhereElse)
{
    auto press = [](QWidget *target) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &key);
    };
    const standin::SampleUser user = server.workspace().users.first();
    field("login-email")->setText(user.email);
    press(field("login-email"));
    EXPECT_EQ(sheet->focusWidget(), field("login-password"));
    // Had Return submitted the form with its empty password, the state would now be failed instead
    // of signedOut.
    EXPECT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signedOut);

    // Return is the default action also where the focus sits on the link.
    auto *link = sheet->findChild<QPushButton *>(QStringLiteral("login-open-local"));
    link->setFocus();
    press(link);
    // A focused button could take Return as its own click and open the local workspace. The empty
    // list shows that it did not, and the error text shows that a sign-in was tried instead.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(errorText(), QStringLiteral("Enter your email and password."));

    field("login-password")->setText(user.password);
    press(field("login-password"));
    test::spinUntil([this] { return app->auth()->state().kind() == AuthModel::State::Kind::signedIn; });
    EXPECT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signedIn);
}

TEST_F(SignInSheet, AFailedSignInGivesTheFocusBackWhereItWas)
{
    const standin::SampleUser user = server.workspace().users.first();
    auto *signIn = sheet->findChild<QPushButton *>(QStringLiteral("login-sign-in"));
    // The sign-in button is a starting point too, since it may hold the focus when it is pressed.
    // The casts give the list one element type.
    for (QWidget *start : {static_cast<QWidget *>(field("login-email")), static_cast<QWidget *>(field("login-password")),
                           static_cast<QWidget *>(signIn)}) {
        field("login-email")->setText(user.email);
        field("login-password")->setText(QStringLiteral("wrong password"));
        start->setFocus();
        ASSERT_EQ(sheet->focusWidget(), start);
        signIn->click();
        // The click sets the state before it returns, so this can be checked before the event loop
        // has had a chance to deliver the answer.
        ASSERT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signingIn);
        // Qt takes the focus from a widget that gets disabled, so the sheet must remember the
        // place and restore it once the fields are enabled again.
        EXPECT_NE(sheet->focusWidget(), start) << "disabled while signing in";
        test::spinUntil([this] { return app->auth()->state().kind() != AuthModel::State::Kind::signingIn; });
        ASSERT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::failed);
        EXPECT_EQ(sheet->focusWidget(), start) << start->objectName().toStdString();
    }
}

TEST_F(SignInSheet, ASignInClearsThePasswordTakesTheSheetDownAndBeginsTheSession)
{
    // The window at rest under the sheet, and again once signed in with the deals listed.
    const auto expectQuiet = [this](const char *step) {
        const test::QuietCounts counts = test::countAfterSettling(&window);
        EXPECT_TRUE(counts.isQuiet()) << step << ": " << counts.describe().toStdString();
    };
    expectQuiet("the sign-in sheet");
    const standin::SampleUser user = server.workspace().users.first();
    // The two leading spaces must not spoil the sign-in, and the field must still show them
    // afterwards.
    submit(QStringLiteral("  ") + user.email, user.password);
    ASSERT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signedIn);
    EXPECT_FALSE(view->sheetOverlay()->isPresented());
    EXPECT_FALSE(errorLine()->isVisible());
    EXPECT_TRUE(field("login-password")->text().isEmpty());
    EXPECT_EQ(field("login-email")->text(), QStringLiteral("  ") + user.email);
    // onSignedIn began the session: the deals were asked for.
    test::spinUntil([this] { return !server.requestsTo(QStringLiteral("/api/deals/")).isEmpty(); });
    EXPECT_FALSE(server.requestsTo(QStringLiteral("/api/deals/")).isEmpty());
    EXPECT_TRUE(commands->action(MenuCommand::search)->isEnabled());
    // The check below is for a window at rest, so the list must have loaded and its spinners must
    // have stopped. A sidebar list that does not exist counts as not animating.
    ASSERT_TRUE(test::spinUntil([this] {
        auto *deals = window.findChild<SidebarDealList *>();
        return app->deals()->hasLoaded() && !(deals && deals->isAnimatingSpinners());
    }));
    expectQuiet("signed in, the deals listed");

    app->auth()->signOut();
    EXPECT_TRUE(view->sheetOverlay()->isPresented());
}

// After a sign-out the sheet comes back as new: empty fields, the focus given afresh to the
// Email field at its start, so the address typed again is the whole text.
TEST_F(SignInSheet, ASignOutShowsTheSheetWithEmptyFieldsAgain)
{
    const standin::SampleUser user = server.workspace().users.first();
    submit(user.email, user.password);
    ASSERT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signedIn);
    ASSERT_FALSE(view->sheetOverlay()->isPresented());

    app->auth()->signOut();
    ASSERT_TRUE(view->sheetOverlay()->isPresented());
    QCoreApplication::processEvents();
    // The sheet found in SetUp may have been replaced, and field() searches below this pointer, so
    // it is fetched again before any field is read.
    sheet = view->loginSheet();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(field("login-email")->text().toStdString(), "");
    EXPECT_EQ(field("login-password")->text().toStdString(), "");
    EXPECT_EQ(sheet->focusWidget(), field("login-email"));
    // Typing key by key inserts at the cursor. Calling setText would replace text left over from
    // the last session and so hide it.
    for (const QChar c : user.email) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field("login-email"), &key);
    }
    EXPECT_EQ(field("login-email")->text(), user.email);
    // Deferred deletions are sent by hand, so that the count below finds the new sheet and not
    // also one still waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last sheet goes
    EXPECT_EQ(window.findChildren<LoginSheet *>().size(), 1);
}

} // namespace
} // namespace mvk
