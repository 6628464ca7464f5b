#pragma once
// The seam to the web view module (MarviskWebView/), the one part of the program that links
// Qt WebEngine: loaded on first use (SnippetWebViewLoader), so a window without search
// suggestions never maps the engine. Header only: the module includes it without linking
// MarviskMac.
#include <QColor>
#include <QString>
#include <QUrl>

class QWidget;

namespace mvk {

// What a snippet's page asks of the view that owns it (on the main thread).
class SnippetWebViewHost
{
public:
    virtual ~SnippetWebViewHost() = default;

    // A navigation of the page; true lets it load. `url` may be empty.
    virtual bool acceptNavigation(const QUrl &url, bool isLinkActivation, bool isMainFrame) = 0;
    // A link that targets a new window; no window or view is ever made for it.
    virtual void newWindowRequested(const QUrl &url) = 0;
    // The page's height, "document.body.scrollHeight", read after each finished load of it
    // and when its layout changes size (page scripts stay off; the view's own script runs
    // apart from them).
    virtual void pageHeightMeasured(qreal height) = 0;
};

// One snippet's web view: scripts off, the one off-the-record profile, no context menu.
class SnippetWebView
{
public:
    virtual ~SnippetWebView() = default;

    // The view itself, a child of the factory's parent: deleting it deletes this object.
    virtual QWidget *widget() = 0;
    // The page is opaque in this colour (a see-through page is drawn above every widget).
    virtual void setPageColor(const QColor &color) = 0;
    // Loads `html` as the page; base address empty.
    virtual void setPageHtml(const QString &html) = 0;
};

// The module's one exported function. A module built against another version of these
// classes answers null, and so does one that cannot make a view.
inline constexpr int kSnippetWebViewVersion = 2;
inline constexpr char kSnippetWebViewFactoryName[] = "mvkCreateSnippetWebView";
using SnippetWebViewFactory = SnippetWebView *(*)(int version, SnippetWebViewHost *host, QWidget *parent);

} // namespace mvk
