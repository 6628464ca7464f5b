#include "CitedPageFixture.h"

#include "MarviskMac/Citations/CitedPDFView.h"
#include "MarviskMac/Citations/CitedPageContent.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace mvk;
using standin::ScriptedResponse;
using test::citation;
using test::Kind;

namespace {

const QString kResolvePath = QStringLiteral("/api/deals/d-northwind/citations/resolve");

// Collects the texts of the status labels now in the pane. An empty list is a valid outcome: a
// page with its passage marked has no status line.
QStringList statusLines(const QWidget &pane)
{
    QStringList out;
    for (const QLabel *label : pane.findChildren<QLabel *>(QStringLiteral("cited-page-status")))
        out.append(label->text());
    return out;
}

struct PaneFixture : test::CitedPageFixture
{
    PaneFixture()
    {
        pane.resize(560, 620);
        pane.show();
    }
    // Resolves to `target` (JSON), then waits for the state to settle.
    void showTarget(const QByteArray &target, std::optional<QString> excerpt = test::kPassage)
    {
        // The answer has to be queued before show(), which starts the resolve request; otherwise
        // the server would give its ordinary answer.
        server.enqueue("POST", kResolvePath, ScriptedResponse::json(200, target));
        // The request names f-pdf5 in every case. Which file is then loaded depends on the
        // document_id in the scripted target, as in the case that leads to f-scan.
        AgentRuntimeCitation c = citation(QStringLiteral("f-pdf5"));
        c.excerpt = std::move(excerpt);
        show({c});
        ASSERT_TRUE(settled());
    }
    QPushButton *button(const char *name) const { return pane.findChild<QPushButton *>(QString::fromLatin1(name)); }

    // As a member of the derived struct the pane is destroyed before the base's members, so the
    // model it points to outlives it.
    CitedPageContent pane{&model};
};

} // namespace

TEST(CitedPageContentTest, ShowsEachStateWithItsTexts)
{
    struct Case
    {
        const char *name;
        QByteArray target;           // resolve answer (JSON), or empty for a status
        int resolveStatus = 200;
        // Replaces the download answer for f-pdf5. Left empty, the server sends the stored file.
        std::optional<ScriptedResponse> download;
        QStringList lines;
        bool retry = false;
        bool open = false;
        bool pdf = false;
    };
    // A length announced over the limit, the body still coming.
    ScriptedResponse tooLarge;
    tooLarge.headers = {{"Content-Length", "300000000"}};
    tooLarge.chunks = {{std::chrono::milliseconds{0}, "x"}};
    // The body never ends, so the model cannot settle by reading it to the end: the announced
    // length has to stop the download.
    tooLarge.holdOpen = true;
    // Left without its closing brace on purpose. Each case appends its remaining fields and the
    // brace, for example "page":5 for the page that holds the passage.
    const QByteArray pdfTarget = R"({"document_id":"f-pdf5","file_name":"QoE.pdf","mime_type":"application/pdf",)";
    // After the target come the resolve status, the download, the expected lines, and whether
    // Retry, Open and the PDF view are there. Only the 500 case offers Retry. With both
    // page_unknown and page_lineage_unavailable set, the lineage line alone is shown, not the one
    // for an unknown page. Page 2 of f-pdf5 lacks the passage and page 5 has it, which separates
    // the last two cases.
    const Case cases[] = {
        {"404", {}, 404, {}, {QStringLiteral("This source is not available.")}},
        {"403", {}, 403, {}, {QStringLiteral("You don't have access to this document.")}},
        {"409", {}, 409, {}, {QStringLiteral("This citation doesn't match the stored document.")}},
        {"too large", pdfTarget + R"("page":5})", 200, tooLarge,
         {QStringLiteral("This file is too large to show here.")}},
        {"other", {}, 500, {}, {QStringLiteral("Couldn't load the cited page.")}, true},
        {"zip", R"({"document_id":"f-zip","file_name":"Data room.zip","mime_type":"application/zip"})", 200, {}, {}},
        {"sheet", R"({"document_id":"f-sheet","file_name":"Model.xlsx","mime_type":"text/csv"})", 200, {}, {}, false,
         true},
        {"pdf that would not open", R"({"document_id":"f-scan","file_name":"Scan","mime_type":"application/pdf"})",
         200, {}, {QStringLiteral("This PDF could not be shown here.")}, false, true},
        {"no lineage", pdfTarget + R"("page_unknown":true,"page":5,"page_lineage_unavailable":true})", 200, {},
         {QStringLiteral("This document's pages were not mapped when it was read.")}, false, true, true},
        {"unknown page", pdfTarget + R"("page":0})", 200, {},
         {QStringLiteral("The cited page is not known, so the document opens at page 1.")}, false, true, true},
        {"passage not found", pdfTarget + R"("page":2})", 200, {},
         {QStringLiteral("The passage could not be marked on this page.")}, false, true, true},
        {"passage marked", pdfTarget + R"("page":5})", 200, {}, {}, false, true, true},
    };
    for (const Case &c : cases) {
        // A new fixture for each case keeps queued answers, cached files and widgets of one case
        // out of the next.
        PaneFixture f;
        if (c.download)
            f.server.enqueue("GET", QStringLiteral("/api/deals/d-northwind/files/f-pdf5/download"), *c.download);
        // An empty target means that resolving itself fails with the case's status, so no download
        // follows.
        if (c.target.isEmpty()) {
            f.server.enqueue("POST", kResolvePath, ScriptedResponse::error(c.resolveStatus, QStringLiteral("x")));
            f.show({citation(QStringLiteral("f-pdf5"))});
            ASSERT_TRUE(f.settled()) << c.name;
        } else {
            f.showTarget(c.target);
        }
        EXPECT_EQ(statusLines(f.pane), c.lines) << c.name;
        EXPECT_EQ(f.button("cited-page-retry") != nullptr, c.retry) << c.name;
        EXPECT_EQ(f.button("cited-open") != nullptr, c.open) << c.name;
        EXPECT_EQ(f.pane.pdfView() != nullptr, c.pdf) << c.name;
    }
}

