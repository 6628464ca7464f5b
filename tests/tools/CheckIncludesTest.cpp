// tools/check-includes.py: the tree passes, and a copy with one planted fault fails with
// the file, the line and the rule.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Carries what the two tests look at after a run of the checker: its exit code and its whole
// report. The -1 differs from both codes the tests expect, 0 and 1.
struct Outcome
{
    int exitCode = -1;
    QString output;
};

// Runs the script of the source tree against any root, so a copy needs just the files being
// checked and not the script. The EXPECT macros are used because a fatal ASSERT can't stand in a
// function that returns a value.
Outcome runCheck(const QString &root)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    EXPECT_FALSE(python.isEmpty()) << "python3 is not installed";
    QProcess process;
    // Standard error is folded into standard output, so the report is found whichever of the two
    // the script writes to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, {mvk::test::sourcePath(QStringLiteral("tools/check-includes.py")), root});
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Returns void because the ASSERT macros need it. A failed assertion leaves this function alone:
// copyTree goes on with the next file, and the test is still marked as failed.
void copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << source.toStdString();
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << target.toStdString();
    // Compares the bytes written with the size of the source, so a short read or write fails here
    // and not later as a puzzling report.
    ASSERT_EQ(out.write(in.readAll()), in.size()) << target.toStdString();
}

// The files the check reads: the order and every C++ file of the trees it walks (copied by
// hand: QFile::copy goes through a temporary file per copy, much slower here).
void copyTree(const QString &to)
{
    // The joins below put no slash after this prefix, so it has to end in one, while "to" has none
    // and gets its slash at each join.
    const QString from = mvk::test::sourcePath(QString());
    QDir().mkpath(to + QStringLiteral("/docs"));
    copyFile(from + QStringLiteral("docs/ARCHITECTURE.md"), to + QStringLiteral("/docs/ARCHITECTURE.md"));
    // A folder added to the check's walk has to be added here too, or its files would be absent
    // from the copies.
    for (const char *top : {"MarviskKit", "MarviskMac", "app", "tests", "tools", "bench", "fuzz"}) {
        QDirIterator it(from + QLatin1String(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // Cutting the prefix keeps the path below the root: with "/src/" as the prefix,
            // "/src/app/a.cpp" lands in "<to>/app/a.cpp".
            const QString target = to + QLatin1Char('/') + source.mid(from.size());
            QDir().mkpath(QFileInfo(target).path());
            copyFile(source, target);
        }
    }
}

// Appends a line and returns its line number.
int appendLine(const QString &path, const QByteArray &line)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Without this, a file with no final newline would have the planted text glued to its last
    // line.
    if (!text.endsWith('\n'))
        text += '\n';
    text += line + '\n';
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return int(text.count('\n'));
}

} // namespace

TEST(CheckIncludesTest, TheTreeFollowsItsFolderOrder)
{
    const Outcome outcome = runCheck(mvk::test::sourcePath(QString()));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
}

// Each plant gets a fresh copy, so one fault can't show up in the report of the next.
TEST(CheckIncludesTest, APlantedFaultFailsWithFileLineAndRule)
{
    // Each plant returns the text the report must carry.
    const std::vector<std::pair<const char *, std::function<QString(const QString &)>>> plants = {
        {"backward include",
         [](const QString &root) {
             // The line number is taken at run time, so edits to the real header don't break the
             // expected text.
             const int line = appendLine(root + QStringLiteral("/MarviskMac/Widgets/ThemedLabel.h"),
                                         "#include \"MarviskMac/Shell/MacPrimaryButton.h\"");
             return QStringLiteral("MarviskMac/Widgets/ThemedLabel.h:%1: #include \"MarviskMac/Shell/MacPrimaryButton.h\": "
                                   "MarviskMac/Widgets may not use MarviskMac/Shell")
                 .arg(line);
         }},
        {"include not from the root",
         [](const QString &root) {
             // The header lies in the same folder as this source, so the folder order is kept and
             // just the short spelling is at fault.
             const int line = appendLine(root + QStringLiteral("/MarviskMac/Widgets/PlainButton.cpp"), "#include \"ThemedLabel.h\"");
             return QStringLiteral("MarviskMac/Widgets/PlainButton.cpp:%1: #include \"ThemedLabel.h\": a project include is "
                                   "written as its full path from the repository root")
                 .arg(line);
         }},
        {"order naming a folder above",
         [](const QString &root) {
             const QString doc = root + QStringLiteral("/docs/ARCHITECTURE.md");
             QFile file(doc);
             EXPECT_TRUE(file.open(QIODevice::ReadOnly));
             QString text = QString::fromUtf8(file.readAll());
             file.close();
             // MultilineOption lets ^ and $ match at line ends; without it the pattern would have
             // to span the whole document.
             const QRegularExpression widgetsLine(QStringLiteral("^- `MarviskMac/Widgets` → .*$"),
                                                  QRegularExpression::MultilineOption);
             // If the entry were reworded, the replace below would change nothing; this
             // expectation then names the cause.
             EXPECT_TRUE(widgetsLine.match(text).hasMatch());
             text.replace(widgetsLine, QStringLiteral("- `MarviskMac/Widgets` → `MarviskMac/Shell`"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(text.toUtf8());
             return QStringLiteral("MarviskMac/Widgets names MarviskMac/Shell, which is not declared above it");
         }},
        {"undeclared folder",
         [](const QString &root) {
             // The new header includes nothing, so the report can come from its place alone.
             QDir().mkpath(root + QStringLiteral("/MarviskMac/Extra"));
             QFile file(root + QStringLiteral("/MarviskMac/Extra/Extra.h"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("#pragma once\n");
             return QStringLiteral("MarviskMac/Extra/Extra.h:1: is in no folder of the order");
         }},
    };
    for (const auto &[name, plant] : plants) {
        SCOPED_TRACE(name);
        QTemporaryDir copy;
        ASSERT_TRUE(copy.isValid());
        copyTree(copy.path());
        const QString expected = plant(copy.path());
        const Outcome outcome = runCheck(copy.path());
        // Python also exits with 1 on an uncaught exception, so the code proves little until the
        // next check finds the expected text.
        EXPECT_EQ(outcome.exitCode, 1) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(expected)) << outcome.output.toStdString();
    }
}
