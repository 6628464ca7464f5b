// A published-analysis body of 2,000 peers and 2,000 precedent transactions read from its
// bytes through JSONValue to the comparables outcome, against QJsonDocument::fromJson
// parsing the same bytes (and doing nothing more). Counter `ratio` = read time /
// QJsonDocument time, in the same run; the target is at most 4.
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Analysis/PublishedCompsReader.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Rows differ only by their index, so the same counts give the same bytes on each run. The
// raw-string pieces must join into one valid document: a stray comma or brace makes the parse
// fail.
QByteArray compsBody(int peers, int transactions)
{
    QByteArray out = R"({"publication_id":"pub-1","analysis_run_id":"run-1","readiness":{"eligibility_status":"eligible"},)"
                     R"("valuations":{"comparable_companies":{"created_at":"2025-03-04T14:05:00Z","latest":{"peerGroup":[)"
                     R"({"id":"target","name":"Target"})";
    // The target entry already opens the array, so a peer can start with its comma. The price
    // joins two pieces: for i = 7, `1007` and `.5` give 1007.5. `evEbitda` is text with a suffix
    // while its neighbours are numbers, so each row holds both forms.
    for (int i = 0; i < peers; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += R"(,{"id":"p)" + n + R"(","name":"Peer Company )" + n + R"( Inc.","ticker":"P)" + n
               + R"(","dataSource":"S&P Capital IQ","asOfDate":"2025-02-28","marketCap":)" + QByteArray::number(1000 + i)
               + R"(.5,"ev":1200.25,"ltmRevenue":900.75,"ltmEbitda":120.5,"evRevenue":1.33,"evEbitda":"9.96x","pe":17.4})";
    }
    out += R"(],"summary":{"evRevenue":{"median":1.2,"mean":1.3,"low":0.8,"high":2.1},)"
           R"("evEbitda":{"median":9,"mean":9.5,"low":6,"high":12},"pe":{"median":15,"mean":16,"low":9,"high":25}},)"
           R"("screening":{"note":"Sector screen."}}},"precedent_transactions":{"created_at":"2025-03-04T14:06:30Z",)"
           R"("latest":{"transactions":[)";
    for (int i = 0; i < transactions; ++i) {
        const QByteArray n = QByteArray::number(i);
        // No entry precedes the first transaction, so row 0 goes without a comma.
        if (i > 0)
            out += ',';
        out += R"({"target":"Target Company )" + n + R"(","acquirer":"Buyer )" + n
               + R"(","announcedDate":"2024-09-16","dataSource":"PitchBook","filingUrl":"https://www.sec.gov/f/)" + n
               + R"(.htm","multipleBasis":"ltm_at_announcement","ev":1450.0,"ltmRevenue":1210.0,"ltmEbitda":161.0,)"
                 R"("evRevenue":1.2,"evEbitda":9.01})";
    }
    // These counts are literals matching the 2,000 rows asked for below; they do not follow
    // `transactions`.
    out += R"(],"summary":{"pricedCount":2000,"evRevenue":{"median":1.2,"mean":1.2,"low":1.1,"high":1.3},)"
           R"("evRevenueCount":2000,"evEbitda":{"median":9,"mean":9,"low":8,"high":10},"evEbitdaCount":2000}}}}})";
    return out;
}

void CompsRead(benchmark::State &state)
{
    const QByteArray body = compsBody(2'000, 2'000);
    using Clock = std::chrono::steady_clock;
    // The braces start both sums at zero; a plain duration declaration would leave them
    // indeterminate.
    Clock::duration baseline{}, read{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QJsonDocument doc = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(doc);
        const auto t1 = Clock::now();
        // Temporaries of this expression die before `t2`, so freeing them counts as read time,
        // while `doc` and `outcome` live to the end of the iteration, outside both spans.
        const mvk::CompsOutcome outcome =
            mvk::readPublishedComps(mvk::APIClient::decodeBody<mvk::JSONValue>(body));
        benchmark::DoNotOptimize(outcome);
        const auto t2 = Clock::now();
        baseline += t1 - t0;
        read += t2 - t1;
        const mvk::PublishedComps *comps = outcome.comps();
        // The peer array holds 2,001 entries with the target, yet 2,000 peers are expected. The
        // check comes after `t2`, so it adds to neither sum.
        if (!comps || comps->peers->peers.size() != 2'000 || comps->precedents->transactions.size() != 2'000)
            state.SkipWithError("wrong row count");
    }
    const double iterations = double(state.iterations());
    state.counters["qjsondocument_ms"] = std::chrono::duration<double, std::milli>(baseline).count() / iterations;
    state.counters["read_ms"] = std::chrono::duration<double, std::milli>(read).count() / iterations;
    // Both sums cover the same iterations, which cancel out: 30 ms over 10 ms is 3, however many
    // ran.
    state.counters["ratio"] = double(read.count()) / double(baseline.count());
    state.counters["bytes"] = double(body.size());
}

} // namespace

// The benchmark's own time column covers the whole loop body, both parses included; the counters
// tell them apart.
BENCHMARK(CompsRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
