/*
 * Checks how the app picks its server address and how it keeps its settings on disk. The first
 * tests pin the two hosted environments, the loopback rule for a local one, and the order in which
 * chooseEnvironment looks at the arguments and the variable. The others write through UserDefaults
 * into a temporary folder and read the file and its permissions straight from the disk, so a value
 * held in memory alone does not pass.
 */
#include "MarviskMac/Shell/MacAppEnvironment.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace mvk {
namespace {

TEST(MacAppEnvironment, RawValuesAreExactAndTheHostedAddressesHaveNoPath)
{
    EXPECT_EQ(MacAppEnvironment::fromRawValue(QStringLiteral("production")), MacAppEnvironment::production());
    EXPECT_EQ(MacAppEnvironment::fromRawValue(QStringLiteral("staging")), MacAppEnvironment::staging());
    EXPECT_FALSE(MacAppEnvironment::fromRawValue(QStringLiteral("Production")));
    // A local environment reports local as its raw value, but the name cannot be turned back into
    // one, because it does not carry the address.
    EXPECT_FALSE(MacAppEnvironment::fromRawValue(QStringLiteral("local")));
    for (const auto &env : {MacAppEnvironment::production(), MacAppEnvironment::staging()}) {
        for (const QUrl &url : {env.apiBaseURL(), env.webAppURL()}) {
            EXPECT_EQ(url.scheme(), QStringLiteral("https"));
            // QUrl gives the path / for an address that ends in a slash, so even a trailing slash
            // would fail here.
            EXPECT_TRUE(url.path().isEmpty()) << url.toString().toStdString();
        }
        // Both hosted environments use the same account name, so the account alone does not tell
        // their tokens apart.
        EXPECT_EQ(env.keychainAccount(), QStringLiteral("jwt-token"));
    }
    EXPECT_EQ(MacAppEnvironment::production().displayName(), QStringLiteral("Production"));
    EXPECT_EQ(MacAppEnvironment::staging().displayName(), QStringLiteral("Staging"));
}

TEST(MacAppEnvironment, LocalAcceptsOnlyLoopbackHttp)
{
    struct Case
    {
        const char *address;
        bool accepted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.4.5.6:9", true},
        {"http://[::1]:8080", true},
        {"https://127.0.0.1:8080", false},
        {"http://localhost:8080", false}, // a name could resolve anywhere
        {"http://10.0.0.1:8080", false},
        {"http://api.marvisk.ai", false},
        {"http://127.0.0.1.example.com", false},
        {"http://user:pw@127.0.0.1:8080", false},
        {"http://127.0.0.1:8080/api", false},
        {"http://127.0.0.1:8080?x=1", false},
        {"file:///tmp/x", false},
        {"", false},
        {"not a url", false},
    };
    for (const Case &c : cases) {
        QString error;
        const auto env = MacAppEnvironment::local(QString::fromLatin1(c.address), &error);
        EXPECT_EQ(env.has_value(), c.accepted) << c.address;
        // A refusal must come with a text and an accepted address must leave it empty. The string
        // is new for each row, so no text carries over from the row before.
        EXPECT_EQ(error.isEmpty(), c.accepted) << c.address;
    }
    const auto local = MacAppEnvironment::local(QStringLiteral("http://127.0.0.1:8080/"));
    ASSERT_TRUE(local);
    // The trailing slash is dropped, so both accepted spellings of the address give the same base
    // URL.
    EXPECT_EQ(local->apiBaseURL(), QUrl(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_EQ(local->rawValue(), QStringLiteral("local"));
    EXPECT_EQ(local->displayName(), QStringLiteral("Local"));
    // Its own token item and settings file, never production's.
    EXPECT_NE(local->keychainAccount(), MacAppEnvironment::production().keychainAccount());
    EXPECT_NE(local->voiceTurnKeychainService(), MacAppEnvironment::production().voiceTurnKeychainService());
    EXPECT_NE(local->settingsFileName(), MacAppEnvironment::production().settingsFileName());
}

TEST(MacAppEnvironment, ChoiceFromArgumentsThenVariableElseProduction)
{
    // A default-constructed QProcessEnvironment is empty and does not read the process's own
    // variables, so the machine running the test has no influence.
    QProcessEnvironment none;
    QProcessEnvironment withVariable;
    withVariable.insert(QString::fromLatin1(kLocalServerVariable), QStringLiteral("http://127.0.0.1:7000"));
    const QString app = QStringLiteral("marvisk");

    auto choice = chooseEnvironment({app}, none);
    EXPECT_EQ(choice.environment, MacAppEnvironment::production());

    choice = chooseEnvironment({app, QStringLiteral("--local-server"), QStringLiteral("http://127.0.0.1:9000")}, none);
    ASSERT_TRUE(choice.environment);
    EXPECT_EQ(choice.environment->apiBaseURL().port(), 9000);

    choice = chooseEnvironment({app, QStringLiteral("--local-server=http://127.0.0.1:9001")}, withVariable);
    // The variable asks for port 7000 and the argument for 9001, and the argument wins.
    EXPECT_EQ(choice.environment->apiBaseURL().port(), 9001);

    choice = chooseEnvironment({app}, withVariable);
    EXPECT_EQ(choice.environment->apiBaseURL().port(), 7000);

    // A refused address is an error for the caller, never a quiet fall-back to production.
    for (const QStringList &args :
         {QStringList{app, QStringLiteral("--local-server=http://192.168.1.4:80")},
          QStringList{app, QStringLiteral("--local-server")}}) {
        // The second list has the option without an address. That is an error as well and must not
        // be taken as if the option were absent.
        choice = chooseEnvironment(args, none);
        EXPECT_FALSE(choice.environment);
        EXPECT_FALSE(choice.error.isEmpty());
    }
    // An address from the variable must pass the same loopback check as one from the arguments.
    withVariable.insert(QString::fromLatin1(kLocalServerVariable), QStringLiteral("http://example.com"));
    EXPECT_FALSE(chooseEnvironment({app}, withVariable).environment);
}

TEST(UserDefaults, DurableWritesReachTheFileAndPrefixRemovalKeepsOtherKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    UserDefaults defaults(path);
    // Durable and plain writes are mixed on purpose. The file is searched for the two durable
    // values alone, and the test leaves open when the plain ones get there.
    defaults.setValue(QStringLiteral("ai.marvisk.mac.lastDealID"), QStringLiteral("d-1"), UserDefaults::Write::durable);
    defaults.setValue(QStringLiteral("ai.marvisk.mac.readingPaneWidth"), 512.5);
    defaults.setValue(QStringLiteral("mac.pendingTurn.a"), 1);
    defaults.setValue(QStringLiteral("mac.pendingTurn.b"), 2, UserDefaults::Write::durable);

    // The durable writes are on disk already (a crash now would not lose them).
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("d-1"));
    EXPECT_TRUE(text.contains("pendingTurn.b"));

    defaults.removeKeysWithPrefix(QStringLiteral("mac.pendingTurn."), UserDefaults::Write::durable);
    EXPECT_FALSE(defaults.contains(QStringLiteral("mac.pendingTurn.a")));
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("ai.marvisk.mac.readingPaneWidth")), 512.5);
    // A missing number reads as 0.0, the same as a stored zero, so a caller that must tell them
    // apart has to ask contains(). A missing string gives no value.
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("missing")), 0.0);
    EXPECT_FALSE(defaults.string(QStringLiteral("missing")));
}

