/*
 * Checks the view that shows an answer: what it renders, how it follows a growing text, where its
 * links lead and how tall it says it is. Text and citations go in through the constructor or
 * setAnswer, flush brings the document up to date, and the tests read that document back. Mouse,
 * keyboard and direct calls all end in the same two callbacks, one for sources and one for web
 * addresses. Several tests compare a long-lived view with a new one given the same input, so any
 * state kept between updates must not show in the result.
 */
#include "MarviskMac/Answers/AnswerMarkdownView.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "support/DocumentText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace mvk {
namespace {

// The shared default document id keeps two citations with the same number and type equal, which
// the list comparisons below rely on.
AgentRuntimeCitation cite(qint64 number, std::optional<QString> type = std::nullopt, QString id = QStringLiteral("d"))
{
    AgentRuntimeCitation c;
    c.number = number;
    c.citationType = std::move(type);
    c.documentId = std::move(id);
    return c;
}

// Counts what the layout asks to load; the renderer must never make it ask.
class CountingDocument : public QTextDocument
{
public:
    // Must still be zero after a full layout.
    int requests = 0;

protected:
    // QTextDocument calls this when it needs an outside resource such as an image. The call is
    // counted and then passed on, so the document otherwise behaves as usual.
    QVariant loadResource(int type, const QUrl &name) override
    {
        ++requests;
        return QTextDocument::loadResource(type, name);
    }
};

// The first fragment of the document whose text contains `needle`.
QTextFragment fragmentWith(QTextDocument &doc, const QString &needle)
{
    // A fragment is a run of characters in one format, so a needle that spans a change of format
    // is not found. The result is invalid when nothing matches; check it before use.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(needle))
                return it.fragment();
    // Cells of tables are blocks too, reached through begin()/next().
    return {};
}

// Matches case and returns the first hit, or an invalid block, so a needle should not occur
// earlier in the document than the block it is meant for.
QTextBlock blockWith(QTextDocument &doc, const QString &needle)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(needle))
            return b;
    return {};
}

// The citation must remain the first "1" in the rendered text, because the test looks its fragment
// up by that digit. Any new line with a 1 belongs below it.
const char kRich[] = "# Title\n"
                     "## Second\n"
                     "###### Small\n"
                     "Revenue grew [1] and\nmargins held.\n"
                     "\n"
                     "| Year | Revenue |\n"
                     "|---|--:|\n"
                     "| 2023 | 10 |\n"
                     "\n"
                     "![chart](https://example.com/chart.png)\n"
                     "\n"
                     "Inline ![x](https://example.com/x.png) image.\n"
                     "\n"
                     "<img src=\"https://example.com/raw.png\"> <b>bold?</b>\n"
                     "\n"
                     "> quoted\n";