TEST(CitedPageContentTest, ProgressLinesRetryAndTheOpenButton)
{
    PaneFixture f;
    ScriptedResponse never;
    // With this status the server leaves the request hanging, which keeps the model in loadingFile
    // long enough to read its line.
    never.status = 0;
    f.server.enqueue("GET", QStringLiteral("/api/deals/d-northwind/files/f-pdf5/download"), never);
    f.show({citation(QStringLiteral("f-pdf5"))});
    // Read before the event loop runs: show() puts the model into resolving at once, and the pane
    // follows in the same call.
    EXPECT_EQ(statusLines(f.pane), QStringList{QStringLiteral("Checking the citation…")});
    ASSERT_TRUE(test::spinUntil([&] { return f.model.state().kind() == Kind::loadingFile; }));
    EXPECT_EQ(statusLines(f.pane), QStringList{QStringLiteral("Loading the page…")});
    // The download must be held by the server before it is cancelled: one cancelled while its
    // connection still opens is never sent, and the next download would meet the hang instead.
    ASSERT_TRUE(test::spinUntil([&] { return f.downloads(QStringLiteral("f-pdf5")) == 1; }));

    // One scripted failure serves one request. The retry further down therefore gets the server's
    // ordinary answer and succeeds.
    f.server.enqueue("POST", kResolvePath, ScriptedResponse::error(500, QStringLiteral("x")));
    // activateCitation loads again even though index 0 is already active, and it cancels the
    // download that hangs. showCitation would do nothing here.
    f.model.activateCitation(0);
    ASSERT_TRUE(f.settled());
    const qsizetype resolves = f.resolves();
    ASSERT_TRUE(f.button("cited-page-retry"));
    f.button("cited-page-retry")->click();
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.resolves(), resolves + 1);
    // One is the cancelled download and one belongs to the retry. The attempt in between failed
    // while resolving and never asked for the file.
    EXPECT_EQ(f.downloads(QStringLiteral("f-pdf5")), 2);
    EXPECT_EQ(f.model.state().kind(), Kind::pdf);

    // While an open runs the button reads "Opening…" and is disabled; a failure shows last.
    f.show({citation(QStringLiteral("f-sheet"))});
    ASSERT_TRUE(f.settled());
    f.server.enqueue("GET", QStringLiteral("/api/deals/d-northwind/files/f-sheet/download"),
                     ScriptedResponse::error(403, QStringLiteral("no")));
    QPushButton *open = f.button("cited-open");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open the file in its default app"));
    open->click();
    // Looked up again because the click makes the pane render anew, and the earlier pointer may no
    // longer be the button on show.
    ASSERT_TRUE(f.button("cited-open"));
    EXPECT_EQ(f.button("cited-open")->text(), QStringLiteral("Opening…"));
    EXPECT_FALSE(f.button("cited-open")->isEnabled());
    ASSERT_TRUE(f.openSettled());
    // The failed open adds its line under an otherwise silent sheet state, and the button works
    // again for another try.
    EXPECT_EQ(statusLines(f.pane), QStringList{QStringLiteral("You don't have access to this document.")});
    EXPECT_TRUE(f.button("cited-open")->isEnabled());
}

