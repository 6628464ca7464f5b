/*
 * Checks the strip of source chips under an answer from the inside out: the row arithmetic, the
 * layout that applies it, the merging of citations into chips, and the painting parts of a single
 * chip. The row functions are static and are tested on bare sizes, without widgets. The layout
 * tests then place real child widgets by calling the layout directly, and the chip tests click,
 * hover and measure labels that are never shown on screen.
 */
#include "MarviskMac/Answers/SourceChipLabel.h"
#include "MarviskMac/Answers/SourceChips.h"
#include "MarviskMac/Widgets/FlowLayout.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

namespace mvk {
namespace {

TEST(FlowLayout, RowsWrapOnlyWhenStrictlyWiderAndNarrowAWideItem)
{
    // Builds the items' ideal sizes; an item without a given height is 20 high.
    const auto ideal = [](QList<qreal> widths, QList<qreal> heights = {}) {
        QList<QSizeF> sizes;
        for (int i = 0; i < widths.size(); ++i)
            sizes.append(QSizeF(widths[i], heights.value(i, 20)));
        return sizes;
    };
    // Five of 100 in 330: 3 + 2 rows, 312 wide, two heights plus 6.
    auto rows = FlowLayout::flowRows(ideal({100, 100, 100, 100, 100}), 6, 330);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].items.size(), 3);
    EXPECT_EQ(rows[0].width, 312);
    // The two items left over: 100 + 6 + 100.
    EXPECT_EQ(rows[1].width, 206);
    EXPECT_EQ(FlowLayout::measure(rows, 6, 330.0), QSizeF(312, 46));
    // Exactly 312 fits in one row; no width proposed: one row as wide as its items.
    EXPECT_EQ(FlowLayout::flowRows(ideal({100, 100, 100}), 6, 312).size(), 1);
    rows = FlowLayout::flowRows(ideal({100, 100, 100, 100, 100}), 6);
    // Without a width limit nothing wraps: 5 * 100 + 4 * 6 = 524.
    EXPECT_EQ(FlowLayout::measure(rows, 6, std::nullopt), QSizeF(524, 20));
    // Wider than the row: narrowed, alone; different heights: the row is the tallest.
    rows = FlowLayout::flowRows(ideal({50, 500, 40}, {10, 30, 20}), 6, 200);
    // 500 is cut to the row's 200, and the 40 can't join it because 200 + 6 + 40 is over the
    // limit, so each item has its own row.
    ASSERT_EQ(rows.size(), 3);
    // An item carries its index in the input, and narrowing changes its width but leaves its
    // height at 30.
    EXPECT_EQ(rows[1].items.first(), (FlowLayout::Item{1, QSizeF(200, 30)}));
    rows = FlowLayout::flowRows(ideal({50, 60}, {10, 30}), 6, 200);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].height, 30);
    EXPECT_TRUE(FlowLayout::flowRows({}, 6, 100).isEmpty());
    // No rows means no spacing either, so the size is zero and not a stray gap.
    EXPECT_EQ(FlowLayout::measure({}, 6, 100.0), QSizeF(0, 0));

    // Placement: top-aligned items, the next row below the tallest plus 6.
    QWidget host;
    auto *flow = new FlowLayout(6, 6, &host);
    QList<QWidget *> children;
    for (QSize s : {QSize(100, 10), QSize(100, 30), QSize(100, 20)}) {
        auto *w = new QWidget(&host);
        // Fixed sizes make each child's hint exact, so the positions below follow from the numbers
        // alone.
        w->setFixedSize(s);
        flow->addWidget(w);
        children.append(w);
    }
    // Calling the layout directly places the children at once, with no need to show the host. In
    // 230 the first two take 206; a third would need 312, so it wraps.
    flow->setGeometry(QRect(0, 0, 230, 200));
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, 100, 10));
    EXPECT_EQ(children[1]->geometry(), QRect(106, 0, 100, 30));
    EXPECT_EQ(children[2]->geometry(), QRect(0, 36, 100, 20));
    // The first row's 30, the gap of 6 and the second row's 20.
    EXPECT_EQ(flow->heightForWidth(230), 56);
}