TEST(AnswerMarkdownView, RendersTheAnswerThemeAndNeverLoadsAResource)
{
    const QList<AgentRuntimeCitation> citations{cite(1)};
    // The constructor renders at once, so the document can be read without a flush.
    AnswerMarkdownView view(QString::fromUtf8(kRich), citations, {});
    QTextDocument &doc = *view.document();
    // Heading sizes are checked as multiples of this body size, with a small tolerance for
    // floating-point error.
    const qreal body = MacTheme::pointSize(14.5);

    const QTextBlock title = blockWith(doc, QStringLiteral("Title"));
    EXPECT_EQ(title.blockFormat().headingLevel(), 1);
    EXPECT_NEAR(title.begin().fragment().charFormat().fontPointSize(), body * 1.35, 0.01);
    EXPECT_EQ(title.begin().fragment().charFormat().fontWeight(), QFont::DemiBold);
    EXPECT_NEAR(blockWith(doc, QStringLiteral("Second")).begin().fragment().charFormat().fontPointSize(), body * 1.18,
                0.01);
    // The smallest heading level is told apart by its colour, so the colour is what is checked.
    EXPECT_EQ(blockWith(doc, QStringLiteral("Small")).begin().fragment().charFormat().foreground().color(),
              MacTheme::instance().color(ThemeColor::textSecondary));

    // The citation: bold, accent-coloured, linked by its number; brackets as text.
    const QTextFragment marker = fragmentWith(doc, QStringLiteral("1"));
    ASSERT_TRUE(marker.isValid());
    EXPECT_TRUE(marker.charFormat().isAnchor());
    EXPECT_EQ(marker.charFormat().anchorHref(), QStringLiteral("mvk-cite://1"));
    EXPECT_EQ(marker.charFormat().fontWeight(), QFont::DemiBold);
    EXPECT_EQ(marker.charFormat().foreground().color(), MacTheme::instance().color(ThemeColor::accentStrong));
    const QTextBlock paragraph = blockWith(doc, QStringLiteral("Revenue grew"));
    // A single line break in the source becomes a line separator inside the same block: neither a
    // space nor a new paragraph.
    EXPECT_TRUE(paragraph.text().contains(QStringLiteral("grew [1] and") + QChar(QChar::LineSeparator)
                                          + QStringLiteral("margins")))
        << paragraph.text().toStdString();

    // The table: a header band in the light surface, semibold header, borders.
    QTextTable *table = nullptr;
    // Looks at direct children of the root frame, so the table has to be at the top level. The
    // pointer stays null when no child is a table, and the assertion after the loop catches that.
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->format().border(), 1);
    EXPECT_EQ(table->cellAt(0, 0).format().background().color(), MacTheme::instance().color(ThemeColor::surfaceLight));
    // No brush means that body cells have no background of their own, so the band is limited to
    // the header.
    EXPECT_EQ(table->cellAt(1, 0).format().background().style(), Qt::NoBrush);
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().charFormat().fontWeight(), QFont::DemiBold);
    EXPECT_NE(table->cellAt(1, 0).firstCursorPosition().block().charFormat().fontWeight(), QFont::DemiBold);
    // The mask removes the vertical alignment bits, leaving the right alignment that "--:" asks
    // for.
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    // Images: a lone one is a muted note, an inline one nothing; raw HTML is text.
    const QTextBlock note = blockWith(doc, QStringLiteral("Image not shown"));
    ASSERT_TRUE(note.isValid());
    EXPECT_EQ(note.text(), QStringLiteral("Image not shown"));
    EXPECT_NEAR(note.begin().fragment().charFormat().fontPointSize(), MacTheme::pointSize(12), 0.01);
    // Two spaces remain because the image between them leaves nothing behind.
    EXPECT_EQ(blockWith(doc, QStringLiteral("Inline")).text(), QStringLiteral("Inline  image."));
    EXPECT_EQ(blockWith(doc, QStringLiteral("<img")).text(),
              QStringLiteral("<img src=\"https://example.com/raw.png\"> <b>bold?</b>"));
    // The quote level is stored as a property on the block, so it can be read without looking at
    // margins or colours.
    EXPECT_EQ(blockWith(doc, QStringLiteral("quoted")).blockFormat().intProperty(MarkdownRenderer::kQuoteDepthProperty),
              1);

    // The view brings its own document, so the counting one is given to a renderer directly, with
    // the same style and text.
    CountingDocument counting;
    MarkdownRenderer renderer(&counting, MarkdownStyle::answer());
    renderer.render(QString::fromUtf8(kRich));
    // Setting a width and asking for the size forces a full layout, which is when images would be
    // requested. Without it, a count of zero would prove nothing.
    counting.setTextWidth(400);
    EXPECT_GT(counting.size().height(), 0);
    EXPECT_EQ(counting.requests, 0);
}

