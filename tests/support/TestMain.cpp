// Test entry: gives every test process a fresh home, settings and private directory
// before Qt starts, so `ctest -j` runs never share state or touch the user's files.
#include "MarviskMac/Answers/SearchSuggestionsView.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/marvisk-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char *sub : {"config", "data", "cache", "state", "run"}) {
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    }
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").constData(), 1);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // As the program starts: the web engine, loaded later with the first snippet view, needs
    // its settings before the application object exists.
    mvk::SearchSuggestionsView::prepareEngine();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Marvisk"));
    QCoreApplication::setApplicationName(QStringLiteral("MarviskTests"));
    const int result = RUN_ALL_TESTS();
    // Work that a test cancelled (or whose objects it released) ends from the event loop:
    // run what is already queued, so those coroutines end and free their frames before the
    // leak check at exit. Bounded, for a timer that keeps rearming itself.
    QEventLoop drain;
    for (int round = 0; round < 1000 && drain.processEvents(QEventLoop::AllEvents); ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
