// The app-group bridge: its keys and JSON forms, the switch, and the inbox rules.
#include "MarviskKit/AppGroup/HomeExtensionsBridge.h"
#include "MarviskKit/AppGroup/MarviskAppGroup.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using mvk::HomeExtensionsBridge;
using mvk::HomeWidgetSnapshot;

namespace {

// A fixed instant in UTC, passed wherever the bridge needs the time, so that stored timestamps and
// ages come out the same on each run and in any time zone.
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Turns the switch on first, because saving a snapshot and appending an item are both refused
// while it is off.
HomeExtensionsBridge enabledBridge()
{
    auto bridge = HomeExtensionsBridge::open();
    EXPECT_TRUE(bridge.has_value());
    bridge->setEnabled(true);
    return *bridge;
}

} // namespace

TEST(AppGroupTest, KeysRoundTripInTheContainer)
{
    HomeExtensionsBridge bridge = enabledBridge();
    const HomeWidgetSnapshot snapshot(7, kNow);
    ASSERT_TRUE(bridge.saveWidgetSnapshot(snapshot));
    ASSERT_TRUE(bridge.appendSharedItem(QStringLiteral("  memo  \n"), QStringLiteral("https://example.com/a"), kNow));

    // Another process of the group reads the same file.
    auto defaults = mvk::MarviskAppGroup::sharedDefaults();
    ASSERT_TRUE(defaults);
    // The store must lie under the test home, so that a run does not touch the user's real
    // settings.
    EXPECT_TRUE(defaults->fileName().startsWith(mvk::test::testHome()));
    EXPECT_TRUE(defaults->fileName().contains(QLatin1StringView("group.ai.marvisk.Marvisk")));
    // Shared text and links are private, so neither the group nor others may read the file.
    EXPECT_EQ(QFileInfo(defaults->fileName()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_TRUE(defaults->value(QStringLiteral("home_extensions_enabled")).toBool());
    // Compared byte for byte, since the stored form is a contract between processes. updatedAt
    // counts seconds from the start of 2001 in UTC: kNow is 1714564800 in Unix time, less
    // 978307200 gives 736257600.
    EXPECT_EQ(defaults->value(QStringLiteral("home_widget_snapshot_v1")).toByteArray(),
              QByteArray(R"({"approvalsWaiting":7,"updatedAt":736257600})"));
    const QByteArray inbox = defaults->value(QStringLiteral("shared_inbox_v1")).toByteArray();
    // The id is not known beforehand, so the checks cover the bytes on either side of it. The text
    // has lost its outer spaces and newline, and the slashes are stored escaped.
    EXPECT_TRUE(inbox.startsWith(R"([{"id":")")) << inbox.toStdString();
    EXPECT_TRUE(inbox.contains(R"("text":"memo","url":"https:\/\/example.com\/a","sharedAt":736257600})")) << inbox.toStdString();

    // A second bridge over the settings object shows that the data comes from the store and not
    // from the first bridge's memory.
    HomeExtensionsBridge reader(defaults);
    EXPECT_EQ(reader.loadWidgetSnapshot(), snapshot);
    const auto items = reader.pendingSharedItems(kNow);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().combinedText(), QStringLiteral("memo\nhttps://example.com/a"));

    // Stored bytes that do not decode: no items, but the inbox still counts as present.
    defaults->setValue(QStringLiteral("shared_inbox_v1"), QByteArray("[{\"id\":1}]"));
    defaults->sync();
    HomeExtensionsBridge broken(mvk::MarviskAppGroup::sharedDefaults());
    EXPECT_TRUE(broken.pendingSharedItems(kNow).isEmpty());
    EXPECT_TRUE(broken.hasSharedInbox());
}

TEST(AppGroupTest, AnotherProcessesWritesAreSeen)
{
    HomeExtensionsBridge bridge = enabledBridge();
    ASSERT_TRUE(bridge.appendSharedItem(QStringLiteral("mine"), std::nullopt, kNow));

    // Another process rewrites the shared file (here: a copy edited elsewhere, moved in place).
    const QString file = mvk::MarviskAppGroup::sharedDefaults()->fileName();
    const QString copy = QFileInfo(file).dir().filePath(QStringLiteral("elsewhere.ini"));
    // The copy must already hold "mine", so this also relies on appendSharedItem having written to
    // disk before it returned.
    ASSERT_TRUE(QFile::copy(file, copy));
    {
        // The inner scope ends the life of this settings object before the file is moved; a
        // QSettings writes its pending changes when destroyed.
        auto elsewhere = std::make_shared<QSettings>(copy, QSettings::IniFormat);
        ASSERT_TRUE(HomeExtensionsBridge(elsewhere).appendSharedItem(QStringLiteral("theirs"), std::nullopt, kNow));
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(copy, file));

    // The bridge must read the file again before it adds. Writing back the list it knew would lose
    // "theirs".
    ASSERT_TRUE(bridge.appendSharedItem(QStringLiteral("again"), std::nullopt, kNow));
    QStringList texts;
    for (const auto &item : bridge.pendingSharedItems(kNow))
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"mine", "theirs", "again"}));
}

