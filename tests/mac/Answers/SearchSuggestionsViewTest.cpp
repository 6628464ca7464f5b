#include "MarviskMac/Answers/SearchSuggestionsNavigation.h"
#include "MarviskMac/Answers/SearchSuggestionsView.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace mvk {
namespace {

using SearchSuggestionsNavigation::Decision;
using SearchSuggestionsNavigation::decideSuggestionNavigation;

TEST(SearchSuggestions, NavigationDecisionTable)
{
    using K = Decision::Kind;
    const QUrl https(QStringLiteral("HTTPS://example.com/q"));
    const QUrl mail(QStringLiteral("mailto:a@example.com"));
    const QUrl blank(QStringLiteral("about:blank"));
    const QUrl other(QStringLiteral("https://example.com/frame"));
    EXPECT_EQ(decideSuggestionNavigation(std::nullopt, true), (Decision{K::cancel, {}}));
    EXPECT_EQ(decideSuggestionNavigation(https, true), (Decision{K::openExternally, https}));
    EXPECT_EQ(decideSuggestionNavigation(mail, true), (Decision{K::cancel, {}}));
    EXPECT_EQ(decideSuggestionNavigation(QUrl(QStringLiteral("example.com")), true), (Decision{K::cancel, {}}));
    EXPECT_EQ(decideSuggestionNavigation(std::nullopt, false), (Decision{K::allow, {}}));
    EXPECT_EQ(decideSuggestionNavigation(blank, false), (Decision{K::allow, {}}));
    EXPECT_EQ(decideSuggestionNavigation(other, false), (Decision{K::cancel, {}}));
}

TEST(SearchSuggestions, PageTextAndHeightRule)
{
    const QString page = SearchSuggestionsSnippetView::pageText(QStringLiteral("<b>x</b>"));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<body><b>x</b></body></html>")));
    EXPECT_EQ(page.size() - QStringLiteral("<b>x</b></body></html>").size(), 262);

    SearchSuggestionsView view({QStringLiteral("a"), QStringLiteral("a")}, [](const QUrl &) {});
    ASSERT_EQ(view.snippetViews().size(), 2); // equal snippets: one view each
    SearchSuggestionsSnippetView *first = view.snippetViews().first();
    EXPECT_EQ(first->measuredHeight(), 44);
    first->measureHeight(44.3);
    EXPECT_EQ(first->measuredHeight(), 45);
    first->measureHeight(45.4);
    EXPECT_EQ(first->measuredHeight(), 46); // ceil 46 differs by 1
    first->measureHeight(0);
    EXPECT_EQ(first->measuredHeight(), 46);
    view.setSnippets({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(first->loads(), 1); // unchanged: not reloaded
    EXPECT_EQ(view.snippetViews()[1]->loads(), 2);
    view.setSnippets({});
    EXPECT_TRUE(view.snippetViews().isEmpty());
}

// The engine's view of a snippet (the module's).
QWebEngineView *engineView(SearchSuggestionsSnippetView *snippet)
{
    return qobject_cast<QWebEngineView *>(snippet->webWidget());
}

// Runs the event loop until `done` or a generous limit (the engine starts a process).
bool waitFor(const std::function<bool()> &done, int limitMs = 20000)
{
    QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

TEST(SearchSuggestions, LiveLinksGoToTheBrowserAndScriptsNeverRun)
{
    QList<QUrl> opened;
    const QString snippet = QStringLiteral(
        "<a id=\"same\" href=\"https://example.com/same\">same</a>"
        "<a id=\"blank\" target=\"_blank\" href=\"http://example.com/new\">new</a>"
        "<a id=\"mail\" href=\"mailto:a@example.com\">mail</a>"
        "<script>document.title = 'script ran';</script>");
    SearchSuggestionsView view({snippet}, [&](const QUrl &url) { opened.append(url); });
    view.resize(400, 200);
    view.show();
    ASSERT_EQ(view.snippetViews().size(), 1);
    QWebEngineView *web = engineView(view.snippetViews().first());
    ASSERT_TRUE(web);
    bool loaded = false;
    QObject::connect(web->page(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    EXPECT_NE(web->page()->title(), QStringLiteral("script ran"));

    // Clicks made from the application's own script world (page scripts stay off).
    auto click = [&](const char *id) {
        web->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)),
                                   QWebEngineScript::ApplicationWorld);
    };
    click("same");
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://example.com/same")));
    // A link targeting a new window, clicked with the mouse as the analyst does.
    QRectF rect;
    bool measured = false;
    web->page()->runJavaScript(
        QStringLiteral("(function(){var r=document.getElementById('blank').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];})()"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
            const QVariantList l = v.toList();
            if (l.size() == 4)
                rect = QRectF(l[0].toReal(), l[1].toReal(), l[2].toReal(), l[3].toReal());
            measured = true;
        });
    ASSERT_TRUE(waitFor([&] { return measured; }));
    ASSERT_FALSE(rect.isEmpty());
    QWidget *target = web->focusProxy() ? web->focusProxy() : web;
    const QPointF at = rect.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
    ASSERT_TRUE(waitFor([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.last(), QUrl(QStringLiteral("http://example.com/new")));
    click("mail");
    QTimer::singleShot(500, [] {});
    waitFor([] { return false; }, 500);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(view.findChildren<QWebEngineView *>().size(), 1); // no second view
    EXPECT_NE(web->page()->title(), QStringLiteral("script ran"));
    EXPECT_EQ(web->page()->url().scheme(), QStringLiteral("data")); // still its own page
}

// The engine draws a view with a see-through page above every other widget of the window,
// so the palette's card, a sheet or a floating column would not cover it. The page is
// painted in the pane's colour and the view stacks with its siblings, under what covers it.
TEST(SearchSuggestions, TheViewStacksUnderWhatCoversIt)
{
    QWidget window;
    SearchSuggestionsView view({QStringLiteral("<b>Northwind consulting fees FY2023</b>")}, [](const QUrl &) {},
                               &window);
    view.resize(400, 120);
    window.resize(400, 200);
    window.show();
    ASSERT_EQ(view.snippetViews().size(), 1);
    QWebEngineView *web = engineView(view.snippetViews().first());
    ASSERT_TRUE(web);
    bool loaded = false;
    QObject::connect(web->page(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(waitFor([&] { return loaded && web->focusProxy(); }));
    EXPECT_EQ(web->page()->backgroundColor(), MacTheme::instance().color(ThemeColor::background));
    for (QWidget *drawn : web->findChildren<QWidget *>())
        EXPECT_FALSE(drawn->testAttribute(Qt::WA_AlwaysStackOnTop)) << drawn->metaObject()->className();
    ASSERT_FALSE(web->findChildren<QWidget *>().isEmpty());

    // A change of theme keeps the page in the pane's colour.
    MacTheme::instance().setAppearance(AppearanceSetting::dark);
    EXPECT_EQ(web->page()->backgroundColor(), MacTheme::instance().color(ThemeColor::background));
    for (QWidget *drawn : web->findChildren<QWidget *>())
        EXPECT_FALSE(drawn->testAttribute(Qt::WA_AlwaysStackOnTop)) << drawn->metaObject()->className();
}

// The height is the page body's, read after each load: it goes down as well as up, below
// the first 44 for a one-line snippet, and back down when a tall snippet is replaced.
TEST(SearchSuggestions, TheHeightFollowsThePageDownAsWellAsUp)
{
    SearchSuggestionsView view({QStringLiteral("<b>Northwind consulting fees FY2023</b>")}, [](const QUrl &) {});
    view.resize(400, 200);
    view.show();
    ASSERT_EQ(view.snippetViews().size(), 1);
    SearchSuggestionsSnippetView *snippet = view.snippetViews().first();
    QWebEngineView *web = engineView(snippet);
    ASSERT_TRUE(waitFor([&] { return snippet->measuredHeight() < SearchSuggestionsSnippetView::kInitialHeight; }));
    std::optional<int> body;
    web->page()->runJavaScript(QStringLiteral("document.body.scrollHeight"), QWebEngineScript::ApplicationWorld,
                               [&](const QVariant &v) { body = v.toInt(); });
    ASSERT_TRUE(waitFor([&] { return body.has_value(); }));
    EXPECT_GT(*body, 0);
    EXPECT_EQ(snippet->measuredHeight(), *body); // one line of text
    EXPECT_EQ(snippet->height(), *body);

    for (const int tall : {150, 20, 44 + 1}) {
        view.setSnippets({QStringLiteral("<div style=\"height:%1px\"></div>").arg(tall)});
        EXPECT_TRUE(waitFor([&] { return snippet->measuredHeight() == tall; })) << tall;
        EXPECT_EQ(snippet->height(), tall);
    }

    // A narrower view wraps the text: measured again, taller.
    view.resize(900, 200);
    view.setSnippets({QStringLiteral("<p style=\"margin:0\">Northwind consulting fees FY2023 against the invoices "
                                     "held in the data room</p>")});
    ASSERT_TRUE(waitFor([&] { return snippet->measuredHeight() < 45; }));
    const int oneLine = snippet->measuredHeight();
    EXPECT_EQ(oneLine, *body);
    view.resize(120, 200);
    EXPECT_TRUE(waitFor([&] { return snippet->measuredHeight() > 2 * oneLine; })) << oneLine;
}

// A view drawn through OpenGL makes Qt compose its whole window through OpenGL from then on:
// software GL without a GPU, for every repaint of any widget. The snippet's page is drawn
// into the window's ordinary backing store instead, by Qt Quick's software renderer. The
// offscreen platform never composes through OpenGL, so this runs again in a child of this
// program on an X server of its own (Xvfb), where the first web view did.
TEST(SearchSuggestions, TheWindowKeepsItsRasterSurface)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "no Xvfb";
        QProcess display;
        display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        ASSERT_TRUE(waitFor([&] {
            number += display.readAllStandardOutput();
            return number.contains('\n') || display.state() == QProcess::NotRunning;
        }));
        ASSERT_TRUE(number.contains('\n')) << display.readAllStandardError().constData();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
        // libxkbcommon-x11 hands strndup a counted name with no terminating NUL, which
        // AddressSanitizer's strict string checks report as an overflow at the X connection.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SearchSuggestions.TheWindowKeepsItsRasterSurface")});
        const bool ended = waitFor([&] { return child.state() == QProcess::NotRunning; }, 60000);
        if (!ended)
            child.kill();
        child.waitForFinished();
        display.terminate();
        display.waitForFinished();
        const QByteArray output = child.readAll();
        EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                    && output.contains("[  PASSED  ] 1 test"))
            << output.constData();
        return;
    }
    QWidget window;
    auto *view = new SearchSuggestionsView({QStringLiteral("<b>Northwind consulting fees FY2023</b>")},
                                           [](const QUrl &) {}, &window);
    view->resize(400, 120);
    window.resize(400, 200);
    window.show();
    ASSERT_EQ(view->snippetViews().size(), 1);
    QWebEngineView *web = engineView(view->snippetViews().first());
    bool loaded = false;
    QObject::connect(web->page(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(waitFor([&] { return loaded && web->focusProxy() && web->focusProxy()->isVisible(); }));
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
}

} // namespace
} // namespace mvk
