#pragma once
// The web view of one search-suggestion snippet over Qt WebEngine; its page hands every
// navigation and new-window request to the host (SnippetWebViewHost), which decides.
#include "MarviskMac/Answers/SnippetWebView.h"

#include <QWebEnginePage>
#include <QWebEngineView>

class QWebEngineProfile;

namespace mvk {

class WebSnippetPage : public QWebEnginePage
{
    Q_OBJECT
public:
    WebSnippetPage(QWebEngineProfile *profile, SnippetWebViewHost *host, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    SnippetWebViewHost *m_host;
};

class WebSnippetView : public QWebEngineView, public SnippetWebView
{
    Q_OBJECT
public:
    WebSnippetView(SnippetWebViewHost *host, QWidget *parent);

    QWidget *widget() override { return this; }
    void setPageColor(const QColor &color) override;
    void setPageHtml(const QString &html) override;

    // The one off-the-record profile of the snippets, scripts off.
    static QWebEngineProfile *profile();

private:
    // Reads the page's height in the application's own script world and hands it to the host.
    void measure();

    SnippetWebViewHost *m_host = nullptr;
    WebSnippetPage *m_page = nullptr;
    bool m_loaded = false;
};

} // namespace mvk
