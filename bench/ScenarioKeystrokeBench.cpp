// One keystroke in a scenario field (the field edited, both forecasts rerun, the cards and
// the table updated) against setting the cells a keystroke sets directly from forecasts
// computed beforehand, in the same run: the current card and the operating table. The
// reference card is left out of the baseline as the keystroke leaves it alone (its forecast
// does not change). The keystroke must stay within 1.5 times the direct texts: no widget is
// made, nothing is computed or written twice.
//
// What bounds the ratio (callgrind, per keystroke): about 200,000 instructions, of which about
// 150,000 set the same texts as the baseline, about 40,000 are the line edit's own (the
// select-all and insert that stand for the typing: its selection and text signals, the layout
// of its text, its accessibility notifications) and under 8,000 are ours (the changed field
// read, the current forecast run, the saved scenario compared). So it cannot fall much below
// 1.3 in instructions, about 1.4 in time (the line edit's work misses the caches more), without
// leaving the line edit out of what is timed; and a cheaper text update, shared by both sides,
// raises it.
#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/LocalUnderwriting/Views/CaseCardPane.h"
#include "MarviskMac/LocalUnderwriting/Views/ForecastPane.h"
#include "MarviskMac/LocalUnderwriting/Views/OperatingCasePane.h"
#include "MarviskMac/LocalUnderwriting/Views/PEUnderwritingView.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

#include <chrono>
#include <cstdlib>

using namespace mvk;

namespace {

void keystroke(QLineEdit *field, const QString &text)
{
    field->selectAll();
    field->insert(text); // as typed: the edit signal runs the forecasts
}

void BM_ScenarioKeystroke(benchmark::State &state)
{
    QTemporaryDir workspace;
    PEQoEDemoModel model(workspace.filePath(QStringLiteral("cases")), QStringLiteral("analyst"));
    QCoro::waitFor(model.openUnderwritingURL(
        QUrl::fromLocalFile(QStringLiteral(MARVISK_EXAMPLES_DIR) + QStringLiteral("/sample-data-room"))));
    model.runQoE();
    model.adoptDecision(Decimal(), QStringLiteral("The costs recur across three fiscal years."));
    if (!model.current() || model.current()->decisions.isEmpty()) {
        state.SkipWithError("the sample case did not open");
        return;
    }

    PEUnderwritingView::Setup setup;
    setup.model = &model;
    setup.room = model.current()->room;
    setup.decision = model.current()->decisions.last();
    setup.identity = PEUnderwritingView::identityFor(model);
    PEUnderwritingView view(std::move(setup));
    view.resize(820, 900);
    view.show();
    QApplication::processEvents();

    ForecastPane *pane = view.forecastPane();
    QLineEdit *growth = pane->growthField();
    const int widgetsBefore = int(view.findChildren<QWidget *>().size());
    const PEDataRoom &room = model.current()->room;
    const PEQoEDecision &decision = model.current()->decisions.last();
    const PEForecastInputs downside = downsideInputs(room);
    const PEForecast first = runForecast(room, decision, {3, downside.annualExpense, downside.entryPrice});
    const PEForecast second = runForecast(room, decision, {4, downside.annualExpense, downside.entryPrice});
    const QLocale locale;
    auto setDirectly = [&](const PEForecast &current) {
        pane->currentCard()->setForecast(QStringLiteral("Current case"), current, locale);
        pane->operatingCase()->setForecast(current, locale);
    };

    using Clock = std::chrono::steady_clock;
    double keystrokeSeconds = 0;
    double directSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        keystroke(growth, QStringLiteral("3"));
        keystroke(growth, QStringLiteral("4"));
        keystrokeSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        setDirectly(first);
        setDirectly(second);
        directSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (int(view.findChildren<QWidget *>().size()) != widgetsBefore)
        state.SkipWithError("a keystroke made widgets");
    state.counters["keystroke_us"] = keystrokeSeconds * 1e6 / (2.0 * double(state.iterations()));
    state.counters["direct_us"] = directSeconds * 1e6 / (2.0 * double(state.iterations()));
    state.counters["ratio"] = keystrokeSeconds / directSeconds;
}
BENCHMARK(BM_ScenarioKeystroke)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    return mvk::bench::runWidgetBenchmarks(argc, argv);
}