// The hint of a wrapping layout is its rows at the widest item's width: a vertical box
// around it takes the hint's width to ask its other items' heights, and one row of every
// chip is wider than a narrow column ever is.
TEST(FlowLayout, HintsTheRowsAtItsWidestItem)
{
    QWidget host;
    auto *flow = new FlowLayout(6, 6, &host);
    EXPECT_EQ(flow->sizeHint(), QSize(0, 0));
    for (QSize s : {QSize(100, 10), QSize(120, 30), QSize(60, 20), QSize(40, 20)}) {
        auto *w = new QWidget(&host);
        w->setFixedSize(s);
        flow->addWidget(w);
    }
    // At 120 wide the 100 and the 120 each stand alone, while 60 + 6 + 40 = 106 fits, which gives
    // three rows and two gaps, 72 in all.
    EXPECT_EQ(flow->sizeHint(), QSize(120, 10 + 30 + 20 + 2 * 6)); // the last two share a row
    // The two answers must agree, or a box that combines them would reserve the wrong height.
    EXPECT_EQ(flow->heightForWidth(flow->sizeHint().width()), flow->sizeHint().height());
}

// The document id is derived from the file name, so citations made with the same file belong to
// the same document.
AgentRuntimeCitation doc(qint64 number, QString file, std::optional<qint64> page)
{
    AgentRuntimeCitation c;
    c.number = number;
    c.documentId = QStringLiteral("d-") + file;
    c.fileName = file;
    c.page = page;
    return c;
}

TEST(SourceChips, ChipsOpenTheirCitationsAndDescribeThemselves)
{
    const AgentRuntimeCitation a = doc(2, QStringLiteral("Q3 report.pdf"), 4);
    const AgentRuntimeCitation b = doc(5, QStringLiteral("Q3 report.pdf"), 4);
    const AgentRuntimeCitation c = doc(1, QStringLiteral("Other.pdf"), std::nullopt);
    QList<SourceSelection> opened;
    // The citations a and b share document and page but have c between them. They still merge into
    // one chip, at the place of the first, so the order of the chips is a+b, then c.
    SourceChips strip({a, c, b}, [&](const SourceSelection &s) { opened.append(s); });
    const auto chips = strip.findChildren<SourceChipLabel *>();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0]->accessibleName(), QStringLiteral("Q3 report.pdf, page 4, cited as 2, 5"));
    EXPECT_EQ(chips[0]->accessibleDescription(), QStringLiteral("Shows the source in the panel"));
    // Without a page the label leaves that part out.
    EXPECT_EQ(chipAccessibilityLabel(chips[1]->chip()), QStringLiteral("Other.pdf, cited as 1"));
    chips[0]->click();
    ASSERT_EQ(opened.size(), 1);
    // The merged chip opens both citations, in the order they were given.
    EXPECT_EQ(opened[0].citations, (QList<AgentRuntimeCitation>{a, b}));

    // Hover lightens the fill and leaving restores it.
    const MacTheme &theme = MacTheme::instance();
    EXPECT_EQ(chips[0]->fill(), theme.color(ThemeColor::surface));
    // sendEvent delivers at once, so the fill can be read straight afterwards without a real
    // pointer.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(chips[0], &enter);
    EXPECT_EQ(chips[0]->fill(), theme.color(ThemeColor::surfaceLight));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chips[0], &leave);
    EXPECT_EQ(chips[0]->fill(), theme.color(ThemeColor::surface));

    // An empty strip must take no room, and it has to cope with an empty callback.
    SourceChips empty({}, {});
    EXPECT_TRUE(empty.findChildren<SourceChipLabel *>().isEmpty());
    EXPECT_EQ(empty.layout()->sizeHint(), QSize(0, 0));
}

TEST(SourceChips, ALongChipStopsAt300AndKeepsItsPageWhole)
{
    SourceChip chip;
    chip.title = QStringLiteral("A very long annual report title that goes on and on and on.pdf");
    // Many markers and a three-digit page leave the title too little room, so the title has to
    // give way.
    chip.markers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("14"),
                    QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17")};
    chip.page = 128;
    SourceChipLabel label(chip);
    EXPECT_EQ(label.sizeHint().width(), SourceChipLabel::kMaxWidth);
    // No layout holds the label, so it gets its hinted size by hand before its parts are read.
    label.resize(label.sizeHint());
    const auto parts = label.parts();
    EXPECT_EQ(parts.page, QStringLiteral("p.128"));
    EXPECT_NE(parts.title, chip.title);
    // U+2026 is the ellipsis that marks the shortened title.
    EXPECT_TRUE(parts.title.contains(QChar(0x2026)));
    EXPECT_LE(parts.pageRect.right(), SourceChipLabel::kMaxWidth);

    // The opposite case: a short web source without markers or page keeps its title whole and has
    // a globe.
    SourceChip plain;
    plain.title = QStringLiteral("Notes");
    plain.isWeb = true;
    SourceChipLabel web(plain);
    web.resize(web.sizeHint());
    EXPECT_TRUE(web.parts().markers.isEmpty());
    EXPECT_TRUE(web.parts().globeRect.isValid());
    EXPECT_EQ(web.parts().title, QStringLiteral("Notes"));
}

} // namespace
} // namespace mvk