TEST(AppGroupTest, SnapshotClampingAndStaleness)
{
    EXPECT_EQ(HomeWidgetSnapshot(-3, kNow).approvalsWaiting, 0);
    // Clamping belongs to the constructor: a decoded snapshot keeps the negative count it was
    // stored with.
    EXPECT_EQ(mvk::decode<HomeWidgetSnapshot>(R"({"approvalsWaiting":-3,"updatedAt":0})", mvk::Options::plain()).approvalsWaiting, -3);
    const HomeWidgetSnapshot snapshot(1, kNow);
    // 43,200 seconds are twelve hours, and the limit itself is still fresh; one second more is
    // stale. A snapshot dated after the time asked about, as in the last check, is not stale
    // either.
    EXPECT_FALSE(snapshot.isStale(kNow.addSecs(43'200)));
    EXPECT_TRUE(snapshot.isStale(kNow.addSecs(43'201)));
    EXPECT_FALSE(snapshot.isStale(kNow.addSecs(-10)));
}

TEST(AppGroupTest, TheSwitchGatesAndErases)
{
    HomeExtensionsBridge bridge = enabledBridge();
    ASSERT_TRUE(bridge.saveWidgetSnapshot(HomeWidgetSnapshot(2, kNow)));
    ASSERT_TRUE(bridge.appendSharedItem(QStringLiteral("a"), std::nullopt, kNow));
    // Kept to show later that the first item after switching on again is a new one and not this
    // one come back.
    const QUuid id = bridge.pendingSharedItems(kNow).first().id;

    bridge.setEnabled(false);
    EXPECT_FALSE(bridge.saveWidgetSnapshot(HomeWidgetSnapshot(2, kNow)));
    EXPECT_FALSE(bridge.appendSharedItem(QStringLiteral("b"), std::nullopt, kNow));
    EXPECT_TRUE(bridge.pendingSharedItems(kNow).isEmpty());
    EXPECT_FALSE(bridge.hasSharedInbox());
    bridge.setEnabled(true);
    EXPECT_EQ(bridge.loadWidgetSnapshot(), std::nullopt); // turning it on restores nothing
    EXPECT_TRUE(bridge.pendingSharedItems(kNow).isEmpty());

    // Removal works whatever the switch says.
    ASSERT_TRUE(bridge.appendSharedItem(QStringLiteral("c"), std::nullopt, kNow));
    ASSERT_TRUE(bridge.appendSharedItem(QStringLiteral("d"), std::nullopt, kNow));
    const auto before = bridge.pendingSharedItems(kNow);
    ASSERT_EQ(before.size(), 2);
    EXPECT_NE(before[0].id, id);
    auto defaults = mvk::MarviskAppGroup::sharedDefaults();
    // Written straight into the store, because setEnabled(false) would erase the inbox and leave
    // nothing to remove.
    defaults->setValue(QStringLiteral("home_extensions_enabled"), false);
    defaults->sync();
    HomeExtensionsBridge(mvk::MarviskAppGroup::sharedDefaults()).removeSharedItems({before[0].id}, kNow);
    defaults->setValue(QStringLiteral("home_extensions_enabled"), true);
    defaults->sync();
    const auto after = HomeExtensionsBridge(mvk::MarviskAppGroup::sharedDefaults()).pendingSharedItems(kNow);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first(), before[1]);
}

TEST(AppGroupTest, InboxRules)
{
    HomeExtensionsBridge bridge = enabledBridge();
    // One call to appendSharedItem and what the inbox should hold after it. A refused URL does not
    // sink the item as long as there is text: "t" with an ftp link is stored without the link,
    // while the same link alone adds nothing.
    struct Case
    {
        QString text;
        std::optional<QString> url;
        bool added;
        QString storedText;
        std::optional<QString> storedURL;
    };
    const QString long5000(5000, QLatin1Char('x'));
    const std::vector<Case> cases = {
        {long5000, std::nullopt, true, QString(4000, QLatin1Char('x')), std::nullopt},
        {QStringLiteral("   "), std::nullopt, false, {}, {}},
        {QStringLiteral("t"), QStringLiteral("ftp://example.com/x"), true, QStringLiteral("t"), std::nullopt},
        {QString(), QStringLiteral("ftp://example.com/x"), false, {}, {}},
        {QString(), QStringLiteral(" HTTPS://Example.com/x "), true, QString(), QStringLiteral("HTTPS://Example.com/x")},
        {QString(), QStringLiteral("https:///nohost"), false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(10).toStdString() + " " + c.url.value_or(QString()).toStdString());
        // Empties the inbox before each case; otherwise the items of earlier cases would add to
        // the count checked below.
        bridge.drainSharedInbox(kNow);
        EXPECT_EQ(bridge.appendSharedItem(c.text, c.url, kNow), c.added);
        const auto items = bridge.pendingSharedItems(kNow);
        ASSERT_EQ(items.size(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(items.first().text, c.storedText);
            EXPECT_EQ(items.first().url, c.storedURL);
        }
    }

    // Four thousand characters are user-perceived characters, not UTF-16 units.
    bridge.drainSharedInbox(kNow);
    // Two regional indicators, each a surrogate pair. The 4,000 flags kept are 16,000 units, so a
    // limit counted in units would have left just 1,000 flags.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA"); // one character, four units
    ASSERT_TRUE(bridge.appendSharedItem(flag.repeated(4001), std::nullopt, kNow));
    EXPECT_EQ(bridge.pendingSharedItems(kNow).first().text, flag.repeated(4000));

    // Six additions keep the last five, oldest first; an eight-day-old item is dropped.
    bridge.drainSharedInbox(kNow);
    // The append succeeds because the item is new by the time passed with it; reading at kNow,
    // eight days later, drops it.
    ASSERT_TRUE(bridge.appendSharedItem(QStringLiteral("old"), std::nullopt, kNow.addDays(-8)));
    EXPECT_TRUE(bridge.pendingSharedItems(kNow).isEmpty());
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(bridge.appendSharedItem(QString::number(i), std::nullopt, kNow));
    QStringList texts;
    for (const auto &item : bridge.pendingSharedItems(kNow))
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"2", "3", "4", "5", "6"}));

    const auto items = bridge.pendingSharedItems(kNow);
    // Takes out the first and the last, "2" and "6", leaving three for the drain, which returns
    // what it removes.
    bridge.removeSharedItems({items[0].id, items[4].id}, kNow);
    EXPECT_EQ(bridge.pendingSharedItems(kNow).size(), 3);
    EXPECT_EQ(bridge.drainSharedInbox(kNow).size(), 3);
    EXPECT_FALSE(bridge.hasSharedInbox());
}

TEST(AppGroupTest, AcceptedWebURLs)
{
    EXPECT_TRUE(mvk::acceptedWebURL(QStringLiteral("https://example.com")));
    EXPECT_TRUE(mvk::acceptedWebURL(QStringLiteral("HTTP://example.com/a?b")));
    EXPECT_FALSE(mvk::acceptedWebURL(QStringLiteral("mailto:a@example.com")));
    // A web scheme is not enough without a host, and in the next check a bare host name is not
    // enough without a scheme.
    EXPECT_FALSE(mvk::acceptedWebURL(QStringLiteral("https://")));
    EXPECT_FALSE(mvk::acceptedWebURL(QStringLiteral("example.com")));
}
