/*
 * Checks how a selection of citations turns into the blocks of the source panel, and how the panel
 * shows them. The static blocks() is tested first, as a plain function of a selection and an
 * optional cited page model. The view tests then drive a real panel through two inputs:
 * openSource() on the panel model gives it the selection, and set() on the fake page model names
 * the citation whose page is shown. The last test puts the panel in its scrolling column and
 * checks that layout settles.
 */
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskMac/Answers/SourcePanel.h"
#include "MarviskMac/Markdown/MarkdownTextView.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Workspace/PanelContainer.h"
#include "fixtures/FakeCitedPageModel.h"
#include "standin/ConversationRoutes.h"
#include "support/QuietCheck.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mvk {
namespace {

// The excerpt has blanks and a line break around it on purpose, so that a test can see them
// trimmed away.
AgentRuntimeCitation doc(std::optional<qint64> number, std::optional<QString> id, std::optional<qint64> page = 12,
                         std::optional<QString> section = std::nullopt)
{
    AgentRuntimeCitation c;
    c.number = number;
    c.documentId = std::move(id);
    c.fileName = QStringLiteral("Q3 report.pdf");
    c.page = page;
    c.section = std::move(section);
    c.excerpt = QStringLiteral("  Revenue rose.\n");
    return c;
}

TEST(SourcePanel, BlocksFollowTheCitedPageModelOnlyForTheSameSelection)
{
    // It has a document id and a page like the others, so only its type can rule out showing the
    // page.
    AgentRuntimeCitation structured = doc(3, QStringLiteral("d3"));
    structured.citationType = QStringLiteral("structured");
    const SourceSelection selection{{doc(1, QStringLiteral("d1"), 12, QStringLiteral("Risk factors")),
                                     doc(2, QStringLiteral("d2"), 12, QStringLiteral("page 12")), structured}};
    test::FakeCitedPageModel model;
    // The second argument is the zero-based index of the active citation.
    model.set(selection, 1);

    auto blocks = SourcePanel::blocks(selection, &model);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_FALSE(blocks[0].isActive);
    EXPECT_TRUE(blocks[0].canShowPage);
    EXPECT_EQ(blocks[0].where, QStringLiteral("Page 12 \u00B7 Risk factors"));
    EXPECT_EQ(blocks[0].excerpt, QStringLiteral("Revenue rose."));
    EXPECT_TRUE(blocks[1].isActive);
    // The active block offers no button, since its page is the one already on show.
    EXPECT_FALSE(blocks[1].canShowPage);
    EXPECT_EQ(blocks[1].where, QStringLiteral("Page 12")); // the section repeats the label
    EXPECT_FALSE(blocks[2].canShowPage);                     // structured: never resolvable

    // The loaded page's own label replaces the citation's page on the active block only.
    model.setPage(true, QStringLiteral("Page not known"));
    blocks = SourcePanel::blocks(selection, &model);
    // The section "page 12" was dropped while it matched the label "Page 12" except for case. Now
    // the label says something else, so the section carries information and is kept.
    EXPECT_EQ(blocks[1].where, QStringLiteral("Page not known \u00B7 page 12"));
    EXPECT_EQ(blocks[0].where, QStringLiteral("Page 12 \u00B7 Risk factors"));

    // Another selection in any field: nothing active.
    SourceSelection other = selection;
    // Only the third citation changes; the one at index 1 is still equal in both selections. The
    // selections are compared as a whole, so even that block stops being active, and its page can
    // be asked for again.
    other.citations[2].excerpt = QStringLiteral("changed");
    model.set(other, 1);
    blocks = SourcePanel::blocks(selection, &model);
    EXPECT_FALSE(blocks[1].isActive);
    EXPECT_TRUE(blocks[1].canShowPage);
}

TEST(SourcePanel, MarkersNamesExcerptsAndWebSources)
{
    // Everything optional is absent or blank here. The name falls back to "Source", while the
    // place and the excerpt become nullopt, not empty strings.
    AgentRuntimeCitation ek = doc(4, std::nullopt, std::nullopt);
    ek.citationType = QStringLiteral("extracted_knowledge");
    ek.fileName = QStringLiteral("  ");
    ek.excerpt = QStringLiteral(" \n ");
    AgentRuntimeCitation web;
    web.citationType = QStringLiteral("web");
    web.url = QStringLiteral("https://www.example.com/a");
    web.title = QStringLiteral("Market note");
    web.excerpt = QStringLiteral("Prices *rose* in [Q3](https://x.com)");
    // Differs from the web source in the URL's scheme alone, which is enough to leave it without a
    // link to open.
    AgentRuntimeCitation ftp = web;
    ftp.url = QStringLiteral("ftp://example.com/a");
    // The page model may be null; the blocks are then built from the citations alone.
    const auto blocks = SourcePanel::blocks(SourceSelection{{ek, web, ftp}}, nullptr);
    EXPECT_EQ(blocks[0].marker, QStringLiteral("EK:4"));
    EXPECT_EQ(blocks[0].name, QStringLiteral("Source"));
    EXPECT_EQ(blocks[0].where, std::nullopt);
    EXPECT_EQ(blocks[0].excerpt, std::nullopt);
    EXPECT_EQ(blocks[1].name, QStringLiteral("Market note"));
    EXPECT_EQ(blocks[1].where, QStringLiteral("www.example.com"));
    EXPECT_EQ(blocks[1].excerpt, QStringLiteral("Prices rose in Q3"));
    EXPECT_EQ(blocks[1].webURL, QUrl(QStringLiteral("https://www.example.com/a")));
    EXPECT_EQ(blocks[2].webURL, std::nullopt);
}

TEST(SourcePanel, TheViewShowsBlocksActionsAndTheCitedPage)
{
    // The panel model, the page model and the list of opened URLs are all declared before the
    // view, so they outlive the view that uses them.
    PanelModel panel;
    test::FakeCitedPageModel model;
    AgentRuntimeCitation web;
    web.citationType = QStringLiteral("web");
    web.url = QStringLiteral("https://example.com/a");
    const SourceSelection selection{{doc(1, QStringLiteral("d1")), doc(2, QStringLiteral("d2")), web}};
    QList<QUrl> opened;
    SourcePanel view(&panel, &model);
    view.setOpenURL([&](const QUrl &url) { opened.append(url); });
    EXPECT_EQ(view.objectName(), QStringLiteral("source-panel"));
    // Before a selection is opened the panel shows its placeholder.
    ASSERT_TRUE(view.findChild<QLabel *>(QStringLiteral("source-panel-empty")));

    panel.openSource(selection, std::nullopt);
    model.set(selection, 0);
    // No event loop runs between these calls and the checks, so the view has to update itself, and
    // drop the placeholder from its children, before the calls return.
    EXPECT_FALSE(view.findChild<QLabel *>(QStringLiteral("source-panel-empty")));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("fake-cited-page")));
    const auto show = view.findChildren<QPushButton *>(QStringLiteral("cited-show-page"));
    // Of the three citations the first is active and the third is a web source, so only the second
    // has the button, and its click must report index 1.
    ASSERT_EQ(show.size(), 1);
    show.first()->click();
    EXPECT_EQ(model.shownCitations, QList<int>{1});
    auto *browser = view.findChild<QPushButton *>(QStringLiteral("open-in-browser"));
    ASSERT_TRUE(browser);
    browser->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});

    // The excerpt is plain text with 3 points between its lines.
    const auto excerpts = view.findChildren<QTextEdit *>(QStringLiteral("source-excerpt"));
    // The web source has no excerpt, so it adds no text box.
    ASSERT_EQ(excerpts.size(), 2);
    const QTextDocument *excerpt = excerpts.first()->document();
    EXPECT_EQ(excerpt->toPlainText(), QStringLiteral("Revenue rose."));
    EXPECT_EQ(excerpt->begin().blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    EXPECT_EQ(excerpt->begin().blockFormat().lineHeight(), 3);

    // An unchanged block list keeps the embedded page (and its state).
    QWidget *page = view.findChild<QWidget *>(QStringLiteral("fake-cited-page"));
    model.setPage(false, std::nullopt);
    // Comparing pointers shows that the same widget is still in place; a rebuilt one would have
    // lost its state.
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("fake-cited-page")), page);
}

