// The risk register's two figures, each against a baseline in the same run:
// - RiskRegisterDecode: decoding a 10,000-finding answer into records and putting them in
//   display order, against QJsonDocument::fromJson parsing the same bytes and nothing
//   more. Counter `ratio`; the target is at most 2.
// - RiskPageBuild: building a page of 400 finding rows (row views and hairlines in a
//   column, as the risks panel lays them out) from scratch, against a page of 40 built
//   the same way. Counter `ratio`; the target is at most 12.
#include "bench/BenchSupport.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Workflow/RiskRegisterRecords.h"
#include "MarviskMac/Workflow/RiskText.h"
#include "MarviskMac/Workflow/RisksPanel.h"

#include <QJsonDocument>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
const char *const kSeverities[] = {"critical", "high", "medium", "low", "High ", ""};

QByteArray finding(int i)
{
    const QByteArray n = QByteArray::number(i);
    QByteArray out = R"({"id":"risk-)" + n + R"(","title":"Customer concentration above threshold in segment )" + n
        + R"(","severity":")" + kSeverities[i % 6] + R"(","section_name":"commercial","category":"customer_concentration",)"
        + R"("review_status":"in_review","claim_support":{"support_status":"partially_supported"},)"
        + R"("file_id":"f-)" + n + R"(","file_name":"CIM.pdf","page":)" + QByteArray::number(i % 90 + 1)
        + R"(,"source_excerpt":"The largest customer accounted for 38% of revenue.",)"
        + R"("external_sources":[{"title":"Sector report","uri":"https://example.org/r/)" + n + R"("}])";
    if (i % 4)
        out += R"(,"severity_score":0.)" + QByteArray::number(i % 97);
    return out + "}";
}

QByteArray register_(int count)
{
    QByteArray out = R"({"risks":[)";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + finding(i);
    return out + R"(],"managed_risk_assessment":{"status":"incomplete","sections":{"legal":{"status":"pending"}}}})";
}

void RiskRegisterDecode(benchmark::State &state)
{
    const QByteArray json = register_(10'000);
    Clock::duration baseline{}, records{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QJsonDocument doc = QJsonDocument::fromJson(json);
        benchmark::DoNotOptimize(doc);
        const auto t1 = Clock::now();
        mvk::RiskRegisterResponse response = mvk::decode<mvk::RiskRegisterResponse>(json, mvk::Options::api());
        QList<mvk::RiskRow> rows = mvk::orderedRiskRows(std::move(response.rows));
        benchmark::DoNotOptimize(rows);
        const auto t2 = Clock::now();
        baseline += t1 - t0;
        records += t2 - t1;
        if (rows.size() != 10'000)
            state.SkipWithError("wrong finding count");
    }
    mvk::bench::reportDecodeAgainstQJsonDocument(state, baseline, records);
}

Clock::duration buildPage(const QList<mvk::RiskRow> &rows)
{
    const auto t0 = Clock::now();
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    for (const mvk::RiskRow &row : rows) {
        column->addWidget(new mvk::RiskRowView(row, false, [] {}, [](const mvk::SourceSelection &) {}));
        column->addWidget(new mvk::Hairline(false));
    }
    page->resize(372, 800);
    page->adjustSize();
    const auto elapsed = Clock::now() - t0;
    delete page;
    return elapsed;
}

void RiskPageBuild(benchmark::State &state)
{
    const mvk::RiskRegisterResponse response = mvk::decode<mvk::RiskRegisterResponse>(register_(400), mvk::Options::api());
    const QList<mvk::RiskRow> all = mvk::orderedRiskRows(response.rows);
    const QList<mvk::RiskRow> first = all.mid(0, 40);
    Clock::duration small{}, large{};
    for (auto _ : state) {
        small += buildPage(first);
        large += buildPage(all);
    }
    const double iterations = double(state.iterations());
    state.counters["page40_ms"] = std::chrono::duration<double, std::milli>(small).count() / iterations;
    state.counters["page400_ms"] = std::chrono::duration<double, std::milli>(large).count() / iterations;
    state.counters["ratio"] = double(large.count()) / double(small.count());
}

} // namespace

BENCHMARK(RiskRegisterDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RiskPageBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    return mvk::bench::runWidgetBenchmarks(argc, argv);
}
