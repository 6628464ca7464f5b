// The transcript resized with a long answer in it: the real ConversationPane holding a 51 KB
// answer (with its chips and copy button) in a window that places it by hand, its width
// moved back and forth between 900 and 600 px. Each change is timed until its layout has
// settled (a pass of the event loop brings no layout request, resize or paint in the
// window), against one layout of the same rendered document at the answer's new width
// (QTextDocument::setTextWidth, then size()), timed in turn in the same run. Counters:
// `ratio` = median settle time / median layout time (aim ≤ 2: the answer is laid out once
// at the new width, its height there kept from the last visit); `fresh_ratio` the same for
// widths never shown before (the height at the new width is measured once on a copy, then
// the answer is laid out there).
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Answers/AnswerMarkdownView.h"
#include "MarviskMac/Answers/ConversationPane.h"
#include "MarviskMac/Answers/MessageRow.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Conversation/PendingTurnStore.h"
#include "bench/BenchSupport.h"
#include "standin/ConversationRoutes.h"
#include "tests/support/StandinShell.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace mvk {
namespace {

using Clock = std::chrono::steady_clock;

// Counts the layout work that reaches the widgets of one window.
class WindowActivity : public QObject
{
public:
    explicit WindowActivity(QWidget *window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowActivity() override { QCoreApplication::instance()->removeEventFilter(this); }
    int events = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::LayoutRequest || type == QEvent::Resize || type == QEvent::Paint)
            && watched->isWidgetType()
            && (watched == m_window || m_window->isAncestorOf(static_cast<QWidget *>(watched))))
            ++events;
        return false;
    }

private:
    QWidget *m_window;
};

struct Transcript
{
    test::StandinShell shell;
    std::unique_ptr<AuthModel> auth = std::make_unique<AuthModel>(shell.authService);
    PendingTurnStore store{QStringLiteral("local"), nullptr};
    std::unique_ptr<ConversationModel> model;
    QWidget window;
    ConversationPane *pane = nullptr;
    AnswerMarkdownView *answer = nullptr;
    std::unique_ptr<WindowActivity> activity;

    Transcript()
    {
        shell.storeValidToken();
        test::run(auth->restoreSession());
        model = std::make_unique<ConversationModel>(QStringLiteral("d-northwind"), shell.api,
                                                    std::make_shared<SSEClient>(), auth.get(), &store);
        window.resize(900, 800);
        pane = new ConversationPane(model.get(), QStringLiteral("Project Northwind"), QUrl(), {}, {});
        pane->setParent(&window);
        pane->setGeometry(0, 0, 900, 800);
        window.show();
        test::run(model->restoreLastConversation());
        model->startNewConversation();
        // The answer and its citations, without search suggestions (no web engine here).
        const QJsonObject reply{{"session_id", model->sessionId().value_or(QString())},
                                {"response", standin::ConversationRoutes::longAnswer()},
                                {"citations", standin::ConversationRoutes::sampleCitations()},
                                {"grader_passed", true},
                                {"run_id", "run-long"},
                                {"search_suggestions", QJsonArray{}}};
        shell.server.conversations().enqueueSubmit(
            {standin::ScriptedResponse::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact)), false, true});
        model->setDraft(QStringLiteral("Walk me through revenue quality."));
        test::run(model->sendDraft());
        activity = std::make_unique<WindowActivity>(&window);
        settle();
        if (pane->rows().isEmpty() || model->messages().last().text != standin::ConversationRoutes::longAnswer()) {
            qWarning("transcript: the answer did not arrive (%s) rows %d messages %d last %d final %d", qPrintable(model->errorMessage().value_or(QString())), int(pane->rows().size()), int(model->messages().size()), model->messages().isEmpty() ? -1 : int(model->messages().last().text.size()), model->messages().isEmpty() ? -1 : int(model->messages().last().isFinal));
            return;
        }
        answer = pane->rows().last()->answerView();
        if (answer)
            answer->flush();
        settle();
    }

    // Runs the event loop until two passes in a row bring no layout work; returns when the
    // last pass that did ended.
    Clock::time_point settle()
    {
        auto last = Clock::now();
        for (int quiet = 0; quiet < 2;) {
            const int before = activity->events;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents();
            if (activity->events != before) {
                quiet = 0;
                last = Clock::now();
            } else {
                ++quiet;
            }
        }
        return last;
    }
};

std::unique_ptr<Transcript> g_transcript;

Transcript &transcript()
{
    if (!g_transcript)
        g_transcript = std::make_unique<Transcript>();
    return *g_transcript;
}

// Times each change to `widthOf(i)` against one layout of a copy of the rendered answer at
// the answer's width after it.
void timeChanges(benchmark::State &state, const std::function<int(int)> &widthOf, const char *counter)
{
    Transcript &t = transcript();
    if (!t.answer || t.answer->document()->characterCount() < 40000) {
        state.SkipWithError("the long answer is not shown");
        return;
    }
    std::unique_ptr<QTextDocument> baseline(t.answer->document()->clone());
    std::vector<double> settled;
    std::vector<double> layouts;
    int i = 0;
    for (auto _ : state) {
        const int width = widthOf(i++);
        const auto start = Clock::now();
        t.pane->setGeometry(0, 0, width, 800);
        const auto settledAt = t.settle(); // setGeometry lays out at once, the rest follows
        settled.push_back(std::chrono::duration<double>(settledAt - start).count());
        const auto layoutStart = Clock::now();
        baseline->setTextWidth(t.answer->width());
        benchmark::DoNotOptimize(baseline->size());
        layouts.push_back(std::chrono::duration<double>(Clock::now() - layoutStart).count());
    }
    const double settle = bench::median(settled);
    const double layout = bench::median(layouts);
    state.counters["settle_ms"] = 1000 * settle;
    state.counters["layout_ms"] = 1000 * layout;
    state.counters[counter] = settle / layout;
}

void BM_BackAndForth(benchmark::State &state)
{
    // Both widths shown once before the timed changes.
    Transcript &t = transcript();
    for (int width : {600, 900}) {
        t.pane->setGeometry(0, 0, width, 800);
        t.settle();
    }
    timeChanges(state, [](int i) { return i % 2 ? 900 : 600; }, "ratio");
}
BENCHMARK(BM_BackAndForth)->Unit(benchmark::kMillisecond)->Iterations(24);

void BM_FreshWidths(benchmark::State &state)
{
    // 610, 617, … : none shown before, each a change from the last.
    timeChanges(state, [](int i) { return 610 + 7 * i; }, "fresh_ratio");
}
BENCHMARK(BM_FreshWidths)->Unit(benchmark::kMillisecond)->Iterations(24);

} // namespace
} // namespace mvk

int main(int argc, char **argv)
{
    // The transcript's widgets go before the application.
    return mvk::bench::runWidgetBenchmarks(argc, argv, [] { mvk::g_transcript.reset(); });
}
