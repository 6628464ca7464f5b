// The sanitized run checks leaks: a leak from a slot (its stack runs through exec and
// notify) is reported with the suppressions the suite itself uses (the child inherits
// ASAN_OPTIONS and LSAN_OPTIONS), so no suppression hides the application's own leaks.
#include <QProcess>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define MARVISK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARVISK_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

TEST(LeakCheck, ANewLeakedFromASlotTheEventLoopRunsIsReported)
{
#ifndef MARVISK_ADDRESS_SANITIZER
    GTEST_SKIP() << "Built without AddressSanitizer: there is no leak check to prove.";
#else
    QProcess child;
    child.start(QStringLiteral(MARVISK_BINARY_DIR "/tests/marvisk-leak-child"), {});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString report = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_TRUE(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("ERROR: LeakSanitizer: detected memory leaks"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("leakOneBlockFromASlot"))) << report.toStdString();
#endif
}

} // namespace
