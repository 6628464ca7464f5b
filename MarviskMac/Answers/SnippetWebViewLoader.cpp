/*
 * Finds the web view module on disk, resolves its factory function and makes snippet views with
 * it. `create` goes through `factory`, which walks the candidate paths once and remembers the
 * outcome, so later calls do not search again. A failed search and a factory that answers null
 * share one warning flag, so a loader logs at most one message.
 */
#include "MarviskMac/Answers/SnippetWebViewLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcSnippetWebView, "ai.marvisk.mac.webview")

namespace mvk {

namespace {

// An object of this library, to find the file it was loaded from.
const char kAnchor = 0;

} // namespace

SnippetWebViewLoader::SnippetWebViewLoader(QStringList candidates) : m_candidates(std::move(candidates)) {}

SnippetWebViewLoader &SnippetWebViewLoader::shared()
{
    static SnippetWebViewLoader loader(defaultCandidates());
    return loader;
}

QStringList SnippetWebViewLoader::defaultCandidates()
{
    QStringList candidates;
    Dl_info info{};
    // `dladdr` finds the file that holds `kAnchor`. It returns 0 on failure, and then the build
    // path is the sole candidate.
    if (dladdr(&kAnchor, &info) != 0 && info.dli_fname && *info.dli_fname) {
        const QFileInfo library(QFile::decodeName(info.dli_fname));
        candidates.append(library.absoluteDir().filePath(QStringLiteral(MARVISK_WEBVIEW_MODULE_NAME)));
    }
    const QString built = QStringLiteral(MARVISK_WEBVIEW_MODULE_PATH);
    if (!candidates.contains(built))
        candidates.append(built);
    return candidates;
}

SnippetWebViewFactory SnippetWebViewLoader::factory()
{
    if (m_tried)
        return m_factory;
    // Set before the search, so a failure is remembered too: `m_factory` stays null and later
    // calls return it at once.
    m_tried = true;
    QStringList failures;
    for (const QString &path : std::as_const(m_candidates)) {
        if (!QFileInfo::exists(path)) {
            failures.append(path + QStringLiteral(": no such file"));
            continue;
        }
        // Never unloaded: the engine's threads and its objects live until the process ends.
        QLibrary library(path);
        m_factory = reinterpret_cast<SnippetWebViewFactory>(library.resolve(kSnippetWebViewFactoryName));
        if (m_factory)
            return m_factory;
        // Reached when the file does not load or lacks the function, as `resolve` loads the
        // library itself. The next candidate still gets its turn.
        failures.append(library.errorString());
    }
    warnOnce(failures.join(QStringLiteral("; ")));
    return nullptr;
}

SnippetWebView *SnippetWebViewLoader::create(SnippetWebViewHost *host, QWidget *parent)
{
    SnippetWebViewFactory make = factory();
    if (!make)
        return nullptr;
    SnippetWebView *view = make(kSnippetWebViewVersion, host, parent);
    if (!view)
        warnOnce(QStringLiteral("the module made no view (built for another version?)"));
    return view;
}

void SnippetWebViewLoader::warnOnce(const QString &why)
{
    if (m_warned)
        return;
    m_warned = true;
    qCWarning(lcSnippetWebView).noquote() << "Search suggestions are not shown: the web view module did not load:"
                                          << why;
}

} // namespace mvk
