// First show of the deals sidebar with 5,000 deals, five of them unfolded with 200
// conversations each, against the first show of an empty sidebar in the same run. Both
// run offscreen and are warmed up first (the first sidebar of a process pays for fonts,
// styles and caches that every later one finds ready), then timed alternately; the
// counter `ratio` is the full sidebar's time over the empty one's.
#include "MarviskMac/Shell/ConversationListModelBase.h"
#include "MarviskMac/Conversation/ConversationListModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "tests/support/StandinShell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

namespace {

using namespace mvk;

constexpr int kDeals = 5000;
constexpr int kUnfolded = 5;
constexpr int kConversations = 200;

struct Workspace : test::StandinShell
{
    explicit Workspace(bool filled)
    {
        auto &ws = server.workspace();
        if (filled) {
            ws.deals.clear();
            ws.conversations.clear();
            ws.files.clear();
            const QDateTime base(QDate(2024, 11, 4), QTime(9, 0), Qt::UTC);
            for (int d = 0; d < kDeals; ++d) {
                standin::SampleDeal deal;
                deal.id = QStringLiteral("d-%1").arg(d);
                deal.name = QStringLiteral("Project %1").arg(d);
                deal.status = QStringLiteral("Active");
                ws.deals.append(deal);
            }
            for (int d = 0; d < kUnfolded; ++d)
                for (int c = 0; c < kConversations; ++c)
                    ws.conversations.append({QStringLiteral("s-%1-%2").arg(d).arg(c), QStringLiteral("d-%1").arg(d),
                                             base, base.addSecs(-60 * c), 2, QStringLiteral("active"),
                                             QStringLiteral("How did revenue develop in quarter %1?").arg(c), {}});
        }
        makeApp();
        if (!filled)
            return;
        storeValidToken();
        QCoro::waitFor(app->start());
        for (int d = 0; d < kUnfolded; ++d) {
            const QString id = QStringLiteral("d-%1").arg(d);
            app->insertExpanded(id);
            auto *list = qobject_cast<ConversationListModel *>(app->conversationListModel(id));
            QCoro::waitFor(list->refresh());
            while (list->hasMore())
                QCoro::waitFor(list->loadMore());
        }
    }

    // Seconds from building the sidebar to its first shown frame.
    double firstShow()
    {
        QElapsedTimer timer;
        timer.start();
        {
            SidebarView sidebar(app.get(), {});
            sidebar.resize(SidebarView::kWidth, 900);
            sidebar.show();
            QCoreApplication::processEvents();
        }
        return double(timer.nsecsElapsed()) / 1e9;
    }
};

void SidebarFirstShow(benchmark::State &state)
{
    Workspace empty(false);
    Workspace full(true);
    if (full.app->deals()->deals().size() != kDeals) {
        state.SkipWithError("the deals did not load");
        return;
    }
    for (int round = 0; round < 3; ++round) {
        empty.firstShow();
        full.firstShow();
    }
    double emptyTime = 0;
    double fullTime = 0;
    for (auto _ : state) {
        emptyTime += empty.firstShow();
        fullTime += full.firstShow();
    }
    state.counters["empty_ms"] = 1000 * emptyTime / double(state.iterations());
    state.counters["full_ms"] = 1000 * fullTime / double(state.iterations());
    state.counters["ratio"] = emptyTime > 0 ? fullTime / emptyTime : 0;
}
BENCHMARK(SidebarFirstShow)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