// Each sample citation, opened alone as its chip or marker opens it, in the panel column with
// and without the column's scroll bar (its excerpt box 308 and 294 wide): once laid out, the
// panel lays out and paints nothing more.
TEST(SourcePanel, EachSampleCitationComesToRestInThePanelColumn)
{
    const auto citations = decode<QList<AgentRuntimeCitation>>(
        QJsonDocument(standin::ConversationRoutes::sampleCitations()).toJson(QJsonDocument::Compact));
    // Guards the loop below: with an empty list it would pass without checking anything.
    ASSERT_EQ(citations.size(), 2);
    for (const AgentRuntimeCitation &citation : citations) {
        for (const bool scrolls : {false, true}) {
            // Names the failing combination in each message, as the loop runs four of them.
            const std::string label = citation.excerpt.value_or(QString()).toStdString() + (scrolls ? ", scrolled" : "");
            PanelModel panel;
            test::FakeCitedPageModel model;
            auto *view = new SourcePanel(&panel, &model);
            // Declared after the two models, so the column goes first and they are still there
            // while it is torn down.
            PanelContainer column(QStringLiteral("Sources"), false, QString(), view);
            // 140 is too low for the content and brings up the scroll bar; 900 leaves room for all
            // of it.
            column.resize(PanelContainer::kWidth, scrolls ? 140 : 900);
            const SourceSelection selection{{citation}};
            panel.openSource(selection, std::nullopt);
            model.set(selection, 0);
            column.show();
            auto *excerpt = view->findChild<MarkdownTextView *>(QStringLiteral("source-excerpt"));
            ASSERT_TRUE(excerpt) << label;
            const QScrollBar *bar = column.scrollArea()->verticalScrollBar();
            // The excerpt's width depends on the bar, so both must have reached their expected
            // state before anything is measured.
            ASSERT_TRUE(test::spinUntil([&] { return excerpt->isVisible() && bar->isVisible() == scrolls; })) << label;
            // The bar takes 14 from the excerpt's width.
            EXPECT_EQ(excerpt->width(), scrolls ? 294 : 308) << label;

            // Wrapped text changes height with its width, and height decides whether the bar
            // shows, so the two could keep triggering each other. Counting after settling catches
            // that.
            const test::QuietCounts counts = test::countAfterSettling(&column);
            EXPECT_TRUE(counts.isQuiet()) << label << ": " << counts.describe().toStdString();
            // The box is exactly as high as its wrapped text needs, with nothing cut off and no
            // gap.
            EXPECT_EQ(excerpt->height(), excerpt->heightForWidth(excerpt->width())) << label;
        }
    }
}

} // namespace
} // namespace mvk
