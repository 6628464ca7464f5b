// The `marvisk` executable end to end: starts offscreen against the stand-in server with
// a stored sign-in, shows the signed-in main window, takes a second launch's document and
// quits cleanly on SIGTERM.
#include "mac/ShellUiTestSupport.h"
#include "MarviskKit/Session/KeychainManager.h"
#include "MarviskMac/App/MarviskMacApp.h"
#include "MarviskMac/Shell/MacAppEnvironment.h"
#include "standin/StandinServer.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace mvk {
namespace {

// Runs the program as a child process and gathers what it writes to standard error. The tests
// follow its progress through that log.
class Launch
{
public:
    explicit Launch(const QStringList &arguments)
    {
        // The child keeps the caller's environment, but draws offscreen and logs the info messages
        // of its app category. This must be set before start() to take effect.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ai.marvisk.mac.app.info=true"));
        process.setProcessEnvironment(environment);
        // Connected before start(), so no early output is missed. The log grows only while this
        // process handles events.
        QObject::connect(&process, &QProcess::readyReadStandardError, [this] { log += process.readAllStandardError(); });
        process.start(QStringLiteral(MARVISK_BINARY_DIR "/app/marvisk"), arguments);
    }
    // A failed ASSERT leaves the test early, so a running child is killed here. Waiting for it in
    // the body means late output arrives while `log` still exists.
    ~Launch()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // Runs the event loop (the stand-in server answers in it) until `line` was logged.
    bool waitForLine(const QByteArray &line)
    {
        // Also stops when the program exits, so a crash fails at once and not after the timeout.
        // The second look at the log tells the two outcomes apart; a line logged before the call
        // counts too.
        return test::spinUntil([&] { return log.contains(line) || process.state() == QProcess::NotRunning; })
            && log.contains(line);
    }
    bool waitForExit()
    {
        // QProcess::waitForFinished() would block the event loop, and the child could get no
        // answers from the server in this process.
        return test::spinUntil([&] { return process.state() == QProcess::NotRunning; });
    }

    QProcess process;
    // Everything received so far; it is never cleared.
    QByteArray log;
};

TEST(AppSmoke, StartsSignedInTakesASecondLaunchsDocumentAndQuitsCleanly)
{
    standin::StandinServer server;
    ASSERT_TRUE(server.listen());
    const auto environment = MacAppEnvironment::local(server.baseUrl().toString());
    ASSERT_TRUE(environment);
    const standin::SampleUser user = server.workspace().users.first();
    // The token goes under the account belonging to this server's environment, and before the
    // launch, so the program finds itself signed in.
    KeychainManager keychain(KeychainManager::defaultService, environment->keychainAccount());
    ASSERT_TRUE(test::run(keychain.saveToken(server.issueToken(user.id, QDateTime::currentDateTimeUtc().addDays(1)))));

    const QStringList base{QStringLiteral("--local-server"), server.baseUrl().toString()};
    Launch first(base);
    ASSERT_TRUE(first.waitForLine("signed in; main window shown")) << first.log.toStdString();
    EXPECT_TRUE(test::spinUntil([&] { return !server.requestsTo(QStringLiteral("/api/deals/")).isEmpty(); }));

    const QString caseFolder = test::testHome() + QStringLiteral("/Quarter.MVKUNDERWRITING");
    ASSERT_TRUE(QDir().mkpath(caseFolder));
    // Started only once the first has its window, so there is a running instance to take the
    // document over.
    Launch second(base + QStringList{caseFolder});
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    // The second launch did no start-up work of its own.
    EXPECT_FALSE(second.log.contains("signed in")) << second.log.toStdString();
    EXPECT_TRUE(first.waitForLine("opening a case document")) << first.log.toStdString();

    // SIGTERM would end an unprepared process as a crash; a normal exit with code 0 shows that the
    // program handled it.
    first.process.terminate();
    ASSERT_TRUE(first.waitForExit());
    EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit) << first.log.toStdString();
    EXPECT_EQ(first.process.exitCode(), 0);
    EXPECT_TRUE(first.log.contains("quit"));
}

TEST(AppSmoke, OnlyLocalCaseDocumentsInAnyLetterCaseAreOpened)
{
    struct Case {
        QUrl url;
        bool opened;
    };
    // The refused rows each miss one condition: the suffix must come last, must follow a dot, and
    // the URL must be a local file.
    const Case cases[] = {
        {QUrl::fromLocalFile(QStringLiteral("/data/Q3.mvkunderwriting")), true},
        {QUrl::fromLocalFile(QStringLiteral("/data/Q3.MvkUnderwriting")), true},
        // A case is a folder: shell completion and file managers end its path in "/".
        {QUrl::fromLocalFile(QStringLiteral("/data/Q3.mvkunderwriting/")), true},
        {QUrl(QStringLiteral("file:///data/Q3.MVKUNDERWRITING/")), true},
        {QUrl::fromLocalFile(QStringLiteral("/data/Q3.mvkunderwriting.zip")), false},
        {QUrl::fromLocalFile(QStringLiteral("/data/mvkunderwriting")), false},
        {QUrl::fromLocalFile(QStringLiteral("/")), false},
        {QUrl(QStringLiteral("https://marvisk.ai/Q3.mvkunderwriting")), false},
        {QUrl(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MarviskMacApp::isUnderwritingDocument(c.url), c.opened) << c.url.toString().toStdString();
}

TEST(AppSmoke, RefusesALocalServerThatIsNotLoopback)
{
    // The .invalid domain is reserved and never resolves, so no real host can be reached. Code 2
    // sets the refusal apart from a normal quit.
    Launch launch({QStringLiteral("--local-server"), QStringLiteral("http://workspace.invalid:80")});
    ASSERT_TRUE(launch.waitForExit());
    EXPECT_EQ(launch.process.exitCode(), 2);
}

} // namespace
} // namespace mvk
