#include "MarviskMac/Answers/SearchSuggestionsView.h"

#include "MarviskMac/Answers/SearchSuggestionsNavigation.h"
#include "MarviskMac/Answers/SnippetWebViewLoader.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <unistd.h>

namespace mvk {

namespace {

using SearchSuggestionsNavigation::Decision;

const QString kHead = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
    "initial-scale=1, maximum-scale=1\"><meta name=\"color-scheme\" content=\"light dark\"><style>html,body{margin:0;"
    "padding:0;background:transparent;}</style></head><body>");
const QString kTail = QStringLiteral("</body></html>");

// A snippet is as tall as its page, so it never scrolls itself: the wheel and the touchpad
// over it scroll the scroll area around it (the transcript), and the page's own zoom (Ctrl
// with the wheel, pinching) stays off. The engine takes its input in a child widget of the
// view that it makes later, so each child is watched as it comes.
class WheelPassOn : public QObject
{
public:
    WheelPassOn(QWidget *snippet, QWidget *web) : QObject(snippet), m_snippet(snippet) { watch(web); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(child);
            return false;
        case QEvent::Wheel:
            passOn(static_cast<QWheelEvent *>(event));
            return true;
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
        }
    }

private:
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            watch(child);
    }

    QAbstractScrollArea *enclosingScrollArea() const
    {
        for (QWidget *w = m_snippet->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
                return area;
        }
        return nullptr;
    }

    void passOn(const QWheelEvent *wheel) const
    {
        QAbstractScrollArea *area = enclosingScrollArea();
        if (!area)
            return;
        QWidget *viewport = area->viewport();
        const QPointF global = wheel->globalPosition();
        QWheelEvent passed(viewport->mapFromGlobal(global), global, wheel->pixelDelta(), wheel->angleDelta(),
                           wheel->buttons(), wheel->modifiers(), wheel->phase(),
                           wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(viewport, &passed);
    }

    QWidget *m_snippet;
};

} // namespace

// ---- one snippet ----

SearchSuggestionsSnippetView *SearchSuggestionsSnippetView::create(SnippetWebViewLoader &loader, OpenURL openURL,
                                                                   QWidget *parent)
{
    SearchSuggestionsView::prepareEngine(); // for a process that did not call it first (tests)
    std::unique_ptr<SearchSuggestionsSnippetView> view(new SearchSuggestionsSnippetView(std::move(openURL), parent));
    view->m_web = loader.create(view.get(), view.get());
    if (!view->m_web)
        return nullptr;
    QWidget *web = view->m_web->widget();
    web->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    new WheelPassOn(view.get(), web);
    auto *layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(web);
    // An opaque page in the pane's colour: the engine draws a view whose page is see-through
    // above every other widget of the window, over the palette, sheets and floating columns.
    // An opaque one stacks with its siblings like any widget.
    SnippetWebView *page = view->m_web;
    const auto paint = [page] { page->setPageColor(MacTheme::instance().color(ThemeColor::background)); };
    paint();
    connect(&MacTheme::instance(), &MacTheme::changed, view.get(), paint);
    return view.release();
}

SearchSuggestionsSnippetView::SearchSuggestionsSnippetView(OpenURL openURL, QWidget *parent)
    : QWidget(parent), m_openURL(std::move(openURL))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_height);
}

SearchSuggestionsSnippetView::~SearchSuggestionsSnippetView()
{
    // Before this object's host part is gone: the page may call it while it closes.
    if (m_web)
        delete m_web->widget();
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
    m_expectOwnLoad = true;
    m_web->setPageHtml(pageText(snippet));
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

void SearchSuggestionsSnippetView::openExternally(const QUrl &url)
{
    if (m_openURL)
        m_openURL(url);
}

bool SearchSuggestionsSnippetView::acceptNavigation(const QUrl &url, bool isLinkActivation, bool isMainFrame)
{
    std::optional<QUrl> target = url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    // setHtml loads a data: address here, not about:blank: the view's own pending load
    // stands for the page load; any other data: address is cancelled like any address.
    if (!isLinkActivation && isMainFrame && m_expectOwnLoad && url.scheme() == QLatin1String("data")) {
        m_expectOwnLoad = false;
        target = QUrl(QStringLiteral("about:blank"));
    }
    const Decision d = SearchSuggestionsNavigation::decideSuggestionNavigation(target, isLinkActivation);
    switch (d.kind) {
    case Decision::Kind::allow:
        return true;
    case Decision::Kind::openExternally:
        openExternally(d.url);
        return false;
    case Decision::Kind::cancel:
        return false;
    }
    return false;
}

void SearchSuggestionsSnippetView::newWindowRequested(const QUrl &url)
{
    // Decided as a link activation; no view is made.
    const Decision d = SearchSuggestionsNavigation::decideSuggestionNavigation(url, true);
    if (d.kind == Decision::Kind::openExternally)
        openExternally(d.url);
}

void SearchSuggestionsSnippetView::pageHeightMeasured(qreal height)
{
    measureHeight(height);
}

// ---- the list ----

void SearchSuggestionsView::prepareEngine()
{
    // Only before the application object: Qt ignores it later, with a warning.
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium's sandbox cannot start as root; nowhere else is it switched off.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

SearchSuggestionsView::SearchSuggestionsView(const QList<QString> &snippets, OpenURL openURL, QWidget *parent,
                                             SnippetWebViewLoader *loader)
    : QWidget(parent), m_openURL(openURL ? std::move(openURL) : OpenURL([](const QUrl &url) {
          QDesktopServices::openUrl(url);
      })),
      m_loader(loader ? *loader : SnippetWebViewLoader::shared())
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
        auto *view = SearchSuggestionsSnippetView::create(m_loader, m_openURL, this);
        if (!view)
            break;
        m_stack->addWidget(view);
        m_views.append(view);
    }
    for (qsizetype i = 0; i < m_views.size(); ++i)
        m_views[i]->loadSnippet(snippets[i]);
}

} // namespace mvk
