/*
 * Checks how records of unanswered turns are saved, set aside and removed when several servers
 * share one settings file. Each deal has one pending slot and one abandoned list under its own
 * key, and a store reads just the entries that carry its own server name. The tests work through
 * two stores over the same defaults, and write to the keys directly where a damaged or misplaced
 * record is needed.
 */
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskMac/Conversation/PendingTurnStore.h"
#include "MarviskMac/Shell/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mvk {
namespace {

// The 125 ms part makes sure that fractions of a second survive storage.
const QDateTime kStart = QDateTime(QDate(2025, 2, 3), QTime(9, 30, 15, 125), Qt::UTC);

// The start is fixed, so two turns built from the same arguments compare equal.
PendingTurn turn(const QString &server, const QString &id, const QString &deal = QStringLiteral("d1"))
{
    return PendingTurn{server, deal, QStringLiteral("s1"), id, kStart};
}

QStringList ids(const QList<PendingTurn> &turns)
{
    QStringList out;
    for (const PendingTurn &t : turns)
        out.append(t.clientTurnId);
    return out;
}

// Both stores share one defaults object, so each sees what the other writes. Members are built in
// this order and destroyed in reverse: the directory has to exist before the file path is taken
// from it, and it goes last.
struct Stores
{
    QTemporaryDir dir;
    std::shared_ptr<UserDefaults> defaults = std::make_shared<UserDefaults>(dir.filePath("settings.ini"));
    PendingTurnStore production{QStringLiteral("production"), defaults};
    PendingTurnStore staging{QStringLiteral("staging"), defaults};
};

TEST(PendingTurnStore, RecordsOfAnotherServerOrDealAreKeptButNotRead)
{
    Stores s;
    s.staging.savePendingTurn(turn("staging", "t-staging"));
    EXPECT_EQ(s.production.pendingTurn("d1"), std::nullopt);
    EXPECT_EQ(s.staging.pendingTurn("d1"), turn("staging", "t-staging"));
    // One record per deal: the production store's save replaces it.
    s.production.savePendingTurn(turn("production", "t-prod"));
    EXPECT_EQ(s.staging.pendingTurn("d1"), std::nullopt);
    EXPECT_EQ(s.production.pendingTurn("d1"), turn("production", "t-prod"));
    // A record naming another deal than its key is not returned.
    s.defaults->setValue("mac.pendingTurn.d2", encode(turn("production", "t-x", "d9"), Options::plain()));
    EXPECT_EQ(s.production.pendingTurn("d2"), std::nullopt);
    // Text that cannot be parsed reads as no record.
    s.defaults->setValue("mac.pendingTurn.d3", QByteArray("{not json"));
    EXPECT_EQ(s.production.pendingTurn("d3"), std::nullopt);
    // Clearing another turn's id removes nothing.
    s.production.clearPendingTurn(turn("production", "t-other"));
    EXPECT_TRUE(s.production.pendingTurn("d1"));

    // The stored form is plain JSON; startedAt comes back as the same instant after a restart.
    const QByteArray stored = s.defaults->value("mac.pendingTurn.d1").toByteArray();
    // The number is seconds since 1 January 2001 UTC: 8799 days of 86400 s make 760233600, and
    // 09:30:15.125 adds 34215.125.
    EXPECT_TRUE(stored.contains(R"("startedAt":760267815.125)")) << stored.constData();
    // A second defaults object on the same path reads the file afresh, as a new start of the
    // program would.
    EXPECT_EQ(PendingTurnStore(QStringLiteral("production"), std::make_shared<UserDefaults>(s.defaults->path()))
                  .pendingTurn("d1")
                  ->startedAt,
              kStart);
}

TEST(PendingTurnStore, AbandonedTurnsAreCappedPerServerAndReAbandonedAtTheEnd)
{
    Stores s;
    s.staging.abandonPendingTurn(turn("staging", "st-1"));
    // Nine turns against a cap of eight: p-1, the oldest, falls out. The staging entry in the same
    // list does not count towards the cap.
    for (int i = 1; i <= 9; ++i) {
        s.production.savePendingTurn(turn("production", QStringLiteral("p-%1").arg(i)));
        s.production.abandonPendingTurn(turn("production", QStringLiteral("p-%1").arg(i)));
    }
    EXPECT_EQ(s.production.pendingTurn("d1"), std::nullopt);
    EXPECT_EQ(ids(s.production.abandonedTurns("d1")),
              (QStringList{"p-2", "p-3", "p-4", "p-5", "p-6", "p-7", "p-8", "p-9"}));
    // Abandoning a listed turn again moves it to the end without a duplicate, so it becomes the
    // last to be dropped.
    s.production.abandonPendingTurn(turn("production", "p-4"));
    EXPECT_EQ(ids(s.production.abandonedTurns("d1")),
              (QStringList{"p-2", "p-3", "p-5", "p-6", "p-7", "p-8", "p-9", "p-4"}));
    EXPECT_EQ(ids(s.staging.abandonedTurns("d1")), QStringList{"st-1"});

    // Turns of another server or deal handed in are not stored; others' entries stay.
    s.production.updateAbandonedTurns({turn("staging", "x"), turn("production", "y", "d2"), turn("production", "z")},
                                      "d1");
    EXPECT_EQ(ids(s.production.abandonedTurns("d1")), QStringList{"z"});
    EXPECT_EQ(ids(s.staging.abandonedTurns("d1")), QStringList{"st-1"});
    s.production.forgetAbandonedTurn("z", "d1");
    // The key stays while the staging entry is in it, and is removed once the last server's share
    // is empty.
    EXPECT_TRUE(s.defaults->contains("mac.abandonedTurns.d1"));
    s.staging.updateAbandonedTurns({}, "d1");
    EXPECT_FALSE(s.defaults->contains("mac.abandonedTurns.d1"));
}

TEST(PendingTurnStore, ClearAllRemovesEveryRecordAndNothingElse)
{
    Stores s;
    s.defaults->setValue("ai.marvisk.mac.lastDealID", "d1");
    // Begins like the pending key but has no dot after it, so a match on too short a prefix would
    // delete it.
    s.defaults->setValue("mac.pendingTurnish", "keep");
    s.staging.savePendingTurn(turn("staging", "a", "d2"));
    s.production.savePendingTurn(turn("production", "b"));
    s.production.abandonPendingTurn(turn("production", "c", "d3"));
    // Called on the staging store, yet the production records go as well: clearing does not look
    // at the server.
    s.staging.clearAllTurnRecords();
    EXPECT_EQ(s.defaults->keys(), (QStringList{"ai.marvisk.mac.lastDealID", "mac.pendingTurnish"}));
}

TEST(PendingTurnStore, WithoutDefaultsTheSameRulesHoldInMemory)
{
    PendingTurnStore store(QStringLiteral("production"), nullptr);
    store.savePendingTurn(turn("production", "a"));
    EXPECT_EQ(store.pendingTurn("d1"), turn("production", "a"));
    store.abandonPendingTurn(turn("production", "a"));
    EXPECT_EQ(ids(store.abandonedTurns("d1")), QStringList{"a"});
    store.clearAllTurnRecords();
    EXPECT_TRUE(store.abandonedTurns("d1").isEmpty());
    // Without defaults the records belong to one store object, so a new store starts empty.
    EXPECT_EQ(PendingTurnStore(QStringLiteral("production"), nullptr).pendingTurn("d1"), std::nullopt);
}

} // namespace
} // namespace mvk
