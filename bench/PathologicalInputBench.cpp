// Hostile shapes of input for every parser that reads outside text, each at three sizes
// ten times apart: the time should grow about linearly with the size. For each shape and
// size the median of seven rounds; on the larger two sizes, `ratio` = that median over the
// median at a tenth of the size, printed beside its `limit` (12: ten times the input in at
// most twelve times the time). A round at the smallest size takes a millisecond or more,
// well above the clock's noise (a reader whose input is capped reads it several times). What each reader makes of the shapes is checked in
// tests/mac/Hardening/PathologicalInputTest.
#include "bench/BenchSupport.h"
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Transport/SSEParser.h"
#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Citations/PassageMatcher.h"
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"

#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mvk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLimit = 12;

struct Shape
{
    const char *name;
    int base; // the smallest size, in the shape's own units
    std::function<QString(int)> make;
    // Reads the input; false when the outcome is not the expected one.
    std::function<bool(const QString &)> read;
    // Reads per round at the smallest size (a tenth as many at ten times it, at least one):
    // for a reader whose longest input is too short to time once.
    int passes = 1;
};

QString repeated(const QString &unit, int times, const QString &tail = {})
{
    return unit.repeated(times) + tail;
}

const QList<AgentRuntimeCitation> &citations()
{
    static const QList<AgentRuntimeCitation> list = [] {
        AgentRuntimeCitation citation;
        citation.number = 1;
        return QList<AgentRuntimeCitation>{citation};
    }();
    return list;
}

bool prepareAndRender(const QString &text)
{
    QTextDocument document;
    MarkdownRenderer(&document, MarkdownStyle::answer()).render(AnswerCitations::prepareAnswerMarkdown(text, citations()));
    return !document.isEmpty();
}

bool prepareOnly(const QString &text)
{
    return AnswerCitations::prepareAnswerMarkdown(text, citations()).size() >= text.size();
}

bool refusedJSON(const QString &text)
{
    try {
        (void)JSONValue::parse(text.toUtf8());
    } catch (const DecodingError &) {
        return true;
    }
    return false;
}

bool oneSSELine(const QString &text)
{
    const QByteArray body = text.toLatin1();
    SSELineSplitter splitter;
    qsizetype lines = 0;
    const auto take = [&](QByteArrayView line) {
        lines += parseEventLine(line).has_value() ? 1 : 100;
        return true;
    };
    for (qsizetype at = 0; at < body.size(); at += 16 * 1024)
        if (!splitter.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(16 * 1024, body.size() - at)), take))
            return false;
    splitter.finish(take);
    return lines == 1;
}

bool oneQuotedField(const QString &text)
{
    const std::optional<QStringList> fields = splitCSVRecord(text);
    return fields && fields->size() == 2 && fields->at(1) == QStringLiteral("x");
}

const std::vector<Shape> &shapes()
{
    static const std::vector<Shape> list = {
        {"JSON arrays past the nesting limit", 100000, [](int n) { return repeated(QStringLiteral("["), n); }, refusedJSON},
        {"JSON objects past the nesting limit", 20000, [](int n) { return repeated(QStringLiteral("{\"a\":"), n); },
         refusedJSON},
        {"one long event-stream line", 10000,
         [](int n) { return QStringLiteral("data: ") + QString(n - 7, u'x') + u'\n'; }, oneSSELine, 1000},
        {"one long quoted CSV field", 100000,
         [](int n) {
             return u'"' + repeated(QStringLiteral("a\"\""), (n - 4) / 3) + QString((n - 4) % 3, u'b') + QStringLiteral("\",x");
         },
         oneQuotedField},
        {"passage against a page of one repeated word", 40000,
         [](int n) { return repeated(QStringLiteral("the "), n / 4); },
         [](const QString &page) { return !findPassageRanges(QStringLiteral("the the the the the cat"), page).isEmpty(); }},
        {"nested lists", 100,
         [](int n) {
             QString text;
             for (int i = 0; i < n; ++i)
                 text += QString(i * 2 % 400, u' ') + QStringLiteral("- item [1]\n");
             return text;
         },
         prepareAndRender},
        {"nested block quotes", 1000, [](int n) { return repeated(QStringLiteral("> "), n, QStringLiteral("deep [1]")); },
         prepareAndRender},
        {"nested emphasis", 1000,
         [](int n) { return repeated(QStringLiteral("*_"), n, QStringLiteral("x")) + repeated(QStringLiteral("_*"), n); },
         prepareAndRender},
        {"nested brackets", 4000,
         [](int n) { return repeated(QStringLiteral("["), n, QStringLiteral("1")) + repeated(QStringLiteral("]"), n); },
         prepareAndRender},
        {"unclosed brackets", 4000, [](int n) { return repeated(QStringLiteral("["), n); }, prepareAndRender},
        {"unclosed link openers", 2000, [](int n) { return repeated(QStringLiteral("[a]("), n); }, prepareAndRender},
        {"unclosed link openers, prepared only", 10000, [](int n) { return repeated(QStringLiteral("[a]("), n); },
         prepareOnly},
        {"unclosed backticks", 4000, [](int n) { return repeated(QStringLiteral("`a"), n); }, prepareAndRender},
        {"backtick runs of every length", 40000,
         [](int n) {
             QString text;
             for (int i = 1; text.size() < n; ++i)
                 text += QString(i, u'`') + u' ';
             return text;
         },
         prepareAndRender},
    };
    return list;
}

// Medians in seconds by shape and size factor.
std::map<std::pair<std::string, int64_t>, double> g_medians;

void readShape(benchmark::State &state, const Shape &shape)
{
    const int64_t factor = state.range(0);
    const QString input = shape.make(int(shape.base * factor));
    const int passes = std::max<int>(1, int(shape.passes / factor));
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = Clock::now();
        bool expected = true;
        for (int pass = 0; pass < passes; ++pass)
            expected = shape.read(input) && expected;
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count() / passes);
        if (!expected)
            state.SkipWithError("the reader's outcome is not the expected one");
    }
    const double median = bench::median(seconds);
    g_medians[{shape.name, factor}] = median;
    state.counters["chars"] = double(input.size());
    state.counters["ns_per_char"] = median * 1e9 / double(input.size());
    state.counters["median_ms"] = median * 1e3;
    if (const auto smaller = g_medians.find({shape.name, factor / 10}); factor > 1 && smaller != g_medians.end()) {
        state.counters["ratio"] = median / smaller->second;
        state.counters["limit"] = kLimit;
    }
}

} // namespace
} // namespace mvk

int main(int argc, char **argv)
{
    for (const mvk::Shape &shape : mvk::shapes())
        benchmark::RegisterBenchmark(shape.name, mvk::readShape, shape)
            ->Arg(1)
            ->Arg(10)
            ->Arg(100)
            ->Iterations(7)
            ->Unit(benchmark::kMillisecond);
    return mvk::bench::runWidgetBenchmarks(argc, argv);
}