TEST(CitedPageContentTest, TheSamePDFKeepsItsViewAndANewOneReplacesIt)
{
    PaneFixture f;
    f.show({citation(QStringLiteral("f-pdf5"), 5)});
    ASSERT_TRUE(f.settled());
    CitedPDFView *first = f.pane.pdfView();
    ASSERT_TRUE(first);
    Q_EMIT f.model.isOpeningChanged(); // a re-render with the same CitedPDF
    EXPECT_EQ(f.pane.pdfView(), first);
    const auto firstId = first->pdf().id; // the view is deleted once replaced
    // The citation is the same, but showing it loads again and gives a new CitedPDF with its own
    // id, so the pane has to build a new view.
    f.show({citation(QStringLiteral("f-pdf5"), 5)});
    ASSERT_TRUE(f.settled());
    ASSERT_NE(f.pane.pdfView(), nullptr);
    // Ids are compared rather than pointers, since a new view may be given the address of the
    // deleted one.
    EXPECT_NE(f.pane.pdfView()->pdf().id, firstId);
}

TEST(CitedPDFViewTest, RevealShowsUpTo72PointsAboveThePassageNeverAboveThePage)
{
    const QString line = QStringLiteral("Consulting add-back of $2.4M not supported by invoices");
    // Page 2: the passage low on the page; page 3: at its very top.
    const QByteArray bytes = test::writePlacedTestPDF({{{100, QStringLiteral("Cover")}},
                                                       {{500, line}},
                                                       {{20, line}}});
    for (int page : {2, 3}) {
        CitationTarget target;
        target.page = page;
        const auto pdf = markPassage(bytes, target, QStringLiteral("QoE.pdf"), line);
        ASSERT_TRUE(pdf && pdf->selection);
        CitedPDFView view(*pdf);
        view.resize(520, 440);
        view.show();
        // Showing the view does not scroll it yet. The reveal waits for the event loop, so the
        // scroll bar may be read only once revealPending is false.
        ASSERT_TRUE(view.revealPending());
        ASSERT_TRUE(test::spinUntil([&] { return !view.revealPending(); }));
        // On page 3 the line is placed at 20, so going 72 points higher would give a negative
        // offset and show the end of page 2. The offset stops at 0, the top of the page.
        const double top = page == 2 ? pdf->selection->top() - 72 : 0;
        // pageTop is already in the view's pixels, while the offset within the page is in points
        // and needs the scale. The tolerance of 1 covers rounding to the scroll bar's whole
        // numbers.
        EXPECT_NEAR(view.verticalScrollBar()->value(), view.pageTop(page - 1) + top * view.scale(), 1.0) << page;
    }
    // Found twice, the lower place read first: the view goes to the upper one.
    const QString sentence = QStringLiteral("The consulting add-back is not supported by invoices.");
    const QByteArray twice = test::writePlacedTestPDF(
        {{{100, QStringLiteral("Cover")}}, {{700, sentence}, {500, QStringLiteral("Details.")}, {300, sentence}}});
    CitationTarget second;
    second.page = 2;
    const auto both = markPassage(twice, second, QStringLiteral("QoE.pdf"), sentence + u' ' + sentence);
    ASSERT_TRUE(both && both->selection);
    ASSERT_EQ(both->highlights.size(), 2);
    CitedPDFView upper(*both);
    upper.resize(520, 440);
    upper.show();
    ASSERT_TRUE(test::spinUntil([&] { return !upper.revealPending(); }));
    const double upperTop = upper.pageTop(1) + (both->selection->top() - 72) * upper.scale();
    EXPECT_NEAR(upper.verticalScrollBar()->value(), upperTop, 1.0);
    // The sentence placed at 300 has its top a little above that, while the one at 700 would lie
    // far below, so this shows which place was selected.
    EXPECT_LT(both->selection->top(), 300);

    // A page past the document's end leaves the view where it opened.
    CitedPDF pastEnd = *markPassage(bytes, CitationTarget{}, QStringLiteral("QoE.pdf"), line);
    // Set by hand, because markPassage clamps its page into the document and would not give page 9
    // of three.
    pastEnd.pageNumber = 9;
    CitedPDFView view(pastEnd);
    view.resize(520, 440);
    view.show();
    // The pending reveal must end here too, although there is no page to scroll to; otherwise
    // whoever waits for it would wait in vain.
    ASSERT_TRUE(test::spinUntil([&] { return !view.revealPending(); }));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

// Written for a person to look at: the cited page with its passage marked.
TEST(CitedPageContentTest, ScreenshotOfAMarkedPassage)
{
    PaneFixture f;
    f.show({citation(QStringLiteral("f-pdf5"), 5)});
    ASSERT_TRUE(f.settled());
    ASSERT_TRUE(f.pane.pdfView());
    // Without this wait the picture could be taken before the view has scrolled to the passage.
    ASSERT_TRUE(test::spinUntil([&] { return !f.pane.pdfView()->revealPending(); }));
    EXPECT_GT(f.pane.pdfView()->verticalScrollBar()->value(), 0);
    const QImage image = f.pane.grab().toImage();
    // The highlight's yellow shows on the page.
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White paper has high red, green and blue and fails on blue; black text fails on red.
            // Only a tone with strong red and green but little blue is counted.
            yellow += (c.red() > 200 && c.green() > 160 && c.blue() < 140) ? 1 : 0;
        }
    // A marked passage covers far more than this, while a few stray coloured pixels at glyph edges
    // stay below it.
    EXPECT_GT(yellow, 500);
    const QString dir = QStringLiteral(MARVISK_BINARY_DIR "/test-artifacts");
    // Saving an image does not create folders, so the folder has to be there first.
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/cited-page.png")));
}

