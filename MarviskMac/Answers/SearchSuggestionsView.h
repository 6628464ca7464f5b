#pragma once
// An answer's search-suggestion snippets, each an HTML fragment in a small web view of its
// own (made by the web view module, loaded on first use): scripts off, an off-the-record
// profile (nothing kept), as tall as its content, and every clicked link sent to the browser
// instead of followed. No second view is ever made. Without the module, nothing shows.
#include "MarviskMac/Answers/SnippetWebView.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace mvk {

class SnippetWebViewLoader;

// One snippet: holds its web view and decides what the page may do.
class SearchSuggestionsSnippetView : public QWidget, private SnippetWebViewHost
{
    Q_OBJECT
public:
    using OpenURL = std::function<void(const QUrl &)>;
    static constexpr int kInitialHeight = 44;

    // Null when the loader has no module.
    static SearchSuggestionsSnippetView *create(SnippetWebViewLoader &loader, OpenURL openURL, QWidget *parent);
    ~SearchSuggestionsSnippetView() override;

    // Loads the snippet's page unless it is the one loaded.
    void loadSnippet(const QString &snippet);
    const std::optional<QString> &loadedSnippet() const { return m_loaded; }
    int loads() const { return m_loads; }
    int measuredHeight() const { return m_height; }
    // A measured content height: rounded up, taken when above 0 and more than 0.5 away.
    void measureHeight(qreal contentHeight);
    // The module's web view widget.
    QWidget *webWidget() const { return m_web->widget(); }

    // The page text of a snippet: the fixed head, the snippet as markup, the tail.
    static QString pageText(const QString &snippet);

    QSize sizeHint() const override;

private:
    SearchSuggestionsSnippetView(OpenURL openURL, QWidget *parent);

    bool acceptNavigation(const QUrl &url, bool isLinkActivation, bool isMainFrame) override;
    void newWindowRequested(const QUrl &url) override;
    void pageHeightMeasured(qreal height) override;
    void openExternally(const QUrl &url);

    OpenURL m_openURL;
    SnippetWebView *m_web = nullptr;
    bool m_expectOwnLoad = false;
    std::optional<QString> m_loaded;
    int m_loads = 0;
    int m_height = kInitialHeight;
};

class SearchSuggestionsView : public QWidget
{
    Q_OBJECT
public:
    using OpenURL = SearchSuggestionsSnippetView::OpenURL;

    // `openURL` defaults to the desktop's browser; `loader` to the program's.
    explicit SearchSuggestionsView(const QList<QString> &snippets, OpenURL openURL = {}, QWidget *parent = nullptr,
                                   SnippetWebViewLoader *loader = nullptr);

    // One web view per position; an unchanged snippet is not reloaded. None without the module.
    void setSnippets(const QList<QString> &snippets);
    QList<SearchSuggestionsSnippetView *> snippetViews() const { return m_views; }

    // Before the application object exists: what the web engine needs (shared GL contexts;
    // Chromium's sandbox off only when running as root, where it cannot start). Loads nothing.
    static void prepareEngine();

private:
    OpenURL m_openURL;
    SnippetWebViewLoader &m_loader;
    QVBoxLayout *m_stack = nullptr;
    QList<SearchSuggestionsSnippetView *> m_views;
};

} // namespace mvk
