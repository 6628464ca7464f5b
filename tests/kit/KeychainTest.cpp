// Against the real Secret Service of the test session; each test uses a service name of
// its own, so parallel runs never meet.
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Session/KeychainAccess.h"
#include "MarviskKit/Session/KeychainError.h"
#include "MarviskKit/Session/KeychainManager.h"
#include "MarviskKit/Session/KeychainVoiceTurnRecoveryStore.h"
#include "support/TestSupport.h"

#include <QSettings>
#include <QUuid>
#include <gtest/gtest.h>

namespace mvk {
namespace {

// A fresh random name comes back from each call, so two stores meant to share items need the
// returned string kept, as the test of two accounts does with `service`.
QString uniqueService()
{
    return QStringLiteral("ai.marvisk.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(KeychainManager, SaveReplacesReadAndDeleteRoundTrip)
{
    KeychainManager store(uniqueService(), QStringLiteral("jwt-token"));
    EXPECT_EQ(test::run(store.retrieveToken()), std::nullopt);
    EXPECT_TRUE(test::run(store.deleteToken())); // nothing stored is still success

    EXPECT_TRUE(test::run(store.saveToken(QStringLiteral("first"))));
    EXPECT_TRUE(test::run(store.saveToken(QStringLiteral("second"))));
    // Read through a second manager built from the same service and account, so the value has to
    // come from the stored item and not from anything `store` remembers.
    EXPECT_EQ(test::run(KeychainManager(store.service(), store.account()).retrieveToken()),
              std::optional<QString>(QStringLiteral("second")));

    EXPECT_TRUE(test::run(store.deleteToken()));
    EXPECT_EQ(test::run(store.retrieveToken()), std::nullopt);
}

TEST(KeychainManager, AccountsOfOneServiceAreSeparateItems)
{
    const QString service = uniqueService();
    KeychainManager live(service, QStringLiteral("jwt-token"));
    KeychainManager demo(service, QStringLiteral("jwt-token-demo"));
    test::run(live.saveToken(QStringLiteral("live")));
    test::run(demo.saveToken(QStringLiteral("demo")));
    // Both items share the service name, so this delete must match on the account too; matching on
    // the service alone would take the live token with it.
    test::run(demo.deleteToken());
    EXPECT_EQ(test::run(live.retrieveToken()), std::optional<QString>(QStringLiteral("live")));
    test::run(live.deleteToken());
}

TEST(KeychainManager, SavingRemovesTheLegacySettingsCopy)
{
    // Planted first, so that the check below can fail. The settings key is not scoped by the
    // unique service name: it lies in the application's settings, which other code in this process
    // sees as well.
    QSettings().setValue(KeychainManager::legacySettingsKey, QStringLiteral("old"));
    KeychainManager store(uniqueService());
    test::run(store.saveToken(QStringLiteral("t")));
    EXPECT_FALSE(QSettings().contains(KeychainManager::legacySettingsKey));
    test::run(store.deleteToken());
}

TEST(KeychainManager, ItemThatIsNoUtf8ReadsAsAbsent)
{
    KeychainManager store(uniqueService());
    // The bytes FF and FE never occur in UTF-8. They are written beneath the manager because
    // saveToken() takes a QString. The write is asserted, since with nothing stored the read below
    // would give nullopt anyway.
    ASSERT_TRUE(test::run(keychain::write(store.service(), store.account(), QByteArray("\xff\xfe", 2))).ok());
    EXPECT_EQ(test::run(store.retrieveToken()), std::nullopt);
    test::run(store.deleteToken());
}

// googletest builds a new fixture for each test, so `store` gets its own service name each time.
// Tests note in `written` the turns whose scopes they fill, and TearDown empties those.
class VoiceTurnStore : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Removes by account name instead of calling deletePendingTurn(), which fails on an item
        // whose record names another scope. A scope may be listed twice; the results are ignored.
        for (const auto &turn : written)
            test::run(keychain::remove(store.service(), KeychainVoiceTurnRecoveryStore::pendingTurnAccount(
                                                            turn.serverID, turn.userID, turn.dealID)));
    }
    void insert(const PendingVoiceTurn &turn)
    {
        // Noted before the insert, so an insert that throws still has its scope cleaned up.
        written.push_back(turn);
        test::run(store.insertPendingTurn(turn));
    }
    std::optional<PendingVoiceTurn> read(const PendingVoiceTurn &scope)
    {
        // Looks up by server, user and deal alone. Session and client turn ID of `scope` play no
        // part, so reading with `turn` can return a different turn of the same scope.
        return test::run(store.readPendingTurn(scope.serverID, scope.userID, scope.dealID));
    }
    // Runs the task and returns the code of the KeychainError it throws, or 0 when it completes.
    // Other exceptions, such as DecodingError, pass through and fail the test. `description` is
    // written only on a KeychainError.
    static int errorCode(QCoro::Task<void> &&task, QString *description = nullptr)
    {
        try {
            test::run(std::move(task));
        } catch (const KeychainError &error) {
            if (description)
                *description = error.description();
            return error.code();
        }
        return 0;
    }

    KeychainVoiceTurnRecoveryStore store{uniqueService()};
    std::vector<PendingVoiceTurn> written;
    const PendingVoiceTurn turn{"https://api.example", "u1", "d1", "s1", "t1"};
};

TEST_F(VoiceTurnStore, OneTurnPerScopeUntilThatTurnIsDeleted)
{
    EXPECT_EQ(read(turn), std::nullopt);
    insert(turn);
    insert(turn); // the same turn again is harmless
    EXPECT_EQ(read(turn), turn);

    // Same server, user and deal, hence the same account as `turn`; only the client turn ID
    // differs, t2 against t1. The insert must be refused and t1 must stay.
    PendingVoiceTurn another = turn;
    another.clientTurnID = "t2";
    QString description;
    EXPECT_EQ(errorCode(store.insertPendingTurn(another), &description), KeychainError::duplicateItem);
    EXPECT_EQ(description, "Recover the pending voice turn before starting another");
    EXPECT_EQ(read(turn), turn);

    // Deleting a turn whose session differs from the stored one completes without an error and
    // removes nothing, so a late delete cannot drop somebody else's record.
    PendingVoiceTurn otherSession = turn;
    otherSession.sessionID = "s2";
    EXPECT_EQ(errorCode(store.deletePendingTurn(otherSession)), 0);
    EXPECT_EQ(read(turn), turn);

    EXPECT_EQ(errorCode(store.deletePendingTurn(turn)), 0);
    EXPECT_EQ(read(turn), std::nullopt);
    insert(another);
    EXPECT_EQ(read(turn), another);
}

TEST_F(VoiceTurnStore, ScopesThatDifferOnlyInTheDealAreSeparateItems)
{
    PendingVoiceTurn otherDeal = turn;
    otherDeal.dealID = "d2";
    otherDeal.clientTurnID = "t9";
    insert(turn);
    insert(otherDeal);
    EXPECT_EQ(read(turn), turn);
    EXPECT_EQ(read(otherDeal), otherDeal);
    EXPECT_NE(KeychainVoiceTurnRecoveryStore::pendingTurnAccount(turn.serverID, turn.userID, turn.dealID),
              KeychainVoiceTurnRecoveryStore::pendingTurnAccount(otherDeal.serverID, otherDeal.userID,
                                                                 otherDeal.dealID));
}

TEST_F(VoiceTurnStore, AnItemNamingAnotherScopeFailsEveryOperation)
{
    PendingVoiceTurn foreign = turn;
    foreign.dealID = "elsewhere";
    const QString account = KeychainVoiceTurnRecoveryStore::pendingTurnAccount(turn.serverID, turn.userID, turn.dealID);
    // `turn` is listed, not `foreign`, because the record is stored under the account of deal d1.
    // No item exists under the account for "elsewhere".
    written.push_back(turn);
    ASSERT_TRUE(test::run(keychain::write(store.service(), account, encode(foreign, Options::plain()))).ok());

    QString description;
    EXPECT_EQ(errorCode(store.insertPendingTurn(turn), &description), KeychainError::decodeFailed);
    EXPECT_EQ(description, "Voice turn recovery scope did not match its Keychain account");
    EXPECT_EQ(errorCode(store.deletePendingTurn(turn)), KeychainError::decodeFailed);
}

TEST_F(VoiceTurnStore, AStoredRecordThatDoesNotDecodeFailsWithTheDecodingError)
{
    const QString account = KeychainVoiceTurnRecoveryStore::pendingTurnAccount(turn.serverID, turn.userID, turn.dealID);
    written.push_back(turn);
    // Valid JSON that lacks the other fields, so the failure comes from decoding and not from the
    // keychain; errorCode() would not catch it.
    ASSERT_TRUE(test::run(keychain::write(store.service(), account, R"({"serverID":"https://api.example"})")).ok());
    EXPECT_THROW(read(turn), DecodingError);
}

TEST(VoiceTurnAccount, IsBase64OfCompactJSONWithEscapedSolidus)
{
    // ["https:\/\/a.example\/v1","u\"1","d1"]
    const QByteArray expected = QByteArray(R"(["https:\/\/a.example\/v1","u\"1","d1"])").toBase64();
    EXPECT_EQ(KeychainVoiceTurnRecoveryStore::pendingTurnAccount("https://a.example/v1", "u\"1", "d1"),
              QString::fromLatin1(expected));
    EXPECT_EQ(QByteArray::fromBase64(KeychainVoiceTurnRecoveryStore::pendingTurnAccount("é", "\n", "\x01").toLatin1()),
              QByteArray("[\"\xc3\xa9\",\"\\n\",\"\\u0001\"]"));
}

} // namespace
} // namespace mvk