TEST(CitedPageContentTest, AFailureLineTakesThePanesWidthBeforeItWraps)
{
    PaneFixture f;
    f.pane.resize(330, 400);
    f.server.enqueue("POST", kResolvePath, ScriptedResponse::error(404, QStringLiteral("x")));
    f.show({citation(QStringLiteral("f-pdf5"))});
    ASSERT_TRUE(f.settled());
    QApplication::processEvents();
    const auto lines = f.pane.findChildren<QLabel *>(QStringLiteral("cited-page-status"));
    ASSERT_EQ(lines.size(), 1);
    const QLabel *line = lines.first();
    EXPECT_EQ(line->text(), QStringLiteral("This source is not available."));
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()));
    // Less than two line spacings high means a single line of text, so the width checked above was
    // really used.
    EXPECT_LT(line->height(), 2 * line->fontMetrics().lineSpacing());

    // Narrower than its text, it still wraps rather than being cut.
    f.pane.resize(90, 400);
    QApplication::processEvents(); // the pane's layout
    QApplication::processEvents(); // the line asks again for the narrower pane

    EXPECT_LE(line->width(), 90);
    // Two line spacings or more show that the text broke into further lines and the label grew to
    // hold them.
    EXPECT_GE(line->height(), 2 * line->fontMetrics().lineSpacing());
}
