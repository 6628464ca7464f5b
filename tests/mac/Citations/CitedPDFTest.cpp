/*
 * Feeds small PDFs built in memory to markPassage and reads the page number, highlights and
 * selection from its optional result, which is empty when the bytes do not open as a PDF. Two
 * further tests cover what marking rests on: that the matcher's offsets fit the PDF library's
 * character indices, and that glyph rectangles merge into one rectangle per line. No model, server
 * or view takes part here.
 */
#include "CitedPDFFixtures.h"

#include "MarviskMac/Citations/CitedPDF.h"
#include "MarviskMac/Citations/PassageMatcher.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <gtest/gtest.h>

using namespace mvk;

namespace {

const QString kPassage = QStringLiteral("Consulting add-back of $2.4M not supported by invoices");

CitationTarget targetAt(std::optional<qint64> page)
{
    CitationTarget target;
    target.page = page;
    return target;
}

QList<QStringList> fivePages()
{
    QList<QStringList> pages;
    for (int i = 1; i <= 5; ++i)
        pages.append({QStringLiteral("Page %1 of the report").arg(i), QStringLiteral("Nothing cited here.")});
    // The passage stands here twice: broken over the fifth and sixth lines, and whole in the
    // summary line. An excerpt that holds it once must mark the first place only, so the tests can
    // expect exactly two rectangles.
    pages[4] = {QStringLiteral("EBITDA bridge"), QString(), QString(), QString(),
                QStringLiteral("Consulting add-back of $2.4M not"), QStringLiteral("supported by invoices."),
                QString(), QStringLiteral("Summary: Consulting add-back of $2.4M not supported by invoices")};
    return pages;
}

} // namespace

// The matcher's offsets are UTF-16 units; the PDF library must index the same units.
TEST(CitedPDFTest, LibraryCharacterIndicesAreUTF16UnitsOutsideTheBMP)
{
    const auto document = openPDFDocument(test::nonBMPTestPDF());
    ASSERT_TRUE(document);
    const QString text = document->getAllText(0).text();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Al \U0001D400\U0001D400 beta"))) << text.toStdString();
    const QList<PassageRange> ranges = findPassageRanges(QStringLiteral("\U0001D400 line here"), text);
    ASSERT_EQ(ranges.size(), 1);
    const QPdfSelection selection =
        document->getSelectionAtIndex(0, int(ranges[0].location), int(ranges[0].length));
    EXPECT_EQ(selection.text(), QStringLiteral("\U0001D400 line here"));
    // "beta" starts at unit 8: three for "Al ", four for the two surrogate pairs and one for the
    // space. Counted in code points it would start at 6, and the selection would be a different
    // piece of text.
    EXPECT_EQ(document->getSelectionAtIndex(0, int(text.indexOf(u"beta")), 4).text(), QStringLiteral("beta"));
}

TEST(CitedPDFTest, PageIsClampedAndThePassageMarkedLineByLine)
{
    const QByteArray bytes = test::writeTestPDF(fivePages());
    const auto pdf = markPassage(bytes, targetAt(12), QStringLiteral("QoE.pdf"), kPassage);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageNumber, 5);
    // Page 12 of five becomes page 5 and still counts as known; clamping is not the same as an
    // unknown page.
    EXPECT_TRUE(pdf->pageKnown);
    EXPECT_TRUE(pdf->hasExcerpt);
    EXPECT_EQ(pdf->data, bytes);
    // The passage broken over two lines: one highlight per line.
    ASSERT_EQ(pdf->highlights.size(), 2);
    ASSERT_TRUE(pdf->selection);
    // The broken passage starts on the fifth line, four line heights below the first baseline.
    // Text rises above its baseline, so 12 is taken off to come near the top of the glyphs, and
    // the tolerance absorbs the rest.
    const double firstLineTop = test::kFixtureFirstBaseline + 4 * test::kFixtureLineHeight - 12;
    EXPECT_NEAR(pdf->selection->top(), firstLineTop, 4.0);
    EXPECT_GT(pdf->selection->height(), test::kFixtureLineHeight); // spans both lines
    // Both calls end on page 5 of the same bytes, yet the ids differ: an id stands for one result,
    // not for its content.
    EXPECT_NE(markPassage(bytes, targetAt(5), QStringLiteral("QoE.pdf"), kPassage)->id, pdf->id);
}

