#include "mac/ShellUiTestSupport.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskMac/App/LiveWiring.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/SettingsView.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "MarviskMac/Widgets/AppearanceSetting.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "standin/StandinServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mvk {
namespace {

// The match is exact, with no trimming and no case folding: "dark" reads as dark, while "Dark" and
// " dark" fall back to system, as does a value that was never stored.
TEST(Appearance, OnlyTheExactRawValuesAreRead)
{
    struct Case {
        std::optional<QString> stored;
        AppearanceSetting read;
    };
    const Case cases[] = {
        {std::nullopt, AppearanceSetting::system},     {QStringLiteral("system"), AppearanceSetting::system},
        {QStringLiteral("light"), AppearanceSetting::light}, {QStringLiteral("dark"), AppearanceSetting::dark},
        {QStringLiteral("Dark"), AppearanceSetting::system}, {QStringLiteral(" dark"), AppearanceSetting::system},
        {QString(), AppearanceSetting::system},
    };
    for (const Case &c : cases)
        EXPECT_EQ(appearanceOrDefault(c.stored), c.read) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(Appearance, AChoiceInSettingsIsAppliedAtOnceAndSurvivesARestart)
{
    standin::StandinServer server;
    ASSERT_TRUE(server.listen());
    const QString settingsFile = test::testHome() + QStringLiteral("/settings.ini");
    // Taken before the stored choice is applied, so the later return to system has a colour to be
    // compared with.
    const QColor systemWindow = QGuiApplication::palette().color(QPalette::Window);
    {
        std::unique_ptr<MacAppModel> app = makeLive(*MacAppEnvironment::local(server.baseUrl().toString()), test::uniqueKeychainService());
        auto store = std::make_shared<UserDefaults>(settingsFile);
        MacTheme::instance().setAppearance(appearanceOrDefault(store->string(QString::fromLatin1(appearanceDefaultsKey))));
        SettingsView view(app.get(), store);
        auto *picker = view.findChild<QComboBox *>(QStringLiteral("settings-appearance"));
        ASSERT_EQ(picker->count(), 3);
        EXPECT_EQ(picker->currentText(), QStringLiteral("Match system"));
        EXPECT_EQ(picker->itemText(1), QStringLiteral("Light"));

        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("settings-server"))->text(), QStringLiteral("Local"));
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("settings-account"))->text(), QStringLiteral("Signed out"));
        EXPECT_FALSE(view.findChild<QPushButton *>(QStringLiteral("settings-sign-out"))->isEnabled());

        // setCurrentIndex does not emit activated, which Qt reserves for a user's pick, so the
        // signal is emitted by hand to stand for the click.
        picker->setCurrentIndex(2);
        Q_EMIT picker->activated(2);
        EXPECT_TRUE(MacTheme::instance().isDark());
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), MacTheme::darkValue(ThemeColor::background));
    }
    // A new run reads the choice from the same file.
    MacTheme::instance().setAppearance(AppearanceSetting::system);
    // Back on system the palette must match the colour taken at the start. It also means that the
    // dark theme checked below can come from the file alone, not from what the view left applied.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), systemWindow);
    UserDefaults reopened(settingsFile);
    EXPECT_EQ(reopened.string(QString::fromLatin1(appearanceDefaultsKey)), QStringLiteral("dark"));
    MacTheme::instance().setAppearance(appearanceOrDefault(reopened.string(QString::fromLatin1(appearanceDefaultsKey))));
    EXPECT_EQ(MacTheme::instance().appearance(), AppearanceSetting::dark);
    EXPECT_TRUE(MacTheme::instance().isDark());
}

TEST(Settings, TheAccountRowFollowsTheSignInAndSignsOut)
{
    standin::StandinServer server;
    ASSERT_TRUE(server.listen());
    std::unique_ptr<MacAppModel> app = makeLive(*MacAppEnvironment::local(server.baseUrl().toString()), test::uniqueKeychainService());
    SettingsView view(app.get(), app->defaults());
    view.show();
    auto *account = view.findChild<QLabel *>(QStringLiteral("settings-account"));
    auto *signOut = view.findChild<QPushButton *>(QStringLiteral("settings-sign-out"));

    // An address far wider than the window.
    server.workspace().users.first().email = QStringLiteral("alexandra.montgomery-whitfield@northbridge-capital.example");
    // Copied after the address is changed, so sign-in and the expected texts both use the long
    // one.
    const standin::SampleUser user = server.workspace().users.first();
    test::run(app->auth()->signIn(user.email, user.password));
    ASSERT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signedIn);
    // Signing in may finish before the user record is known. The row then reads "Signed in", and
    // the refresh below must bring the address.
    EXPECT_EQ(account->text(), app->auth()->authService()->currentUser() ? user.email : QStringLiteral("Signed in"));
    EXPECT_TRUE(signOut->isEnabled());
    test::run(app->auth()->refreshCurrentUser());
    EXPECT_EQ(account->text(), user.email);
    // Lets the pending layout work run before any width is measured.
    QApplication::processEvents();
    // The long address must not widen the window.
    EXPECT_EQ(view.width(), 420);
    // Nothing is squeezed below the width it needs to show itself whole.
    // Both lines end at the form's trailing edge, whatever the length of the address.
    const auto trailingEdgesAreTheForms = [&](const char *when) {
        for (const QWidget *widget : {static_cast<QWidget *>(account), static_cast<QWidget *>(signOut)}) {
            EXPECT_LE(widget->minimumSizeHint().width(), widget->width()) << widget->objectName().toStdString();
            // The right edge is mapped into the view's coordinates: with a width of 420 and a
            // margin of 24, both widgets must end at x = 396.
            EXPECT_EQ(widget->mapTo(&view, QPoint(widget->width(), 0)).x(), view.width() - 24)
                << widget->objectName().toStdString() << " " << when;
        }
    };
    trailingEdgesAreTheForms("with a long address");

    signOut->click();
    EXPECT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signedOut);
    EXPECT_EQ(account->text(), QStringLiteral("Signed out"));
    EXPECT_FALSE(signOut->isEnabled());
    QApplication::processEvents();
    // Checked again because the short text could leave the label narrower and off the edge.
    trailingEdgesAreTheForms("signed out");
}

} // namespace
} // namespace mvk
