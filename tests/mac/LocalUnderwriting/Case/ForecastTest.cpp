/*
 * Checks the forecast's figures, input limits and breach year, using a small room with reported
 * EBITDA of 9,000,000 and a claim of 600,000. Helpers build the room and a decision for it, and
 * errorOf turns a refusal into text, so accepted and refused inputs are compared in the same way.
 * The last test covers the JSON form of a single year and runs no forecast.
 */
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskMac/LocalUnderwriting/Case/PEForecast.h"
#include "support/DecimalLiteral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mvk;

namespace {

using test::d;

PEDataRoom workedRoom()
{
    PEDataRoom room;
    room.name = QStringLiteral("Acme");
    room.period = 2023;
    room.reportedEBITDA = d("9000000");
    room.claimedAddBack = d("600000");
    return room;
}

// Adds to a fixed 9,000,000, so the result fits only a room that reports that figure. The amount
// is not range-checked, which lets tests pass one below zero or above the claim.
PEQoEDecision decisionAccepting(const char *accepted)
{
    PEQoEDecision decision;
    decision.accepted = d(accepted);
    decision.revisedEBITDA = d("9000000") + decision.accepted;
    return decision;
}

// An empty result means the forecast ran. Exceptions of other types pass through to the caller.
QString errorOf(const PEDataRoom &room, const PEQoEDecision &decision, const PEForecastInputs &inputs)
{
    try {
        runForecast(room, decision, inputs);
    } catch (const PEForecastError &error) {
        return error.errorDescription();
    }
    return {};
}

const QString kBounds = QStringLiteral("Enter growth between −25% and 25%, an offer between $60M and $145M, and a "
                                       "nonnegative recurring expense within the model range.");
const QString kDecision = QStringLiteral("The QoE decision does not match the data-room evidence.");

} // namespace

TEST(ForecastTest, WorkedCase)
{
    const PEForecast f = runForecast(workedRoom(), decisionAccepting("0"), {5, 600000, 100000000});
    // Fatal on purpose of order: first() and last() below need a non-empty list.
    ASSERT_EQ(f.years.size(), 5);
    // Revenue of 63M at 20% less the 600,000 expense gives 12M EBITDA. Debt of 48M over 12M is 4×,
    // which leaves 0.5 under the 4.5× limit.
    const PEForecastYear &first = f.years.first();
    EXPECT_EQ(first.year, 2024);
    EXPECT_NEAR(first.revenue, 63e6, 1e-6);
    EXPECT_NEAR(first.ebitda, 12e6, 1e-6);
    EXPECT_NEAR(first.cash, 6.3425e6, 1e-6);
    EXPECT_NEAR(*first.leverage, 4, 1e-12);
    EXPECT_NEAR(*first.headroom, 0.5, 1e-12);
    const PEForecastYear &last = f.years.last();
    EXPECT_EQ(last.year, 2028);
    EXPECT_NEAR(last.revenue / 1e6, 76.577, 5e-4);
    EXPECT_NEAR(last.ebitda / 1e6, 14.715, 5e-4);
    EXPECT_NEAR(last.cash / 1e6, 27.745, 5e-4);
    EXPECT_NEAR(*last.leverage, 3.261894, 5e-7);
    EXPECT_EQ(f.impliedEV, 72e6);
    EXPECT_NEAR(*f.entryMultiple, 11.111111, 5e-7);
    // Lender EBITDA includes the 600,000 claim even though the decision accepted none of it: 48M /
    // 9.6M = 5×, or 0.5 over the limit.
    EXPECT_EQ(f.lenderEBITDA, 9.6e6);
    EXPECT_EQ(*f.entryLeverage, 5);
    EXPECT_EQ(*f.headroom, -0.5);
    EXPECT_EQ(f.minimumCash, 2e6);
    // 8 × 14.715M EBITDA + 27.745M cash − 48M debt is about 97.468M. Divided by 54M equity that is
    // 1.805×, and its fifth root less one is 12.54% a year.
    EXPECT_NEAR(f.exitEquity / 1e6, 97.468, 5e-4);
    EXPECT_EQ(f.equity, 54e6);
    EXPECT_NEAR(f.moic, 1.804971, 5e-7);
    EXPECT_NEAR(f.irr, 0.125367, 5e-7);
    // The entry headroom of -0.5 does not count as a breach; only the forecast years do.
    EXPECT_FALSE(firstBreachYear(f).has_value());
}

