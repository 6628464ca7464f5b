// Hostile shapes of input for every parser that reads outside text: each finishes, without
// a stack that grows with the input's depth, in time that grows about linearly with its
// size, and with the reader's own error where the input is refused.
//
// The time bound is a ratio within one run: the input ten times larger may take at most
// fifteen times as long (the best of three runs each, so a busy machine rarely decides).
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Transport/SSEParser.h"
#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Citations/PassageMatcher.h"
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace mvk {
namespace {

// Best of three, in nanoseconds.
qint64 bestTime(const std::function<void()> &work)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed());
    }
    return std::max<qint64>(best, 1);
}

struct Shape
{
    const char *name;
    // The input of size n, and what reading it does (asserting its outcome).
    std::function<QString(int)> make;
    std::function<void(const QString &)> read;
    int n; // the small size; the large one is ten times it
};

QString repeated(const QString &unit, int times, const QString &tail = {})
{
    return unit.repeated(times) + tail;
}

void renderMarkdown(const QString &text)
{
    QTextDocument document;
    MarkdownRenderer(&document, MarkdownStyle::answer()).render(text);
    EXPECT_FALSE(document.isEmpty());
}

void prepareAndRender(const QString &text)
{
    AgentRuntimeCitation citation;
    citation.number = 1;
    renderMarkdown(AnswerCitations::prepareAnswerMarkdown(text, {citation}));
}

void refusedJSON(const QString &text)
{
    EXPECT_THROW((void)JSONValue::parse(text.toUtf8()), DecodingError);
}

void oneSSELine(const QString &text)
{
    const QByteArray body = text.toLatin1();
    SSELineSplitter splitter;
    qsizetype lines = 0;
    qsizetype longest = 0;
    const auto take = [&](QByteArrayView line) {
        ++lines;
        longest = std::max(longest, line.size());
        EXPECT_TRUE(parseEventLine(line).has_value());
        return true;
    };
    for (qsizetype at = 0; at < body.size(); at += 16 * 1024)
        ASSERT_TRUE(splitter.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(16 * 1024, body.size() - at)), take));
    splitter.finish(take);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(longest, body.size() - 1); // without its line break
}

void oneQuotedField(const QString &text)
{
    const std::optional<QStringList> fields = splitCSVRecord(text);
    ASSERT_TRUE(fields.has_value());
    ASSERT_EQ(fields->size(), 2);
    EXPECT_EQ(fields->at(1), QStringLiteral("x"));
}

void expectLinear(const QList<Shape> &shapes)
{
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        const QString small = shape.make(shape.n);
        const QString large = shape.make(shape.n * 10);
        const qint64 smallTime = bestTime([&] { shape.read(small); });
        const qint64 largeTime = bestTime([&] { shape.read(large); });
        // Below a few milliseconds the small run measures mostly the machine's other work.
        const double ratio = double(largeTime) / double(std::max<qint64>(smallTime, 5000000));
        EXPECT_LE(ratio, 15.0) << smallTime / 1000 << " µs for " << small.size() << " characters, "
                               << largeTime / 1000 << " µs for " << large.size();
    }
}

TEST(PathologicalInputTest, EachShapeFinishesInTimeLinearInItsSize)
{
    expectLinear({
        {"JSON arrays past the nesting limit", [](int n) { return repeated(QStringLiteral("["), n); }, refusedJSON, 10000},
        {"JSON objects past the nesting limit", [](int n) { return repeated(QStringLiteral("{\"a\":"), n); }, refusedJSON, 10000},
        {"one long event-stream line", [](int n) { return QStringLiteral("data: ") + QString(n - 7, u'x') + u'\n'; },
         oneSSELine, 100 * 1024},
        {"one long quoted CSV field", [](int n) {
             return u'"' + repeated(QStringLiteral("a\"\""), (n - 4) / 3) + QString((n - 4) % 3, u'b') + QStringLiteral("\",x");
         }, oneQuotedField, 100 * 1024},
        {"passage against a page of one repeated word", [](int n) { return repeated(QStringLiteral("the "), n / 4); },
         [](const QString &page) { (void)findPassageRanges(QStringLiteral("the the the the the cat"), page); }, 10000},
    });
}

// The answer path end to end, citation markers linked, then rendered: the preparer reads each
// block's brackets and backtick runs once, however many openers stay unclosed.
TEST(PathologicalInputTest, InlineShapesFinishInTimeLinearInTheirSize)
{
    expectLinear({
        {"nested lists", [](int n) {
             QString text;
             for (int i = 0; i < n; ++i)
                 text += QString(i * 2 % 400, u' ') + QStringLiteral("- item [1]\n");
             return text;
         }, prepareAndRender, 1000},
        {"nested block quotes", [](int n) { return repeated(QStringLiteral("> "), n, QStringLiteral("deep [1]")); },
         prepareAndRender, 1000},
        {"nested emphasis", [](int n) { return repeated(QStringLiteral("*_"), n, QStringLiteral("x")) + repeated(QStringLiteral("_*"), n); },
         prepareAndRender, 1000},
        {"nested brackets", [](int n) { return repeated(QStringLiteral("["), n, QStringLiteral("1")) + repeated(QStringLiteral("]"), n); },
         prepareAndRender, 1000},
        {"unclosed brackets", [](int n) { return repeated(QStringLiteral("["), n); }, prepareAndRender, 10000},
        {"unclosed link openers", [](int n) { return repeated(QStringLiteral("[a]("), n); }, prepareAndRender, 10000},
        {"unclosed backticks", [](int n) { return repeated(QStringLiteral("`a"), n); }, prepareAndRender, 10000},
        {"backtick runs of every length", [](int n) {
             QString text;
             for (int i = 1; text.size() < n; ++i)
                 text += QString(i, u'`') + u' ';
             return text;
         }, prepareAndRender, 10000},
    });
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