TEST(AnswerMarkdownView, StreamedDeltasAlwaysEqualAFreshRender)
{
    // Several lines change the meaning of what came before them. The row of dashes turns a line
    // with pipes into a table, "===" turns a paragraph into a heading, and "continued lazily"
    // joins the quote above without a ">". A block that looks finished may therefore still have to
    // be redone.
    const QString answer = QStringLiteral(
        "## Summary\n"
        "Revenue grew [1] while costs fell [2, 3].\n"
        "\n"
        "- first point [1]\n"
        "- second point\n"
        "  continued\n"
        "  1. nested\n"
        "\n"
        "| Metric | FY23 | FY24 |\n"
        "|:--|--:|:-:|\n"
        "| Revenue | 10 | 12 |\n"
        "| EBITDA [2] | 3 | 4 |\n"
        "\n"
        "```python\n"
        "x = [1]\n"
        "```\n"
        "> a quote\n"
        "continued lazily\n"
        "\n"
        "Setext\n"
        "===\n"
        "3. starts at three\n"
        "4. four\n"
        "\n"
        "---\n"
        "Closing `code [3]` and **bold**.\n");
    const QList<AgentRuntimeCitation> citations{cite(1), cite(2), cite(3, QStringLiteral("web"))};
    // Starts empty so that even the first character arrives as an update.
    AnswerMarkdownView streamed(QString(), citations, {});
    int kept = 0;
    for (qsizetype n = 1; n <= answer.size(); ++n) {
        const QString prefix = answer.first(n);
        streamed.setAnswer(prefix, citations);
        // The comparison needs the document to show this prefix, so the pending update is applied
        // first.
        streamed.flush();
        // Equal documents alone would not show any reuse, since a view that redraws everything
        // also passes. The sum over all steps proves that some blocks were carried over.
        kept += streamed.renderer().keptBlocks();
        AnswerMarkdownView fresh(prefix, citations, {});
        // Stops at the first prefix that differs, which names the character that caused it; later
        // prefixes build on the same document and would just repeat the failure.
        ASSERT_EQ(test::documentText(*streamed.document()), test::documentText(*fresh.document()))
            << "after " << n << " characters";
    }
    EXPECT_GT(kept, 0); // the finished blocks were kept, not redone

    // A text that is no extension, and new citations, render afresh and still match.
    streamed.setAnswer(QStringLiteral("Other [1]"), citations);
    streamed.flush();
    // Same text, other citations: number 1 no longer exists, so its link has to disappear. A check
    // on the text alone would wrongly skip this update.
    streamed.setAnswer(QStringLiteral("Other [1]"), {cite(2)});
    streamed.flush();
    AnswerMarkdownView fresh(QStringLiteral("Other [1]"), {cite(2)}, {});
    EXPECT_EQ(test::documentText(*streamed.document()), test::documentText(*fresh.document()));
}

