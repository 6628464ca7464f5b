#include "fixtures/StandinTest.h"
#include "MarviskMac/Shell/Appcast.h"
#include "MarviskMac/Shell/MacUpdater.h"
#include "standin/StandinServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace mvk {
namespace {

TEST(MacUpdater, AcceptsOnlyTheProductionFeedOrAPortedLoopbackFeed)
{
    struct Case {
        std::optional<QString> address;
        bool allowed;
    };
    const QString production = MacUpdater::productionFeedURL();
    const Case cases[] = {
        {std::nullopt, false},
        {production, true},
        {production.toUpper(), false},
        {production + u'/', false},
        {QStringLiteral("http://127.0.0.1:8089/appcast.xml"), true},
        {QStringLiteral("http://127.0.0.1:1/appcast.xml#notes"), true},
        {QStringLiteral("http://127.0.0.1/appcast.xml"), false},
        {QStringLiteral("http://127.0.0.1:/appcast.xml"), false},
        {QStringLiteral("https://127.0.0.1:8089/appcast.xml"), false},
        {QStringLiteral("HTTP://127.0.0.1:8089/appcast.xml"), false},
        {QStringLiteral("http://localhost:8089/appcast.xml"), false},
        {QStringLiteral("http://127.0.0.2:8089/appcast.xml"), false},
        {QStringLiteral("http://127.0.0.1:8089/appcast.xml?x=1"), false},
        {QStringLiteral("http://127.0.0.1:8089/appcast.xml?"), false},
        {QStringLiteral("http://user@127.0.0.1:8089/appcast.xml"), false},
        {QStringLiteral("http://127.0.0.1:8089@evil.example/appcast.xml"), false},
        {QStringLiteral("http://127.0.0.1:8089/feed/appcast.xml"), false},
        {QStringLiteral("http://127.0.0.1:8089/appcast.xml/"), false},
        {QStringLiteral(""), false},
        {QStringLiteral("not a url at all"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MacUpdater::isAllowedFeedURL(c.address), c.allowed) << c.address.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(MacUpdater, ADeclarationThatIsNoAllowedTextLeavesUpdatingOff)
{
    for (const QVariant &declared : {QVariant(), QVariant(42), QVariant(QStringLiteral("https://example.com/appcast.xml"))}) {
        std::unique_ptr<MacUpdater> updater(MacUpdater::makeUpdater(declared, QStringLiteral("1.0")));
        EXPECT_FALSE(updater->isEnabled());
        EXPECT_FALSE(updater->canCheckForUpdates());
        EXPECT_EQ(test::run(updater->checkForUpdates()).kind, UpdateCheckResult::Kind::failed);
    }
    std::unique_ptr<MacUpdater> updater(MacUpdater::makeUpdater(MacUpdater::productionFeedURL(), QStringLiteral("1.0")));
    EXPECT_TRUE(updater->isEnabled());
    EXPECT_TRUE(updater->canCheckForUpdates());
}

TEST(Appcast, ReadsVersionsFromElementsOrEnclosuresAndComparesThemAsNumbers)
{
    const QByteArray feed = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:ac="urn:x-appcast">
  <channel><title>Marvisk</title>
    <item><title>1.9</title><ac:version>1.9</ac:version></item>
    <item><title>1.10</title><enclosure url="https://marvisk.ai/a" ac:version="1.10.0" ac:shortVersionString="1.10"/></item>
    <item><title>no version</title></item>
  </channel>
</rss>)";
    const auto items = parseAppcast(feed);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2);
    const auto newest = newestItem(*items);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version, QStringLiteral("1.10.0"));
    EXPECT_EQ(newest->displayVersion, QStringLiteral("1.10"));

    EXPECT_GT(compareVersions(QStringLiteral("1.10"), QStringLiteral("1.9")), 0);
    EXPECT_EQ(compareVersions(QStringLiteral("1.2"), QStringLiteral("1.2.0")), 0);
    EXPECT_LT(compareVersions(QStringLiteral("0.9.9"), QStringLiteral("1")), 0);

    EXPECT_FALSE(parseAppcast("<html><body>hi</body></html>"));
    EXPECT_FALSE(parseAppcast("<rss><channel><item>"));
}

class UpdaterFeed : public mvk::test::StandinTest
{
protected:
    QString feedAddress() const { return QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server.port()); }
    void serveVersion(const QString &version)
    {
        standin::ScriptedResponse response;
        response.headers = {{"Content-Type", "application/rss+xml"}};
        response.body = QStringLiteral("<rss><channel><item><title>Marvisk</title><version>%1</version></item>"
                                       "</channel></rss>")
                            .arg(version)
                            .toUtf8();
        server.setResponse("GET", QStringLiteral("/appcast.xml"), response);
    }
};

TEST_F(UpdaterFeed, AnnouncesOnlyAVersionNewerThanOurs)
{
    struct Case {
        QString served;
        UpdateCheckResult::Kind expected;
    };
    const Case cases[] = {
        {QStringLiteral("2.1.0"), UpdateCheckResult::Kind::newerAvailable},
        {QStringLiteral("2.0.0"), UpdateCheckResult::Kind::upToDate},
        {QStringLiteral("1.9.9"), UpdateCheckResult::Kind::upToDate},
    };
    MacUpdater updater(feedAddress(), QStringLiteral("2.0.0"));
    int canCheckChanges = 0;
    QObject::connect(&updater, &MacUpdater::canCheckForUpdatesChanged, [&] { ++canCheckChanges; });
    for (const Case &c : cases) {
        serveVersion(c.served);
        const UpdateCheckResult result = test::run(updater.checkForUpdates());
        EXPECT_EQ(result.kind, c.expected) << c.served.toStdString();
        if (c.expected == UpdateCheckResult::Kind::newerAvailable) {
            EXPECT_EQ(result.newest.version, c.served);
        }
        EXPECT_TRUE(updater.canCheckForUpdates());
    }
    // Each check turns checking off while it runs and on again after it.
    EXPECT_EQ(canCheckChanges, 6);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/appcast.xml")).size(), 3);
}

TEST_F(UpdaterFeed, AFailingOrRedirectingFeedIsAFailedCheck)
{
    MacUpdater updater(feedAddress(), QStringLiteral("1.0"));
    server.setResponse("GET", QStringLiteral("/appcast.xml"), standin::ScriptedResponse::error(500, QStringLiteral("down")));
    EXPECT_EQ(test::run(updater.checkForUpdates()).kind, UpdateCheckResult::Kind::failed);

    standin::ScriptedResponse redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", "http://127.0.0.1:1/elsewhere.xml"}};
    server.setResponse("GET", QStringLiteral("/appcast.xml"), redirect);
    EXPECT_EQ(test::run(updater.checkForUpdates()).kind, UpdateCheckResult::Kind::failed);

    standin::ScriptedResponse huge;
    huge.body = QByteArray(MacUpdater::feedByteLimit + 1, 'x');
    server.setResponse("GET", QStringLiteral("/appcast.xml"), huge);
    EXPECT_EQ(test::run(updater.checkForUpdates()).kind, UpdateCheckResult::Kind::failed);
    EXPECT_TRUE(updater.canCheckForUpdates());
}

} // namespace
} // namespace mvk