// The mask drops the file type bits and keeps the permission bits. A failed stat gives 0, which
// equals neither 0600 nor 0700, so a missing file fails the comparison.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(UserDefaults, TheFileAndItsFolderAreTheUsersAloneAlsoWhenTheyWereLooser)
{
    struct Case
    {
        const char *name;
        bool existing; // an older version left a 0644 file in a 0755 folder
    };
    for (const Case &c : {Case{"new", false}, Case{"existing", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Marvisk"));
        const QString path = folder + QStringLiteral("/marvisk-local.ini");
        if (c.existing) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("[General]\nkept=yes\n");
            old.close();
            // The modes are set with chmod because those of newly made files and folders depend on
            // the umask of whoever runs the test.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        }
        UserDefaults defaults(path);
        defaults.setValue(QStringLiteral("mac.pendingTurn.a"), QStringLiteral("confidential question"),
                          UserDefaults::Write::durable);

        // Checked after a durable write, so the modes are those of the file as saving leaves it.
        EXPECT_EQ(modeOf(path), mode_t(0600));
        EXPECT_EQ(modeOf(folder), mode_t(0700));
        if (c.existing) {
            // Tightening the modes must not cost the old settings: a key in the file's General
            // section is still found under its plain name.
            EXPECT_EQ(defaults.string(QStringLiteral("kept")), QStringLiteral("yes"));
        }
    }
}

} // namespace
} // namespace mvk
