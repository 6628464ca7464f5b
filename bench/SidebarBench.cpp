// First show of the deals sidebar with 5,000 deals, five of them unfolded with 200
// conversations each, against the first show of an empty sidebar in the same run. Both
// run offscreen; the counter `ratio` is the full sidebar's time over the empty one's.
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Session/TokenStoring.h"
#include "MarviskKit/Session/VoiceTurnRecoveryStoring.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/ConversationListModelBase.h"
#include "MarviskMac/Conversation/ConversationListModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "standin/StandinServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

namespace {

using namespace mvk;

class MemoryTokens : public TokenStoring
{
public:
    std::optional<QString> token;
    QCoro::Task<bool> saveToken(QString value) override
    {
        token = value;
        co_return true;
    }
    QCoro::Task<std::optional<QString>> retrieveToken() override
    {
        std::optional<QString> copy = token;
        co_return copy;
    }
    QCoro::Task<bool> deleteToken() override
    {
        token.reset();
        co_return true;
    }
};

class NoVoiceTurns : public VoiceTurnRecoveryStoring
{
public:
    QCoro::Task<std::optional<PendingVoiceTurn>> readPendingTurn(QString, QString, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<void> insertPendingTurn(PendingVoiceTurn) override { co_return; }
    QCoro::Task<void> deletePendingTurn(PendingVoiceTurn) override { co_return; }
};

constexpr int kDeals = 5000;
constexpr int kUnfolded = 5;
constexpr int kConversations = 200;

struct Workspace
{
    standin::StandinServer server;
    QTemporaryDir dir;
    std::shared_ptr<MemoryTokens> tokens = std::make_shared<MemoryTokens>();
    std::unique_ptr<MacAppModel> app;

    explicit Workspace(bool filled)
    {
        server.listen();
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
        auto api = std::make_shared<APIClient>(server.baseUrl());
        auto auth = std::make_shared<AuthService>(api, tokens, std::make_shared<NoVoiceTurns>());
        auto defaults = std::make_shared<UserDefaults>(dir.filePath(QStringLiteral("settings.ini")));
        app = std::make_unique<MacAppModel>(*MacAppEnvironment::local(server.baseUrl().toString()), api, auth,
                                            nullptr, defaults);
        if (!filled)
            return;
        tokens->token = server.issueToken(ws.users.first().id, server.now().addSecs(3600));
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
