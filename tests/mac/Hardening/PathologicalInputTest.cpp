// Hostile shapes of input for every parser that reads outside text: each finishes, without
// a stack that grows with the input's depth, with the reader's own error where the input is
// refused and the text kept where it is read. How the time grows with the size is measured
// in bench/PathologicalInputBench; a hang here ends at the test's time-out.
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Transport/SSEParser.h"
#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Citations/PassageMatcher.h"
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace mvk {
namespace {

QString repeated(const QString &unit, int times, const QString &tail = {})
{
    return unit.repeated(times) + tail;
}

// The answer path end to end: citation markers linked, then rendered; the document's text.
QString preparedAndRendered(const QString &text)
{
    AgentRuntimeCitation citation;
    citation.number = 1;
    QTextDocument document;
    MarkdownRenderer(&document, MarkdownStyle::answer()).render(AnswerCitations::prepareAnswerMarkdown(text, {citation}));
    return document.toPlainText();
}

TEST(PathologicalInputTest, JSONPastTheNestingLimitIsRefusedWithTheReadersError)
{
    for (const QString &text : {repeated(QStringLiteral("["), 100000), repeated(QStringLiteral("{\"a\":"), 100000)}) {
        SCOPED_TRACE(text.left(8).toStdString());
        EXPECT_THROW((void)JSONValue::parse(text.toUtf8()), DecodingError);
    }
}

// One long line fed in pieces is one event line, whole.
TEST(PathologicalInputTest, OneLongEventStreamLineIsOneLine)
{
    const QByteArray body = "data: " + QByteArray(1024 * 1024 - 7, 'x') + '\n';
    SSELineSplitter splitter;
    QList<qsizetype> lengths;
    const auto take = [&](QByteArrayView line) {
        lengths.append(line.size());
        EXPECT_TRUE(parseEventLine(line).has_value());
        return true;
    };
    for (qsizetype at = 0; at < body.size(); at += 16 * 1024)
        ASSERT_TRUE(splitter.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(16 * 1024, body.size() - at)), take));
    splitter.finish(take);
    EXPECT_EQ(lengths, QList<qsizetype>{body.size() - 1}); // without its line break
}

// A megabyte of doubled quotes inside one quoted field is one field, unescaped.
TEST(PathologicalInputTest, OneLongQuotedCSVFieldIsOneField)
{
    const int pairs = 1024 * 1024 / 3;
    const std::optional<QStringList> fields =
        splitCSVRecord(u'"' + repeated(QStringLiteral("a\"\""), pairs) + QStringLiteral("\",x"));
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(*fields, (QStringList{repeated(QStringLiteral("a\""), pairs), QStringLiteral("x")}));
}

// A passage of one word repeated, on a page of nothing but that word: found at the page's
// start (the word after them is missing, but five of six words are enough).
TEST(PathologicalInputTest, PassageOnAPageOfOneRepeatedWordIsFoundAtItsStart)
{
    const QString page = repeated(QStringLiteral("the "), 25000);
    for (const QString &passage : {QStringLiteral("the the the the the"), QStringLiteral("the the the the the cat")})
        EXPECT_EQ(findPassageRanges(passage, page), (QList<PassageRange>{{0, 19}}));
}