TEST(ForecastTest, DownsideCaseBreaches)
{
    const PEForecast f = runForecast(workedRoom(), decisionAccepting("600000"), {-25, 6000000, 145000000});
    // Revenue falls from 45M to 33.75M in year two, so EBITDA is 6.75M − 6M = 0.75M and still has
    // a ratio. Year three gives 5.0625M − 6M, below zero, and the ratios are absent from then on.
    EXPECT_TRUE(f.years[1].leverage.has_value());
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(f.years[i].year, 2024 + i);
        EXPECT_FALSE(f.years[i].leverage || f.years[i].headroom);
    }
    // Exit equity stops at zero instead of going negative, so the loss is capped at everything
    // invested: a multiple of 0 and a return of -100%.
    EXPECT_EQ(f.exitEquity, 0);
    EXPECT_EQ(f.moic, 0);
    EXPECT_EQ(f.irr, -1);
    EXPECT_LT(f.minimumCash, 0);
    const auto breach = firstBreachYear(f);
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->year, 2024);
    EXPECT_NEAR(*breach->headroom, -11.5, 1e-9);
}

TEST(ForecastTest, InputBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limits themselves are accepted. Each refused row puts one input out of range or makes it
    // NaN, so the refusal can be traced to that input.
    const struct {
        PEForecastInputs inputs;
        bool accepted;
    } cases[] = {
        {{-25, 0, 60000000}, true},    {{25, 0, 145000000}, true},     {{0, 100000000, 100000000}, true},
        {{25.01, 0, 100000000}, false}, {{-25.01, 0, 100000000}, false}, {{0, 0, 59999999.99}, false},
        {{0, 0, 145000000.01}, false}, {{0, -0.01, 100000000}, false},  {{0, 100000000.01, 100000000}, false},
        {{nan, 0, 100000000}, false},  {{0, nan, 100000000}, false},    {{0, 0, nan}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(errorOf(workedRoom(), decisionAccepting("0"), c.inputs), c.accepted ? QString() : kBounds)
            << c.inputs.growthPercent << " " << c.inputs.annualExpense << " " << c.inputs.entryPrice;
    }
    // Above the floor the expense bound is the claim.
    PEDataRoom bigClaim = workedRoom();
    bigClaim.claimedAddBack = d("150000000");
    EXPECT_EQ(errorOf(bigClaim, decisionAccepting("0"), {0, 150000000, 100000000}), QString());
    EXPECT_EQ(errorOf(bigClaim, decisionAccepting("0"), {0, 150000000.01, 100000000}), kBounds);
}

TEST(ForecastTest, DecisionMustFitTheRoom)
{
    // The bridge should be 9,000,100. The other two cases have a correct bridge and fail only on
    // the accepted amount's range.
    PEQoEDecision offByACent = decisionAccepting("100");
    offByACent.revisedEBITDA = d("9000100.01");
    const PEQoEDecision cases[] = {decisionAccepting("600000.01"), decisionAccepting("-0.01"), offByACent};
    for (const PEQoEDecision &decision : cases)
        EXPECT_EQ(errorOf(workedRoom(), decision, {5, 600000, 100000000}), kDecision);

    // A non-positive adopted EBITDA has no entry multiple but still a value.
    PEDataRoom loss = workedRoom();
    loss.reportedEBITDA = d("-1000000");
    // Built by hand because decisionAccepting would start the bridge from 9,000,000.
    PEQoEDecision lossDecision;
    lossDecision.accepted = d("0");
    lossDecision.revisedEBITDA = d("-1000000");
    const PEForecast f = runForecast(loss, lossDecision, {5, 0, 100000000});
    EXPECT_FALSE(f.entryMultiple);
    EXPECT_EQ(f.impliedEV, -8e6);
}

TEST(ForecastTest, YearJSONLeavesAbsentRatiosOut)
{
    const PEForecastYear solvent{2024, 63000000, 12000000, 6342500, 4.0, 0.5};
    const PEForecastYear loss{2026, 40000000, -1000000, -250000, std::nullopt, std::nullopt};
    EXPECT_EQ(encode(solvent, Options::plain()),
              R"({"year":2024,"revenue":63000000,"ebitda":12000000,"cash":6342500,"leverage":4,"headroom":0.5})");
    EXPECT_EQ(encode(loss, Options::plain()), R"({"year":2026,"revenue":40000000,"ebitda":-1000000,"cash":-250000})");
    // A missing key and an explicit null must both decode to an absent ratio.
    for (const QByteArray &json : {encode(loss, Options::plain()),
                                   QByteArray(R"({"year":2026,"revenue":4e7,"ebitda":-1e6,"cash":-250000,)"
                                              R"("leverage":null,"headroom":null})")})
        EXPECT_EQ(decode<PEForecastYear>(json, Options::plain()), loss) << json.constData();
    EXPECT_EQ(decode<PEForecastYear>(encode(solvent, Options::plain()), Options::plain()), solvent);
}
