// Decoding an acquisition-quicklook card with 1,000 risks of 10 evidence references each
// from its bytes, against QJsonDocument::fromJson parsing the same bytes (and doing nothing
// more). Counter `ratio` = card decoding time / QJsonDocument time, measured in the same run;
// the target is at most 3.
#include "MarviskKit/Quicklook/AcquisitionQuicklookCard.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kRisks = 1000;
constexpr int kEvidencePerRisk = 10;

// Concatenates the JSON by hand, so separators are explicit: a comma goes before each element but
// the first, in both the risk list and each evidence list. The text depends only on the loop
// indices, so each run decodes identical bytes.
QByteArray cardWithRisks()
{
    static const char *const kinds[] = {"listing_text", "seller_document", "tool_output", "precedent_corpus",
                                        "web_source"};
    static const char *const severities[] = {"critical", "high", "medium", "low"};
    QByteArray risks;
    for (int i = 0; i < kRisks; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i > 0)
            risks += ',';
        risks += R"({"title":"Risk )" + n + R"( of the deal","summary":"Customer concentration in the top )" + n
                 + R"( accounts, owner-held licences and unsupported add-backs.","severity":")"
                 + severities[i % 4] + R"(","taxonomy_category":"operations","taxonomy_leaf":"key_person_)" + n
                 + R"(","evidence":[)";
        for (int e = 0; e < kEvidencePerRisk; ++e) {
            if (e > 0)
                risks += ',';
            // Kinds rotate from a start that shifts with the risk: risk 3 begins at index 3,
            // precedent_corpus, then web_source, then wraps to listing_text. Ten references thus
            // use each of the five kinds twice.
            risks += R"({"source_id":"src-)" + QByteArray::number(e) + R"(","kind":")" + kinds[(i + e) % 5] + '"';
            // Only even references carry a locator, so the decoder meets the field both present
            // and absent; reference 4 of risk 7 gets "page 5, paragraph 7".
            if (e % 2 == 0)
                risks += R"(,"locator":"page )" + QByteArray::number(e + 1) + R"(, paragraph )" + n + '"';
            risks += '}';
        }
        risks += "]}";
    }
    return R"({"schema_version":"acquisition-quicklook-card/1.0","card_id":"card-bench",)"
           R"("generated_at":"2026-03-02T14:05:09.250Z","scope":{"status":"in_scope"},)"
           R"("business":{"confidence":"probable","basis":"Listing text."},)"
           R"("verdict":{"verdict":"yes_if","headline":"Financeable if the cash flow holds up."},)"
           R"("top_risks":[)"
        + risks
        + R"(],"integrity_check":{},"how_we_know":{"sources":[]},)"
          R"("disclaimers":[{"code":"not_lender_approval","text":"No lender has approved this financing."}]})";
}

void QuicklookCardDecode(benchmark::State &state)
{
    const QByteArray json = cardWithRisks();
    using Clock = std::chrono::steady_clock;
    // The braces matter: a duration declared without them starts with an indeterminate count, and
    // both are summed into below.
    Clock::duration baseline{}, card{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Both results live until the end of the iteration, so freeing them falls outside the two
        // timed spans.
        QJsonDocument doc = QJsonDocument::fromJson(json);
        benchmark::DoNotOptimize(doc);
        const auto t1 = Clock::now();
        mvk::AcquisitionQuicklookCard decoded = mvk::decodeQuicklookCard(json);
        benchmark::DoNotOptimize(decoded);
        const auto t2 = Clock::now();
        baseline += t1 - t0;
        card += t2 - t1;
        // Checked after t2, so it adds to neither sum. The size test comes first and
        // short-circuits, which keeps last() from running on an empty list.
        if (decoded.topRisks.size() != kRisks || decoded.topRisks.last().evidence.size() != kEvidencePerRisk
            || !doc.isObject())
            state.SkipWithError("wrong card");
    }
    const double iterations = double(state.iterations());
    state.counters["qjsondocument_ms"] = std::chrono::duration<double, std::milli>(baseline).count() / iterations;
    state.counters["card_ms"] = std::chrono::duration<double, std::milli>(card).count() / iterations;
    // Counts are integers, so they are converted before dividing. Both sums cover the same
    // iterations, so no averaging is needed: 30 ms over 12 ms gives 2.5.
    state.counters["ratio"] = double(card.count()) / double(baseline.count());
    state.counters["bytes"] = double(json.size());
}

} // namespace

// The time column covers the whole loop body, both parses together; card_ms holds the card's
// share.
BENCHMARK(QuicklookCardDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
