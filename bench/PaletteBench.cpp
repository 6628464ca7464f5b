// The palette over 1,000 deals with 50 conversations each: building its entries and
// search index once, then one keystroke's filter, against a plain case-insensitive
// substring scan of the same titles in the same run (counter `ratio` = keystroke / scan).
// Then the keystroke as the user sees it: typed into the shown palette's field, the rows
// rebuilt, laid out and painted (counter `view_keystroke_ms`, at most 16).
#include "MarviskMac/Shell/PaletteItem.h"
#include "MarviskMac/Shell/PaletteModel.h"
#include "MarviskMac/Workspace/PaletteView.h"
#include "tests/support/StandinShell.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using namespace mvk;

struct Workspace
{
    QList<Deal> deals;
    QHash<QString, QList<Conversation>> conversations;
};

Workspace makeWorkspace()
{
    Workspace w;
    const QStringList words{"Revenue", "bridge", "Société", "EBITDA", "add-back", "Zürich", "memo", "churn",
                            "working", "capital", "débâcle", "covenant"};
    for (int d = 0; d < 1000; ++d) {
        Deal deal;
        deal.id = QStringLiteral("deal-%1").arg(d);
        deal.name = QStringLiteral("Project %1 %2").arg(words.at(d % words.size())).arg(d);
        w.deals.append(deal);
        QList<Conversation> list;
        for (int c = 0; c < 50; ++c) {
            Conversation conversation;
            conversation.sessionId = QStringLiteral("s-%1-%2").arg(d).arg(c);
            conversation.firstMessage = QStringLiteral("  What is the %1 %2 for quarter %3?  ")
                                            .arg(words.at((d + c) % words.size()), words.at(c % words.size()))
                                            .arg(c);
            list.append(conversation);
        }
        w.conversations.insert(deal.id, list);
    }
    return w;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PaletteKeystrokeAgainstPlainScan(benchmark::State &state)
{
    const Workspace w = makeWorkspace();
    const auto buildStart = std::chrono::steady_clock::now();
    const QList<PaletteItem> items = buildPaletteItems(w.deals, w.deals.at(7).id, w.conversations);
    const PaletteSearchIndex index(items);
    const double buildMs = msSince(buildStart);
    QStringList titles;
    for (const PaletteItem &item : items)
        titles.append(item.title);

    // A query that matches nothing: every entry is scanned, the worst keystroke.
    const QString query = QStringLiteral("zqx");
    double keystrokeMs = 0;
    double scanMs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto rows = index.filter(query, 5);
        benchmark::DoNotOptimize(rows);
        keystrokeMs += msSince(start);

        start = std::chrono::steady_clock::now();
        int hits = 0;
        for (const QString &title : std::as_const(titles))
            hits += title.contains(query, Qt::CaseInsensitive) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
        scanMs += msSince(start);
    }
    const double n = double(state.iterations());
    state.counters["entries"] = double(items.size());
    state.counters["build_ms"] = buildMs;
    state.counters["keystroke_ms"] = keystrokeMs / n;
    state.counters["scan_ms"] = scanMs / n;
    state.counters["ratio"] = keystrokeMs / scanMs;
}
BENCHMARK(PaletteKeystrokeAgainstPlainScan)->Unit(benchmark::kMillisecond);

void PaletteKeystrokeThroughTheView(benchmark::State &state)
{
    const Workspace w = makeWorkspace();
    // Deal 12's name holds both digits, so its two actions match both queries below.
    const QList<PaletteItem> items = buildPaletteItems(w.deals, w.deals.at(12).id, w.conversations);
    test::StandinShell shell;
    shell.makeApp();
    shell.app->palette()->presentPalette(items);
    QWidget window;
    window.resize(1180, 760);
    auto *view = new PaletteView(shell.app.get(), &window);
    window.show();
    QCoreApplication::processEvents();

    // Each keystroke changes the rows: conversations and deals of another number, 12 rows.
    const QString queries[] = {QStringLiteral("o 1"), QStringLiteral("o 2")};
    QLineEdit *field = view->searchField();
    const auto typeAndPaint = [&](const QString &query) {
        field->selectAll();
        field->insert(query); // as typed: the model filters, the view rebuilds its rows
        QCoreApplication::processEvents(); // layout, paint and flush of the frame
    };
    typeAndPaint(queries[1]); // warm up: fonts, styles and icons of a first paint
    std::vector<double> times;
    int next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        typeAndPaint(queries[next]);
        times.push_back(msSince(start));
        next = 1 - next;
    }
    state.counters["rows"] = double(view->rows().size());
    state.counters["view_keystroke_ms"] = bench::median(times);
    state.counters["view_keystroke_worst_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}
BENCHMARK(PaletteKeystrokeThroughTheView)->Unit(benchmark::kMillisecond)->Iterations(41);

} // namespace

int main(int argc, char **argv)
{
    return mvk::bench::runWidgetBenchmarks(argc, argv);
}
