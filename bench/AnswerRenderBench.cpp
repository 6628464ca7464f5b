// Rendering a 50 KB answer (a repeated section of headings, paragraphs with citation
// markers, a table and a list) into a document, against Qt's own QTextDocument::setMarkdown
// of the same prepared text in the same run; neither lays the document out. And streaming
// that answer in 2,000 deltas, re-rendering after each, against streaming its first half
// in 1,000 deltas (both as the answer view does it: the preparer and the renderer kept
// across deltas): about 2× when only the open tail is redone, 4× when everything is.
// The counter `ratio` is the first time over the second.
#include "bench/BenchSupport.h"
#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Answers/AnswerMarkdownPreparer.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"

#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <chrono>

namespace mvk {
namespace {

using Clock = std::chrono::steady_clock;

const QList<AgentRuntimeCitation> &citations()
{
    static const QList<AgentRuntimeCitation> list = [] {
        QList<AgentRuntimeCitation> out;
        for (int n = 1; n <= 4; ++n) {
            AgentRuntimeCitation c;
            c.number = n;
            c.documentId = QStringLiteral("doc-%1").arg(n);
            c.fileName = QStringLiteral("Report %1.pdf").arg(n);
            out.append(c);
        }
        return out;
    }();
    return list;
}

QString answer()
{
    const QString section = QStringLiteral(
        "## Revenue quality\n"
        "Recurring revenue grew **18%** year on year [1], while churn fell to 4.2% [2, 3]. The *customer "
        "concentration* remains high: the top ten accounts are 41% of revenue [4].\n"
        "\n"
        "| Metric | FY22 | FY23 | FY24 |\n"
        "|:--|--:|--:|--:|\n"
        "| Revenue | 120.4 | 138.9 | 163.2 |\n"
        "| EBITDA | 22.1 | 27.5 | 33.0 |\n"
        "| Margin | 18.4% | 19.8% | 20.2% |\n"
        "\n"
        "### Open questions\n"
        "- Whether the pricing change of 2023 holds [2]\n"
        "- How much of the growth is *acquired* [3]\n"
        "- The `deferred revenue` reconciliation\n"
        "\n"
        "The data room does not yet hold the audited accounts for FY24; the management accounts [1] are "
        "the only source for the last quarter.\n"
        "\n");
    QString text;
    while (text.size() < 50 * 1024)
        text += section;
    return text;
}

void BM_RenderAgainstSetMarkdown(benchmark::State &state)
{
    const QString text = answer();
    const QString prepared = AnswerCitations::prepareAnswerMarkdown(text, citations());
    const MarkdownStyle style = MarkdownStyle::answer();
    double oursSeconds = 0;
    double qtSeconds = 0;
    for (auto _ : state) {
        {
            QTextDocument document;
            const auto start = Clock::now();
            MarkdownRenderer renderer(&document, style);
            renderer.render(AnswerCitations::prepareAnswerMarkdown(text, citations()));
            oursSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        {
            QTextDocument document;
            const auto start = Clock::now();
            document.setMarkdown(prepared);
            qtSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1e3 / n;
    state.counters["setMarkdown_ms"] = qtSeconds * 1e3 / n;
    state.counters["ratio"] = oursSeconds / qtSeconds;
}
BENCHMARK(BM_RenderAgainstSetMarkdown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double stream(const QString &text, int deltas, const MarkdownStyle &style)
{
    QTextDocument document;
    MarkdownRenderer renderer(&document, style);
    AnswerMarkdownPreparer preparer;
    const auto start = Clock::now();
    for (int i = 1; i <= deltas; ++i) {
        const qsizetype length = text.size() * i / deltas;
        const QString &prepared = preparer.prepare(text.first(length), citations());
        renderer.render(prepared, preparer.unchangedPrefix());
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StreamWholeAgainstHalf(benchmark::State &state)
{
    const QString text = answer();
    const QString half = text.first(text.size() / 2);
    const MarkdownStyle style = MarkdownStyle::answer();
    double wholeSeconds = 0;
    double halfSeconds = 0;
    for (auto _ : state) {
        wholeSeconds += stream(text, 2000, style);
        halfSeconds += stream(half, 1000, style);
    }
    const double n = double(state.iterations());
    state.counters["whole_ms"] = wholeSeconds * 1e3 / n;
    state.counters["half_ms"] = halfSeconds * 1e3 / n;
    state.counters["ratio"] = wholeSeconds / halfSeconds;
}
BENCHMARK(BM_StreamWholeAgainstHalf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace mvk

int main(int argc, char **argv)
{
    return mvk::bench::runWidgetBenchmarks(argc, argv);
}