TEST(AnswerMarkdownView, LinksRouteToSourcesTheBrowserOrNowhere)
{
    AgentRuntimeCitation webTwo = cite(2, QStringLiteral("web"));
    webTwo.url = QStringLiteral("https://example.com");
    // Number 2 is held by a document and a web page, so following it has to deliver both.
    const QList<AgentRuntimeCitation> citations{cite(1), cite(2), webTwo,
                                                cite(4, QStringLiteral("extracted_knowledge"))};
    QList<SourceSelection> opened;
    QList<QUrl> browsed;
    AnswerMarkdownView view(QStringLiteral("See [1]."), citations, [&](const SourceSelection &s) { opened.append(s); });
    // Replaces the way web links are opened, so the test records the address and starts no
    // browser.
    view.setOpenURL([&](const QUrl &url) { browsed.append(url); });

    view.followLink(QStringLiteral("mvk-cite://1"));
    view.followLink(QStringLiteral("MVK-CITE://2"));
    view.followLink(QStringLiteral("mvk-cite://4")); // only extracted knowledge: nothing
    // This is still a citation address, but without a readable number it selects no source and
    // does not reach the browser.
    view.followLink(QStringLiteral("mvk-cite://nine"));
    view.followLink(QStringLiteral("https://example.com/a"));
    view.followLink(QStringLiteral("mailto:a@example.com"));
    view.followLink(QStringLiteral("example.com"));
    // Seven links give two source selections and one web address. The mail address, the one
    // without a scheme, the unreadable number and the extracted knowledge number do nothing.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].citations, QList<AgentRuntimeCitation>{cite(1)});
    EXPECT_EQ(opened[1].citations, (QList<AgentRuntimeCitation>{cite(2), webTwo}));
    EXPECT_EQ(browsed, QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
}

TEST(AnswerMarkdownView, AClickOnACitationMarkerOpensItsSourceAndADragDoesNot)
{
    QList<SourceSelection> opened;
    AnswerMarkdownView view(QStringLiteral("Revenue grew [1]."), {cite(1)},
                            [&](const SourceSelection &s) { opened.append(s); });
    // The text needs its final width before positions are taken from it, since wrapping decides
    // where the marker lies.
    view.resize(400, view.heightForWidth(400));
    view.show();
    view.setFocus();
    // The marker's place in the rendered text.
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::End);
    // Walks back from the end. A cursor reports the format of the character before it, so the loop
    // stops just after the linked "1". All the work is in the condition, and movePosition returns
    // false at the start, which ends the loop when there is no link.
    while (!cursor.charFormat().isAnchor() && cursor.movePosition(QTextCursor::PreviousCharacter)) {
    }
    ASSERT_TRUE(cursor.charFormat().isAnchor());
    // The cursor rectangle lies at the right edge of the digit, so moving two pixels to the left
    // puts the point on the link itself. The next assertion confirms that it hits.
    const QPoint at = view.cursorRect(cursor).center() - QPoint(2, 0);
    ASSERT_FALSE(view.anchorAt(at).isEmpty());
    // Follows Qt's rules for mouse events: a move names no button but lists the left one as held,
    // and a release names the left button but lists none as held. The events go to the viewport,
    // whose coordinates cursorRect and anchorAt use.
    const auto send = [&](QEvent::Type type, QPoint p) {
        QMouseEvent e(type, p, view.viewport()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    };
    for (int click = 0; click < 2; ++click) { // the second click lands on a link that has the focus
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
    }
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].citations, QList<AgentRuntimeCitation>{cite(1)});

    // Press and release fall on the same point here, so comparing those two positions would take
    // the drag for a click. The move of 60 pixels in between is what must rule it out, and the
    // count stays at 2.
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseMove, at - QPoint(60, 0));
    send(QEvent::MouseMove, at);
    send(QEvent::MouseButtonRelease, at); // a selection dragged back onto the link
    EXPECT_EQ(opened.size(), 2);
}

TEST(AnswerMarkdownView, TabReachesEachLinkAndReturnOrSpaceOpensItAsAClickDoes)
{
    AgentRuntimeCitation web = cite(2, QStringLiteral("web"));
    QList<SourceSelection> opened;
    QList<QUrl> browsed;
    // The three links are reached in text order: citation 1, the web address, citation 2. Having
    // both kinds shows that the keys use the same routing as a click.
    AnswerMarkdownView view(QStringLiteral("Revenue [1] and [the filing](https://example.com/f) [2]."), {cite(1), web},
                            [&](const SourceSelection &s) { opened.append(s); });
    view.setOpenURL([&](const QUrl &url) { browsed.append(url); });
    view.resize(400, view.heightForWidth(400));
    view.show();
    view.setFocus();
    // Space carries its character as a real key press does, while the other keys carry no text.
    // Keys go to the view, which holds the focus, and not to the viewport.
    const auto press = [&](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(&view, &e);
    };

    // Return on a selection that merely starts on a link is not an activation.
    view.selectAll();
    press(Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    // Drops the selection and returns to the start, so that the first Tab lands on the first link.
    view.moveCursor(QTextCursor::Start);

    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].citations, QList<AgentRuntimeCitation>{cite(1)});
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    EXPECT_EQ(browsed, QList<QUrl>{QUrl(QStringLiteral("https://example.com/f"))});
    press(Qt::Key_Tab);
    // Enter on the number pad is a separate key code from Return and has to work as well.
    press(Qt::Key_Enter);
    // The count rises from 1 to 2 across two activations, as the web link in between went to the
    // browser callback.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].citations, QList<AgentRuntimeCitation>{web});
}

TEST(AnswerMarkdownView, HeightFollowsTheWidth)
{
    // Long enough to wrap at both widths, so the narrower one needs more lines and must be
    // strictly taller.
    AnswerMarkdownView view(QStringLiteral("word ").repeated(200), {}, {});
    EXPECT_TRUE(view.hasHeightForWidth());
    EXPECT_GT(view.heightForWidth(200), view.heightForWidth(600));
}

