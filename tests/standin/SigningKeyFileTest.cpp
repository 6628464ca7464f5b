// The demo server's kept signing key: made once, private, and refused when it is not.
#include "standin/SigningKeyFile.h"
#include "standin/StandinServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace mvk::standin;

namespace {

// Uses lstat, so a symbolic link reports its own mode and not its target's. The mask drops the
// file type bits: 0100600 becomes 0600. If the call fails, the zeroed struct gives 0, so a
// caller's comparison fails as well.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

} // namespace

TEST(SigningKeyFileTest, MadeOnceInAPrivateFolderAndReadBackUnchanged)
{
    const QString path = signingkey::defaultPath();
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    // The key must not exist yet, so this test has to run before anything else creates one under
    // the same data location.
    EXPECT_FALSE(QFile::exists(path));

    const QByteArray first = signingkey::loadOrCreate(path);
    EXPECT_EQ(first.size(), signingkey::kKeyBytes);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(path).path()), 0700u);
    // Hidden entries are counted too, so a temporary file with a leading dot would also show up.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left";
    EXPECT_EQ(signingkey::loadOrCreate(path), first);
}

TEST(SigningKeyFileTest, RefusesKeysOthersCouldReadOrThatAreNotKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/standin");
    const QString path = folder + QStringLiteral("/signing-key");
    signingkey::loadOrCreate(path);

    struct Case { const char *name; std::function<void()> spoil; };
    // Each entry makes one thing wrong with a good key. A failed ASSERT inside a lambda leaves
    // just that lambda, not the test.
    const Case cases[] = {
        {"file readable by others", [&] { ::chmod(QFile::encodeName(path).constData(), 0644); }},
        {"folder open to others", [&] { ::chmod(QFile::encodeName(folder).constData(), 0755); }},
        {"too short", [&] { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); f.write("short"); }},
        {"too long", [&] { QFile f(path); ASSERT_TRUE(f.open(QIODevice::Append)); f.write("x"); }},
        {"a symbolic link", [&] {
             // The link points at a real key with its mode intact, so the link itself must be what
             // is refused.
             QFile::rename(path, path + QStringLiteral(".real"));
             ASSERT_TRUE(QFile::link(path + QStringLiteral(".real"), path));
         }},
        {"a folder", [&] { QFile::remove(path); QDir().mkdir(path); }},
    };
    for (const Case &c : cases) {
        // Starting from a new folder keeps the damage of one case from causing the refusal in the
        // next.
        QDir(folder).removeRecursively();
        signingkey::loadOrCreate(path);
        c.spoil();
        EXPECT_THROW(signingkey::loadOrCreate(path), SigningKeyError) << c.name;
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

TEST(SigningKeyFileTest, TokensOutliveARestartOnlyUnderTheKeptKey)
{
    const QByteArray kept = signingkey::loadOrCreate(signingkey::defaultPath());
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const QDateTime expiry = now.addSecs(3600);
    // A fixed time, shared by all the servers here, leaves the key as the one input that differs.
    const auto clock = [now] { return now; };

    QString token;
    {
        StandinServer before;
        before.setClock(clock);
        before.setSigningKey(kept);
        token = before.issueToken(QStringLiteral("u-analyst-1"), expiry);
    }
    StandinServer after;
    after.setClock(clock);
    // Reads the key from disk again instead of reusing kept, as a restarted process would have to.
    after.setSigningKey(signingkey::loadOrCreate(signingkey::defaultPath()));
    EXPECT_EQ(after.issueToken(QStringLiteral("u-analyst-1"), expiry), token) << "same key, same signature";

    // Servers made by tests keep a fresh key each: one's tokens mean nothing to another.
    StandinServer fresh1, fresh2;
    fresh1.setClock(clock);
    fresh2.setClock(clock);
    EXPECT_NE(fresh1.issueToken(QStringLiteral("u-analyst-1"), expiry),
              fresh2.issueToken(QStringLiteral("u-analyst-1"), expiry));
    EXPECT_NE(fresh1.issueToken(QStringLiteral("u-analyst-1"), expiry), token);
}
