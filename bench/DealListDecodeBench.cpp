// Decoding a 10,000-deal list through the record layer, against QJsonDocument::fromJson
// parsing the same bytes (and doing nothing more). Counter `ratio` = record layer time /
// QJsonDocument time, measured in the same run; the target is at most 2.
#include "bench/BenchSupport.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Records/Deal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Zero-padding n to 12 digits completes the id, so deal 42 ends in 000000000042 and the ids stay
// distinct. Other fields vary with i: every third deal, from 0, is Pipeline, and progress runs
// from 0 to 100 and starts over.
QByteArray dealList(int count)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        // The two dates differ in form: created_at has microseconds and a Z, updated_at has
        // neither.
        out += R"({"id":"3f6c1a2e-7b4d-4c1e-9a8f-)" + n.rightJustified(12, '0') + R"(","name":"Project )" + n
               + R"( Holdings","status":")" + (i % 3 ? "Active" : "Pipeline")
               + R"(","target":"Target Company )" + n + R"( GmbH","ticker":"TK)" + n
               + R"(","stage":"Due diligence","progress":)" + QByteArray::number(i % 101)
               + R"(,"value":"$120M","is_sample":false,"company_id":"c-)" + n
               + R"(","visibility":"private","file_count":)" + QByteArray::number(i % 40)
               + R"(,"screening_score":7.25,"data_collection_status":"complete","created_by":"analyst@example.com",)"
               + R"("created_at":"2024-03-05T10:00:00.123456Z","updated_at":"2024-06-01T08:30:00"})";
    }
    out += "]";
    return out;
}

void DealListDecode(benchmark::State &state)
{
    const QByteArray json = dealList(10'000);
    using Clock = std::chrono::steady_clock;
    // The braces set both sums to zero; a plain declaration would leave them indeterminate.
    Clock::duration baseline{}, records{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QJsonDocument doc = QJsonDocument::fromJson(json);
        benchmark::DoNotOptimize(doc);
        // t1 ends the first timing and starts the second. doc and deals are destroyed after t2, so
        // freeing them counts in neither sum.
        const auto t1 = Clock::now();
        QList<mvk::Deal> deals = mvk::decode<QList<mvk::Deal>>(json);
        benchmark::DoNotOptimize(deals);
        const auto t2 = Clock::now();
        baseline += t1 - t0;
        records += t2 - t1;
        if (deals.size() != 10'000 || doc.array().size() != 10'000)
            state.SkipWithError("wrong deal count");
    }
    mvk::bench::reportDecodeAgainstQJsonDocument(state, baseline, records);
    state.counters["bytes"] = double(json.size());
}

} // namespace

// MinTime lets the library choose the iteration count; the ratio stays comparable, as both sums
// cover the same iterations.
BENCHMARK(DealListDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
