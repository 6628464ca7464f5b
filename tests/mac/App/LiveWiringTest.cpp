// Against the real Secret Service of the test session, under a service name of the test's
// own, so the user's keyring is never touched.
#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskKit/Session/KeychainManager.h"
#include "MarviskMac/App/LiveWiring.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "standin/StandinServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace mvk {
namespace {

TEST(LiveWiring, StartUpRemovesOnlyExportsThatNoRunningInstanceHolds)
{
    const QDir root(PrivateDirectory::root());
    ASSERT_TRUE(root.mkpath(QStringLiteral("mvk-cited-earlier/page")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("downloads-kept")));
    const QString held = PrivateDirectory::createFolder(QStringLiteral("mvk-cited-"));

    const auto local = MacAppEnvironment::local(QStringLiteral("http://127.0.0.1:9"));
    ASSERT_TRUE(local);
    auto app = makeLive(*local, QStringLiteral("ai.marvisk.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_FALSE(root.exists(QStringLiteral("mvk-cited-earlier")));
    EXPECT_TRUE(root.exists(QStringLiteral("downloads-kept")));
    EXPECT_TRUE(QDir(held).exists()); // this run's own export folder stays
}

TEST(LiveWiring, TheLocalEnvironmentNeverReadsTheProductionToken)
{
    standin::StandinServer server;
    ASSERT_TRUE(server.listen());
    const QString service = QStringLiteral("ai.marvisk.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto local = MacAppEnvironment::local(server.baseUrl().toString());
    ASSERT_TRUE(local);
    const QString userId = server.workspace().users.first().id;

    // A valid production token in the keyring: the local run must not pick it up.
    KeychainManager production(service, MacAppEnvironment::production().keychainAccount());
    const QString productionToken = server.issueToken(userId, server.now().addSecs(3600));
    ASSERT_TRUE(test::run(production.saveToken(productionToken)));

    auto app = makeLive(*local, service);
    test::run(app->start());
    EXPECT_EQ(app->auth()->state(), AuthModel::State::signedOut());
    EXPECT_TRUE(server.requests().isEmpty());

    // With a token of its own it signs in and sends only that one.
    KeychainManager localStore(service, local->keychainAccount());
    const QString localToken = server.issueToken(userId, server.now().addSecs(7200));
    ASSERT_TRUE(test::run(localStore.saveToken(localToken)));
    auto second = makeLive(*local, service);
    test::run(second->start());
    EXPECT_EQ(second->auth()->state(), AuthModel::State::signedIn());
    ASSERT_FALSE(server.requests().isEmpty());
    for (const auto &request : server.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer " + localToken.toUtf8());

    // Its settings (last deal, pending turns) live in a file of their own.
    EXPECT_NE(second->defaults()->path(), makeDefaults(MacAppEnvironment::production())->path());
    EXPECT_TRUE(second->defaults()->contains(MacAppModel::kLastDealKey));
    EXPECT_FALSE(makeDefaults(MacAppEnvironment::production())->contains(MacAppModel::kLastDealKey));

    EXPECT_EQ(test::run(production.retrieveToken()), std::optional<QString>(productionToken));
    test::run(production.deleteToken());
    test::run(localStore.deleteToken());
}

} // namespace
} // namespace mvk
