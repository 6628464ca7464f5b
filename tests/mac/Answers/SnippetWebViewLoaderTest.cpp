/*
 * Checks that the web engine behind snippet views arrives on demand, and that a module which can't
 * be loaded costs only the snippets and one warning. The first test compares the process's own
 * memory map before and after views are built. The second gives a loader lists of candidate paths
 * and collects its warnings in a file-level list. The first test needs a process in which no
 * snippet view exists yet, so it has to run before the second, which loads the engine in its last
 * case.
 */
#include "MarviskMac/Answers/SearchSuggestionsView.h"
#include "MarviskMac/Answers/SnippetWebViewLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mvk {
namespace {

// Whether a file whose name holds `name` is mapped into this process.
bool mapped(const char *name)
{
    // A map that can't be opened counts as "not mapped", so the closing EXPECT_TRUE also proves
    // that the map was readable.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// This program links no Qt WebEngine of its own: the engine arrives with the first snippet view.
TEST(SnippetWebViewLoader, TheEngineLoadsWithTheFirstSnippetView)
{
    const char *engine = "libQt6WebEngineCore.so";
    EXPECT_FALSE(mapped(engine));
    // A view with no snippets must not pull the engine in.
    SearchSuggestionsView none({}, [](const QUrl &) {});
    EXPECT_FALSE(mapped(engine));
    SearchSuggestionsView view({QStringLiteral("<b>Northwind consulting fees FY2023</b>")}, [](const QUrl &) {});
    ASSERT_EQ(view.snippetViews().size(), 1);
    // inherits() compares class names as text, so no WebEngine header or link is needed here.
    EXPECT_TRUE(view.snippetViews().first()->webWidget()->inherits("QWebEngineView"));
    EXPECT_TRUE(mapped(engine));
}

QStringList g_warnings;

// Qt takes a plain function pointer as handler, hence the global list. Other messages are dropped
// while it is installed.
void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "ai.marvisk.mac.webview") == 0)
        g_warnings.append(message);
}

// A module that is missing or does not load leaves the suggestions empty and says so once;
// the next candidate is tried first.
TEST(SnippetWebViewLoader, WithoutTheModuleNothingShowsAndOneWarningSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("gone/libMarviskWebView.so"));
    const QString broken = dir.filePath(QStringLiteral("libMarviskWebView.so"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();

    struct Case
    {
        QStringList candidates;
        bool shows;
    };
    // One path doesn't exist and the other exists but holds text, so both ways of failing are
    // tried alone and in a row.
    const QList<Case> cases = {
        {{missing}, false},
        {{broken}, false},
        {{missing, broken}, false},
        {QStringList{missing, broken} + SnippetWebViewLoader::defaultCandidates(), true},
    };
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.candidates.join(QLatin1Char(' ')).toStdString());
        g_warnings.clear();
        SnippetWebViewLoader loader(c.candidates);
        SearchSuggestionsView view({QStringLiteral("a"), QStringLiteral("b")}, [](const QUrl &) {}, nullptr, &loader);
        // The shared loader is asked again here and by the second view, yet a failure may warn
        // only once in total.
        view.setSnippets({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        SearchSuggestionsView second({QStringLiteral("d")}, [](const QUrl &) {}, nullptr, &loader);
        EXPECT_EQ(view.snippetViews().size(), c.shows ? 3 : 0);
        EXPECT_EQ(second.snippetViews().size(), c.shows ? 1 : 0);
        EXPECT_EQ(g_warnings.size(), c.shows ? 0 : 1);
        if (!c.shows && !g_warnings.isEmpty()) {
            EXPECT_TRUE(g_warnings.first().contains(c.candidates.last())) << g_warnings.first().toStdString();
        }
    }
    // The loop uses only EXPECT checks, so a failed case still gets here and the handler is
    // restored.
    qInstallMessageHandler(previous);
}

} // namespace
} // namespace mvk
