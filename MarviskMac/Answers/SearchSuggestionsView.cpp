#include "MarviskMac/Answers/SearchSuggestionsView.h"

#include "MarviskMac/Answers/SearchSuggestionsNavigation.h"
#include "MarviskMac/Shell/MacTheme.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cmath>
#include <unistd.h>

namespace mvk {

namespace {

using SearchSuggestionsNavigation::Decision;

const QString kHead = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
    "initial-scale=1, maximum-scale=1\"><meta name=\"color-scheme\" content=\"light dark\"><style>html,body{margin:0;"
    "padding:0;background:transparent;}</style></head><body>");
const QString kTail = QStringLiteral("</body></html>");

} // namespace

// ---- page ----

SearchSuggestionsPage::SearchSuggestionsPage(QWebEngineProfile *profile, SearchSuggestionsSnippetView::OpenURL openURL,
                                             QObject *parent)
    : QWebEnginePage(profile, parent), m_openURL(std::move(openURL))
{
    // A link that targets a new window: decided as a link activation; no view is made.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        const Decision d = SearchSuggestionsNavigation::decideSuggestionNavigation(request.requestedUrl(), true);
        if (d.kind == Decision::Kind::openExternally)
            openExternally(d.url);
    });
}

void SearchSuggestionsPage::openExternally(const QUrl &url)
{
    ++m_opened;
    if (m_openURL)
        m_openURL(url);
}

bool SearchSuggestionsPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool link = type == NavigationTypeLinkClicked;
    std::optional<QUrl> target = url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    // setHtml loads a data: address here, not about:blank: the view's own pending load
    // stands for the page load; any other data: address is cancelled like any address.
    if (!link && isMainFrame && m_expectOwnLoad && url.scheme() == QLatin1String("data")) {
        m_expectOwnLoad = false;
        target = QUrl(QStringLiteral("about:blank"));
    }
    const Decision d = SearchSuggestionsNavigation::decideSuggestionNavigation(target, link);
    switch (d.kind) {
    case Decision::Kind::allow:
        return true;
    case Decision::Kind::openExternally:
        ++m_cancelled;
        openExternally(d.url);
        return false;
    case Decision::Kind::cancel:
        ++m_cancelled;
        return false;
    }
    return false;
}

// ---- one snippet ----

SearchSuggestionsSnippetView::SearchSuggestionsSnippetView(OpenURL openURL, QWidget *parent)
    : QWebEngineView(parent)
{
    m_page = new SearchSuggestionsPage(SearchSuggestionsView::profile(), std::move(openURL), this);
    // An opaque page in the pane's colour: the engine draws a view whose page is see-through
    // above every other widget of the window, over the palette, sheets and floating columns.
    // An opaque one stacks with its siblings like any widget.
    const auto paint = [this] { m_page->setBackgroundColor(MacTheme::instance().color(ThemeColor::background)); };
    paint();
    connect(&MacTheme::instance(), &MacTheme::changed, this, paint);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_height);
    QPointer<SearchSuggestionsSnippetView> self(this);
    connect(m_page, &QWebEnginePage::contentsSizeChanged, this, [self](const QSizeF &size) {
        if (self)
            self->measureHeight(size.height());
    });
}

QString SearchSuggestionsSnippetView::pageText(const QString &snippet)
{
    return kHead + snippet + kTail;
}

void SearchSuggestionsSnippetView::loadSnippet(const QString &snippet)
{
    if (m_loaded == snippet)
        return;
    m_loaded = snippet;
    ++m_loads;
    m_page->expectOwnLoad();
    m_page->setHtml(pageText(snippet), QUrl());
}

void SearchSuggestionsSnippetView::measureHeight(qreal contentHeight)
{
    const int rounded = int(std::ceil(contentHeight));
    if (rounded <= 0 || std::abs(rounded - m_height) <= 0.5)
        return;
    m_height = rounded;
    setFixedHeight(m_height);
}

QSize SearchSuggestionsSnippetView::sizeHint() const
{
    return {320, m_height};
}

// ---- the list ----

void SearchSuggestionsView::prepareEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium's sandbox cannot start as root; nowhere else is it switched off.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWebEngineProfile *SearchSuggestionsView::profile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        prepareEngine(); // for a process that did not call it first (tests)
        profile = new QWebEngineProfile(qApp); // no storage name: off the record
        QWebEngineSettings *settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    return profile;
}

SearchSuggestionsView::SearchSuggestionsView(const QList<QString> &snippets, OpenURL openURL, QWidget *parent)
    : QWidget(parent), m_openURL(openURL ? std::move(openURL) : OpenURL([](const QUrl &url) {
          QDesktopServices::openUrl(url);
      }))
{
    setObjectName(QStringLiteral("search-suggestions"));
    setAccessibleName(QStringLiteral("Google Search suggestions"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(8);
    setSnippets(snippets);
}

void SearchSuggestionsView::setSnippets(const QList<QString> &snippets)
{
    while (m_views.size() > snippets.size())
        delete m_views.takeLast();
    while (m_views.size() < snippets.size()) {
        auto *view = new SearchSuggestionsSnippetView(m_openURL, this);
        m_stack->addWidget(view);
        m_views.append(view);
    }
    for (qsizetype i = 0; i < snippets.size(); ++i)
        m_views[i]->loadSnippet(snippets[i]);
}

} // namespace mvk
