#include "MarviskWebView/WebSnippetView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace mvk {

// ---- page ----

WebSnippetPage::WebSnippetPage(QWebEngineProfile *profile, SnippetWebViewHost *host, QObject *parent)
    : QWebEnginePage(profile, parent), m_host(host)
{
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { m_host->newWindowRequested(request.requestedUrl()); });
}

bool WebSnippetPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    return m_host->acceptNavigation(url, type == NavigationTypeLinkClicked, isMainFrame);
}

// ---- view ----

WebSnippetView::WebSnippetView(SnippetWebViewHost *host, QWidget *parent) : QWebEngineView(parent), m_host(host)
{
    m_page = new WebSnippetPage(profile(), host, this);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Measured once the page has loaded, and again when its layout changes size (a narrower
    // view wraps its lines).
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loaded = ok;
        if (ok)
            measure();
    });
    connect(m_page, &QWebEnginePage::contentsSizeChanged, this, [this] {
        if (m_loaded)
            measure();
    });
}

void WebSnippetView::measure()
{
    // The body's own height, not the engine's content size: that is never less than the
    // view's height, so a page could grow the view but never shrink it.
    const QPointer<WebSnippetView> alive(this);
    m_page->runJavaScript(QStringLiteral("document.body.scrollHeight"), QWebEngineScript::ApplicationWorld,
                          [alive](const QVariant &height) {
                              // A page destroyed with the view answers its pending scripts
                              // with no value from its destructor, while the view is half
                              // gone: the value is looked at before the view.
                              const int type = height.typeId();
                              if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong)
                                  return;
                              if (alive)
                                  alive->m_host->pageHeightMeasured(height.toReal());
                          });
}

void WebSnippetView::setPageColor(const QColor &color)
{
    m_page->setBackgroundColor(color);
}

void WebSnippetView::setPageHtml(const QString &html)
{
    m_loaded = false;
    m_page->setHtml(html, QUrl());
}

QWebEngineProfile *WebSnippetView::profile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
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

} // namespace mvk

// The module's entry: looked up by name (kSnippetWebViewFactoryName) after loading.
extern "C" Q_DECL_EXPORT mvk::SnippetWebView *mvkCreateSnippetWebView(int version, mvk::SnippetWebViewHost *host,
                                                                      QWidget *parent)
{
    if (version != mvk::kSnippetWebViewVersion || !host || !qApp)
        return nullptr;
    // Before the engine's first view: the engine draws through Qt Quick, whose default is
    // OpenGL, and a widget drawn with OpenGL makes Qt compose its whole window through
    // OpenGL for the rest of the window's life (software GL on a desktop without a GPU, for
    // every repaint of any widget). With Qt Quick's software renderer the page arrives as an
    // image painted into the window's ordinary backing store.
    static const bool software = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(software);
    return new mvk::WebSnippetView(host, parent);
}