// The preparer reads each block's brackets and backtick runs once, however many openers stay
// unclosed; the renderer keeps every character that is not markup.
TEST(PathologicalInputTest, InlineShapesRenderWithTheirText)
{
    const auto lists = [] {
        QString text;
        for (int i = 0; i < 10000; ++i)
            text += QString(i * 2 % 400, u' ') + QStringLiteral("- item [1]\n");
        return text;
    };
    const auto backtickRuns = [] {
        QString text;
        for (int i = 1; text.size() < 100000; ++i)
            text += QString(i, u'`') + u' ';
        return text;
    };
    struct Shape
    {
        const char *name;
        QString input;
        QString text; // the rendered document's text
        QString marks = {}; // left out of the rendered text before it is compared (which of them stay is the parser's)
    };
    const Shape shapes[] = {
        {"nested lists", lists(), repeated(QStringLiteral("item [1]\n"), 10000).chopped(1)},
        {"nested block quotes", repeated(QStringLiteral("> "), 10000, QStringLiteral("deep [1]")), QStringLiteral("deep [1]")},
        {"nested emphasis", repeated(QStringLiteral("*_"), 10000, QStringLiteral("x")) + repeated(QStringLiteral("_*"), 10000),
         QStringLiteral("x"), QStringLiteral("*_")},
        {"nested brackets", repeated(QStringLiteral("["), 10000, QStringLiteral("1")) + repeated(QStringLiteral("]"), 10000),
         repeated(QStringLiteral("["), 10000, QStringLiteral("1")) + repeated(QStringLiteral("]"), 10000)},
        {"unclosed brackets", repeated(QStringLiteral("["), 100000), repeated(QStringLiteral("["), 100000)},
        {"unclosed link openers", repeated(QStringLiteral("[a]("), 100000), repeated(QStringLiteral("[a]("), 100000)},
        {"unclosed backticks", repeated(QStringLiteral("`a"), 100000), repeated(QStringLiteral("a"), 100000)},
        {"backtick runs of every length", backtickRuns(), backtickRuns().trimmed()},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        QString text = preparedAndRendered(shape.input);
        for (QChar mark : shape.marks)
            text.remove(mark);
        EXPECT_EQ(text.size(), shape.text.size());
        EXPECT_TRUE(text == shape.text) << text.left(80).toStdString();
    }
}

// The sizes the readers promise to take whole, and the first they refuse.
TEST(PathologicalInputTest, LimitsHoldAtTheirEdges)
{
    // A line of exactly the longest length passes; one byte more stops the stream.
    const QByteArray longest = "data:" + QByteArray(SSELineSplitter::kMaxLineLength - 5, 'x');
    for (const qsizetype extra : {0, 1}) {
        SSELineSplitter splitter;
        qsizetype taken = 0;
        const bool fed = splitter.feed(longest + QByteArray(extra, 'x') + '\n', [&](QByteArrayView line) {
            taken = line.size();
            return true;
        });
        EXPECT_EQ(fed, extra == 0);
        EXPECT_EQ(splitter.overflowed(), extra == 1);
        EXPECT_EQ(taken, extra == 0 ? longest.size() : 0);
    }
    // JSON nested to the limit reads; one deeper is refused with the reader's error.
    const int limit = JSONReader::maxDepth;
    EXPECT_NO_THROW((void)JSONValue::parse(QByteArray(limit, '[') + QByteArray(limit, ']')));
    EXPECT_THROW((void)JSONValue::parse(QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']')), DecodingError);
}

// Ten thousand levels of every nesting Markdown has: no stack overflow (the renderer and the
// excerpt reader walk without recursion; this holds under AddressSanitizer's larger frames
// too), text kept.
TEST(PathologicalInputTest, TenThousandLevelsRenderWithoutOverflow)
{
    const int depth = 10000;
    for (const QString &text : {repeated(QStringLiteral("> "), depth, QStringLiteral("end")),
                                repeated(QStringLiteral("- "), depth, QStringLiteral("end")),
                                repeated(QStringLiteral("*"), depth, QStringLiteral("end")) + repeated(QStringLiteral("*"), depth),
                                repeated(QStringLiteral("["), depth, QStringLiteral("end")) + repeated(QStringLiteral("]"), depth)}) {
        SCOPED_TRACE(text.left(8).toStdString());
        QTextDocument document;
        AgentRuntimeCitation citation;
        citation.number = 1;
        MarkdownRenderer(&document, MarkdownStyle::answer()).render(AnswerCitations::prepareAnswerMarkdown(text, {citation}));
        EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("end")));
        // A cited passage is read as inline Markdown too.
        EXPECT_TRUE(AnswerCitations::plainExcerptText(text).contains(QStringLiteral("end")));
    }
}

} // namespace
} // namespace mvk
