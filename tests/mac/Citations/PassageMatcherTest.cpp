/*
 * Pins down how a cited snippet is found again in a page's text. The snippet is first cleaned:
 * trimmed, stripped of a closing ellipsis, cut to 700 units and flagged if shortened. Text is
 * folded unit by unit so that case, dash and quote variants compare equal, and split into words
 * that remember their source offsets. Matching runs of words then become ranges in the original
 * page, counted in UTF-16 units. The tests take these steps in that order and finish with
 * whole-page matches.
 */
#include "MarviskMac/Citations/PassageMatcher.h"

#include <gtest/gtest.h>

using namespace mvk;

namespace {

// The page texts the ranges cover, in the matcher's order.
QStringList matched(const std::optional<QString> &snippet, const QString &page)
{
    // Cutting the ranges out of the unfolded page makes a wrong offset show up as wrong text, and
    // keeps the page's own case, dashes and line breaks in the expectations.
    QStringList out;
    for (const PassageRange &range : findPassageRanges(snippet, page))
        out.append(page.mid(range.location, range.length));
    return out;
}

} // namespace

TEST(PassageSnippetTest, CleaningTrimsEllipsesCutsAndRefusesShortText)
{
    struct Case
    {
        std::optional<QString> input;
        // No value means the snippet is refused. Otherwise it holds the cleaned text and whether
        // something was cut from its end.
        std::optional<CleanedPassageSnippet> expected;
    };
    const QString long800 = QString(800, u'a');
    const QString exact700 = QString(700, u'b');
    // At least four non-whitespace units are needed: "a b c" is five units long but counts three,
    // while "abcd" just passes. Spaced dots are not taken for an ellipsis and stay in the text.
    // The flag is set at 800 units but not at exactly 700. In the last case the emoji takes units
    // 699 and 700, so the cut keeps its first half, and the replacement character holds the length
    // at 700.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("  \n\t "), std::nullopt},
        {QStringLiteral(" abc "), std::nullopt},
        {QStringLiteral("a b c"), std::nullopt},
        {QStringLiteral("abcd"), CleanedPassageSnippet{QStringLiteral("abcd"), false}},
        {QStringLiteral("revenue grew..."), CleanedPassageSnippet{QStringLiteral("revenue grew"), true}},
        {QStringLiteral("revenue grew \u2026"), CleanedPassageSnippet{QStringLiteral("revenue grew"), true}},
        {QStringLiteral("revenue grew \u2026  \u2026 "), CleanedPassageSnippet{QStringLiteral("revenue grew"), true}},
        {QStringLiteral("revenue grew . . ."), CleanedPassageSnippet{QStringLiteral("revenue grew . . ."), false}},
        {long800, CleanedPassageSnippet{long800.left(700), true}},
        {exact700, CleanedPassageSnippet{exact700, false}},
        // A pair cut in half at unit 700 is repaired to U+FFFD.
        {QString(699, u'c') + QStringLiteral("\U0001F600tail"),
         CleanedPassageSnippet{QString(699, u'c') + QChar(QChar::ReplacementCharacter), true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cleanedPassageSnippet(c.input), c.expected) << (c.input ? c.input->left(40).toStdString() : "none");
}

TEST(PassageSnippetTest, CountingUsesPassageWhitespaceNotTheTrimSet)
{
    // U+200B is passage whitespace (not counted) but survives the trim; U+0085 counts.
    EXPECT_FALSE(cleanedPassageSnippet(QStringLiteral("ab\u200Bc")).has_value());
    // Here a, b, U+0085 and c make four counted units, which reaches the minimum; with U+200B in
    // that place only three count.
    EXPECT_TRUE(cleanedPassageSnippet(QStringLiteral("ab\u0085c")).has_value());
}

// One unit in must give one unit out, or positions in folded text would no longer line up with the
// source. U+0130 stays as it is, since its full lowercase form takes two units, and surrogate
// halves pass through unchanged.
TEST(PassageFoldingTest, UnitsFoldOneToOne)
{
    struct Case
    {
        char16_t in;
        char16_t out;
    };
    const Case cases[] = {
        {u'Q', u'q'},       {u'q', u'q'},       {0x2010, u'-'},     {0x2014, u'-'},  {0x2015, u'-'},
        {0x2212, u'-'},     {0x2018, u'\''},    {0x2019, u'\''},    {0x201A, u'\''}, {0x2032, u'\''},
        {0x201C, u'"'},     {0x201D, u'"'},     {0x201E, u'"'},     {0x2033, u'"'},  {0x00C9, 0x00E9},
        {0x0130, 0x0130},   {0x03A3, 0x03C3},   {0xD83D, 0xD83D},   {0xDE00, 0xDE00}, {u'[', u'['},
        {0x0410, 0x0430},
    };
    for (const Case &c : cases)
        EXPECT_EQ(foldedPassageUnit(c.in), c.out) << std::hex << int(c.in);
}

TEST(PassageFoldingTest, WordsKeepTheirSourceOffsets)
{
    const FoldedPassage folded = foldedPassageText(u"  Ab\u00A0\u2014c\n\nD");
    // The no-break space separates words like other whitespace, and the dash stays attached to c
    // as a folded hyphen.
    EXPECT_EQ(folded.units, (QList<char16_t>{u'a', u'b', u'-', u'c', u'd'}));
    ASSERT_EQ(folded.words.size(), 3);
    // The first two numbers are a half-open range in the folded units, the last two the first and
    // last source offsets, both inclusive. So "Ab" is units 0 to 2 and source 2 to 3, and "D" at
    // source 9 gives 4, 5, 9, 9.
    EXPECT_EQ(folded.words[0], (PassageWord{0, 2, 2, 3}));
    EXPECT_EQ(folded.words[1], (PassageWord{2, 4, 5, 6}));
    EXPECT_EQ(folded.words[2], (PassageWord{4, 5, 9, 9}));
    // The key packs the first unit into the high 16 bits and the second into the low 16, so "ab"
    // gives 0x00610062. A one-letter word leaves the low half zero.
    EXPECT_EQ(passageWordKey(folded, folded.words[0]), (quint32(u'a') << 16) | u'b');
    EXPECT_EQ(passageWordKey(folded, folded.words[2]), quint32(u'd') << 16);
    EXPECT_TRUE(foldedPassageText(u" \t ").words.isEmpty());
}

TEST(PassageMatcherTest, EdgeCases)
{
    struct Case
    {
        const char *name;
        std::optional<QString> snippet;
        QString page;
        QStringList expected;
    };
    // A partial run needs 12 units with its gaps: "one two six" has 3+1+3+1+3 = 11 and fails,
    // "four two six" has 12 and passes. It must also cover enough of the snippet: three of ten
    // words are too few. In the last case "north," differs from "north", so the run breaks there
    // and leaves two ranges covering nine of the ten words.
    const Case cases[] = {
        {"whitespace differs", QStringLiteral("gross margin improved"),
         QStringLiteral("The gross  margin\nimproved again."), {QStringLiteral("gross  margin\nimproved")}},
        {"dashes, quotes and case fold", QStringLiteral("the \"core\" non-recurring items - net"),
         QStringLiteral("THE \u201Ccore\u201D non\u2013recurring items \u2014 net"),
         {QStringLiteral("THE \u201Ccore\u201D non\u2013recurring items \u2014 net")}},
        {"opening and closing marks stay outside", QStringLiteral("revenue increased by twelve percent"),
         QStringLiteral("(revenue increased by twelve percent."),
         {QStringLiteral("revenue increased by twelve percent")}},
        {"shortened last word", QStringLiteral("revenue incr\u2026"), QStringLiteral("Net revenue increased."),
         {QStringLiteral("revenue incr")}},
        {"cut word without the shortened flag", QStringLiteral("revenue incr"),
         QStringLiteral("Net revenue increased."), {}},
        {"no de-hyphenation", QStringLiteral("the reconciliation of EBITDA"),
         QStringLiteral("the reconcili-\nation of EBITDA"), {}},
        {"two words not found whole", QStringLiteral("adjusted EBITDA"),
         QStringLiteral("adjusted figures and EBITDA"), {}},
        {"two words found whole", QStringLiteral("adjusted EBITDA"), QStringLiteral("the adjusted EBITDA rose"),
         {QStringLiteral("adjusted EBITDA")}},
        // Three 3-letter words are 11 units with gaps: too short unless whole.
        {"three short words rejected", QStringLiteral("one two six and more words here"),
         QStringLiteral("x one two six y"), {}},
        // The same run covering more than half of a shorter snippet: the length rule alone refuses it.
        {"three short words rejected on their own", QStringLiteral("one two six abcd"),
         QStringLiteral("x one two six y"), {}},
        {"four, three, three letters accepted", QStringLiteral("four two six and more"),
         QStringLiteral("x four two six y and more"), {QStringLiteral("four two six")}},
        {"half coverage needed", QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa"),
         QStringLiteral("alpha beta gamma ..."), {}},
        {"punctuation splits the run", QStringLiteral("sales grew strongly in the north and the south regions"),
         QStringLiteral("sales grew strongly in the north, and the south regions"),
         {QStringLiteral("sales grew strongly in the"), QStringLiteral("and the south regions")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matched(c.snippet, c.page), c.expected) << c.name;
}

TEST(PassageMatcherTest, RangesAreUTF16OffsetsOutsideTheBMPToo)
{
    const QString page = QStringLiteral("\U0001F600 intro \U0001D400 margin fell sharply");
    const QList<PassageRange> ranges = findPassageRanges(QStringLiteral("\U0001D400 margin fell"), page);
    ASSERT_EQ(ranges.size(), 1);
    // The first emoji takes units 0 and 1, so the match starts at 9 and has 2+1+6+1+4 = 14 units.
    // Counting code points would give 8 and 13.
    EXPECT_EQ(ranges[0], (PassageRange{9, 14}));
    EXPECT_EQ(page.mid(9, 14), QStringLiteral("\U0001D400 margin fell"));
}

TEST(PassageMatcherTest, RepeatedSentenceLandsOnBothOccurrences)
{
    const QString sentence = QStringLiteral("The consulting add-back is not supported.");
    const QString page = QStringLiteral("Summary. ") + sentence + QStringLiteral(" Details follow. ") + sentence;
    // The page has other text between the sentences, so the doubled snippet cannot match whole.
    // Each half has to find its own occurrence, at 9 and 67, and the second must not land on the
    // first again.
    const QList<PassageRange> ranges = findPassageRanges(sentence + u' ' + sentence, page);
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges[0].location, page.indexOf(sentence));
    EXPECT_EQ(ranges[1].location, page.lastIndexOf(sentence));
    EXPECT_EQ(ranges[1].length, sentence.size());
}

TEST(PassageMatcherTest, SnippetLongerThanTheCutOnlyMatchesItsFirst700Units)
{
    QString page;
    // word0 to word9 take 6 units each with their space and word10 to word99 take 7, which makes
    // 690. word100 ends at 698, so the cut at 700 keeps "wo" of word101.
    for (int i = 0; i < 200; ++i)
        page += QStringLiteral("word%1 ").arg(i);
    const QList<PassageRange> ranges = findPassageRanges(page, page);
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].location, 0);
    // The cut falls inside a word; the shortened flag lets that prefix count.
    EXPECT_EQ(ranges[0].length, 700);
}