int documentHeight(const MarkdownTextView &view)
{
    // Layout heights can be fractional. They are rounded up so that the last line is not cut off,
    // and the heights the view reports must round the same way to compare equal.
    return int(std::ceil(view.document()->size().height()));
}

// The states a streamed answer passes through, each measured before the view has a width (a
// new row's first layout asks its size hint), at its own width, at another, and at 0 and 1:
// nothing crashes, the shown document keeps its width, and every height is that of a view
// laid out at that width. As the answers show it, and as a bare view whose document a
// renderer wrote (measured on a copy of its text).
TEST(AnswerMarkdownView, EveryStreamedStateAnswersItsHeightAtAnyWidth)
{
    // Many of these are the first characters of a list, such as "-", "1." or "> -", where a marker
    // already exists but its item has no text yet. A streamed answer passes through such states
    // before the rest of the line arrives.
    const char *const states[] = {
        "-", "- ", "*", "1.", "> -", "  -", "1. a\n2.", "- [ ] a",
        "| Year | Revenue |\n|---|--:|\n| 2024 | 1,234 |\n", "```\nlet x = 1\n```", "## Revenue quality",
        "> Margins held:\n> - FY2023\n> - FY2024"};
    // One way to build a view. make returns a new view that has a parent but is owned by the
    // caller, and name goes into the failure trace.
    struct Road
    {
        const char *name;
        std::function<MarkdownTextView *(const QString &, QWidget *)> make;
    };
    const Road roads[] = {
        {"answer view",
         [](const QString &text, QWidget *parent) { return new AnswerMarkdownView(text, {}, {}, parent); }},
        {"bare view",
         [](const QString &text, QWidget *parent) {
             auto *view = new MarkdownTextView(parent);
             // The renderer is a temporary and is gone after this statement, so the view is left
             // with a finished document and nothing that could render it again.
             MarkdownRenderer(view->document(), MarkdownStyle::answer()).render(text);
             return view;
         }},
    };
    // Declared before the views so that it outlives them. Each view is deleted by its own pointer
    // first, which also removes it from this parent, so nothing is deleted twice.
    QWidget window;
    window.resize(700, 400);
    window.show();
    for (const Road &road : roads) {
        for (const char *state : states) {
            SCOPED_TRACE(std::string(road.name) + ": " + state);
            const QString text = QString::fromUtf8(state);
            std::unique_ptr<MarkdownTextView> view(road.make(text, &window));
            (void)view->sizeHint();
            (void)view->minimumSizeHint();
            view->setGeometry(0, 0, 320, 200);
            view->show();
            // The document gets the full width of the view, with nothing taken off for margins or
            // a scroll bar. The comparisons below depend on that.
            ASSERT_EQ(view->document()->textWidth(), 320);
            // The list holds the view's own width, a wider one, and 0 and 1, where hardly anything
            // fits on a line.
            for (int width : {320, 520, 0, 1}) {
                // Asked while the view itself stays at 320, so the answer has to come from
                // measuring and not from a resize.
                const int asked = view->heightForWidth(width);
                std::unique_ptr<MarkdownTextView> laidOut(road.make(text, &window));
                laidOut->setGeometry(0, 200, width, 200);
                laidOut->show();
                // Makes sure the reference really was laid out at this width. Width 0 matters
                // most: the document must hold 0 and not its default of -1, which means no
                // wrapping.
                ASSERT_EQ(laidOut->document()->textWidth(), width);
                EXPECT_EQ(asked, documentHeight(*laidOut)) << width;
            }
            // After four measurements the shown document still has its own width; a changed one
            // would wrap the visible text wrongly.
            EXPECT_EQ(view->document()->textWidth(), 320);
            // Once laid out, the hint is the current width with the height of the text at that
            // width, not the 200 the view was given.
            EXPECT_EQ(view->sizeHint(), QSize(320, documentHeight(*view)));
        }
    }
}

} // namespace
} // namespace mvk