TEST(CitedPDFTest, PassageFoundTwiceMarksBothAndSelectsTheTopmost)
{
    // The page's text reads the lower place first.
    const QString sentence = QStringLiteral("The consulting add-back is not supported by invoices.");
    const QByteArray bytes =
        test::writePlacedTestPDF({{{400, sentence}, {260, QStringLiteral("Details follow.")}, {120, sentence}}});
    // The excerpt repeats the sentence, so each half has its own place on the page to match.
    const auto pdf = markPassage(bytes, targetAt(1), QStringLiteral("QoE.pdf"), sentence + u' ' + sentence);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->highlights.size(), 2);
    EXPECT_GT(pdf->highlights[0].top(), 380);
    ASSERT_TRUE(pdf->selection);
    // Highlights keep the order of the page's text, here 400 and then 120, while the selection is
    // the one with the smallest top. Taking the first highlight would scroll to the lower place.
    EXPECT_EQ(*pdf->selection, pdf->highlights[1]);
    EXPECT_LT(pdf->selection->top(), 120);
}

TEST(CitedPDFTest, UnknownPageOpensAtPageOneAndMarksNothing)
{
    const QByteArray bytes = test::writeTestPDF(fivePages());
    for (CitationTarget target : {targetAt(0), targetAt(std::nullopt), targetAt(3)}) {
        // Page 3 exists in the document, so the flag alone has to make it unknown. The other two
        // targets are unknown by their value: zero and no page at all.
        if (target.page == 3)
            target.pageUnknown = true;
        target.pageLineageUnavailable = true;
        const auto pdf = markPassage(bytes, target, QStringLiteral("QoE.pdf"), kPassage);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->pageNumber, 1);
        EXPECT_FALSE(pdf->pageKnown);
        EXPECT_TRUE(pdf->lineageUnavailable);
        EXPECT_TRUE(pdf->highlights.isEmpty());
        EXPECT_FALSE(pdf->selection);
    }
}

TEST(CitedPDFTest, MissingPassageAndBytesThatAreNoPDF)
{
    const QByteArray bytes = test::writeTestPDF(fivePages());
    const auto missing = markPassage(bytes, targetAt(2), QStringLiteral("QoE.pdf"), kPassage);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->hasExcerpt);
    EXPECT_FALSE(missing->selection);
    // Two letters between spaces are too little to search for and count as no excerpt. In the case
    // before, an excerpt was there but page 2 does not hold it, so hasExcerpt stayed true.
    const auto noExcerpt = markPassage(bytes, targetAt(5), QStringLiteral("QoE.pdf"), QStringLiteral(" ab "));
    EXPECT_FALSE(noExcerpt->hasExcerpt);
    EXPECT_TRUE(noExcerpt->highlights.isEmpty());
    EXPECT_FALSE(markPassage("not a pdf", targetAt(1), QStringLiteral("x.pdf"), kPassage));
    EXPECT_FALSE(markPassage(QByteArray(), targetAt(1), QStringLiteral("x.pdf"), kPassage));
}

TEST(CitedPDFTest, GlyphRectanglesJoinIntoOneRectanglePerLine)
{
    // The first four pieces differ in top and height but belong to one line. The empty one adds
    // nothing, and the others reach from x 10 to 28 and y 100 to 109, which gives 18 by 9. The
    // last two reach from x 10 to 22, which gives 12 by 9.
    const QList<QPolygonF> pieces = {
        QPolygonF(QRectF(10, 100, 5, 9)), QPolygonF(QRectF(16, 102, 5, 7)), QPolygonF(QRectF(22, 100, 0, 0)),
        QPolygonF(QRectF(23, 101, 5, 8)), QPolygonF(QRectF(10, 116, 6, 9)), QPolygonF(QRectF(17, 117, 5, 7)),
    };
    const QList<QRectF> lines = selectionLineRects(pieces);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QRectF(10, 100, 18, 9));
    EXPECT_EQ(lines[1], QRectF(10, 116, 12, 9));
}
