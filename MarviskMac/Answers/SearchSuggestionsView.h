#pragma once
// An answer's search-suggestion snippets, each an HTML fragment in a small web view of its
// own: scripts off, an off-the-record profile (nothing kept), as tall as its content, and
// every clicked link sent to the browser instead of followed. No second view is ever made.
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class QWebEngineProfile;

namespace mvk {

class SearchSuggestionsPage;

class SearchSuggestionsSnippetView : public QWebEngineView
{
    Q_OBJECT
public:
    using OpenURL = std::function<void(const QUrl &)>;
    static constexpr int kInitialHeight = 44;

    SearchSuggestionsSnippetView(OpenURL openURL, QWidget *parent = nullptr);

    // Loads the snippet's page unless it is the one loaded.
    void loadSnippet(const QString &snippet);
    const std::optional<QString> &loadedSnippet() const { return m_loaded; }
    int loads() const { return m_loads; }
    int measuredHeight() const { return m_height; }
    // A measured content height: rounded up, taken when above 0 and more than 0.5 away.
    void measureHeight(qreal contentHeight);
    SearchSuggestionsPage *snippetPage() const { return m_page; }

    // The page text of a snippet: the fixed head, the snippet as markup, the tail.
    static QString pageText(const QString &snippet);

    QSize sizeHint() const override;

private:
    SearchSuggestionsPage *m_page = nullptr;
    std::optional<QString> m_loaded;
    int m_loads = 0;
    int m_height = kInitialHeight;
};

class SearchSuggestionsView : public QWidget
{
    Q_OBJECT
public:
    using OpenURL = SearchSuggestionsSnippetView::OpenURL;

    // `openURL` defaults to the desktop's browser.
    explicit SearchSuggestionsView(const QList<QString> &snippets, OpenURL openURL = {}, QWidget *parent = nullptr);

    // One web view per position; an unchanged snippet is not reloaded.
    void setSnippets(const QList<QString> &snippets);
    QList<SearchSuggestionsSnippetView *> snippetViews() const { return m_views; }

    // Before the application object exists: what the web engine needs (shared GL contexts;
    // Chromium's sandbox off only when running as root, where it cannot start).
    static void prepareEngine();
    // The one off-the-record profile of the snippets, scripts off.
    static QWebEngineProfile *profile();

private:
    OpenURL m_openURL;
    QVBoxLayout *m_stack = nullptr;
    QList<SearchSuggestionsSnippetView *> m_views;
};

// The page of one snippet: decides its navigations and new-window requests.
class SearchSuggestionsPage : public QWebEnginePage
{
    Q_OBJECT
public:
    SearchSuggestionsPage(QWebEngineProfile *profile, SearchSuggestionsSnippetView::OpenURL openURL, QObject *parent);

    // The next data: load is the view's own setHtml.
    void expectOwnLoad() { m_expectOwnLoad = true; }
    int cancelledNavigations() const { return m_cancelled; }
    int externalOpens() const { return m_opened; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void openExternally(const QUrl &url);

    SearchSuggestionsSnippetView::OpenURL m_openURL;
    bool m_expectOwnLoad = false;
    int m_cancelled = 0;
    int m_opened = 0;
};

} // namespace mvk
