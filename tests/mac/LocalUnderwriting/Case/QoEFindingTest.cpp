/*
 * Checks how ledger entries become a finding on a claimed consulting add-back. Each test builds a
 * room from short rows and passes it to makeQoEFinding, which ties the current year's tagged
 * entries to the claim and looks for the same cost in the two earlier years. A failed tie-out
 * throws a RoomError instead of returning a finding.
 */
#include "MarviskMac/LocalUnderwriting/Case/PEQoEFinding.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"
#include "support/DecimalLiteral.h"

#include <gtest/gtest.h>

using namespace mvk;

namespace {

using test::d;

// Each row is a year, an amount and a code. The period is fixed at 2023, so 2021 and 2022 are the
// earlier years.
PEDataRoom roomWith(const char *claim, std::initializer_list<std::tuple<qint64, const char *, const char *>> rows)
{
    PEDataRoom room;
    room.name = QStringLiteral("Acme");
    room.period = 2023;
    room.reportedEBITDA = d("9000000");
    room.claimedAddBack = d(claim);
    qint64 line = 1;
    // The counter is raised before use, so the first entry is numbered 2.
    for (const auto &[year, amount, code] : rows)
        room.ledger.append({++line, year, d(amount), QString::fromLatin1(code), QStringLiteral("entry")});
    return room;
}

} // namespace

TEST(QoEFindingTest, RecurringRoomIsRejected)
{
    // 200,000 + 400,000 equals the claim, and the trailing zeros in 600000.00 make no difference.
    // The 99,999 entry has another code and must stay out of both the sum and the count of two.
    const PEQoEFinding finding = makeQoEFinding(roomWith(
        "600000.00", {{2021, "5000", "management_consulting"}, {2022, "7000", "management_consulting"},
                      {2023, "200000", "management_consulting"}, {2023, "400000", "management_consulting"},
                      {2023, "99999", "none"}}));
    EXPECT_TRUE(finding.isRecurring);
    // Rejecting the add-back leaves the recommendation at reported EBITDA.
    EXPECT_EQ(finding.recommendedEBITDA, d("9000000"));
    EXPECT_EQ(finding.recurrenceRationale, QStringLiteral("Consulting costs also appear in FY2021 and FY2022."));
    EXPECT_EQ(finding.tieOutRationale, QStringLiteral("2 tagged FY2023 entries reconcile to the management claim."));
    EXPECT_EQ(finding.recommendationRationale,
              QStringLiteral("Reject the consulting add-back. The costs recur across three fiscal years."));
}

TEST(QoEFindingTest, CancellingEntriesBreakTheRecurrence)
{
    // FY2021 consulting entries cancel to zero; two identical FY2023 entries both count.
    const PEQoEFinding finding = makeQoEFinding(roomWith(
        "600000", {{2021, "5000", "management_consulting"}, {2021, "-5000", "management_consulting"},
                   {2021, "8000", "none"}, {2022, "7000", "management_consulting"},
                   {2023, "300000", "management_consulting"}, {2023, "300000", "management_consulting"}}));
    EXPECT_FALSE(finding.isRecurring);
    EXPECT_EQ(finding.recurrenceRationale,
              QStringLiteral("The supplied ledger does not establish recurring costs in both earlier years."));
    EXPECT_EQ(finding.tieOutRationale, QStringLiteral("2 tagged FY2023 entries reconcile to the management claim."));
    EXPECT_EQ(finding.recommendationRationale,
              QStringLiteral("Request evidence that the cost ended before accepting the add-back."));
}

TEST(QoEFindingTest, FailedTieOutNamesBothTotals)
{
    // The second room has the claimed amount twice, once in the wrong year and once without the
    // tag, so its total is still 0. Messages print amounts without trailing zeros, as 600000.50
    // becomes 600000.5.
    const struct {
        PEDataRoom room;
        const char *message;
    } cases[] = {
        {roomWith("600000.50", {{2023, "200000.25", "management_consulting"}, {2023, "400000", "none"}}),
         "FY2023 consulting entries total 200000.25 USD. The management claim is 600000.5 USD. Reconcile the "
         "source files before adoption."},
        {roomWith("12.75", {{2021, "12.75", "management_consulting"}, {2023, "12.75", "none"}}),
         "FY2023 consulting entries total 0 USD. The management claim is 12.75 USD. Reconcile the source files "
         "before adoption."},
    };
    for (const auto &c : cases) {
        try {
            makeQoEFinding(c.room);
            // Reached only when nothing was thrown. It is non-fatal, so the remaining case still
            // runs.
            ADD_FAILURE() << c.message;
        } catch (const RoomError &error) {
            EXPECT_EQ(error.errorDescription(), QString::fromLatin1(c.message));
        }
    }
}
