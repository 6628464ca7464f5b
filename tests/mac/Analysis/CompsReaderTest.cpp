// The published comparables reader: readiness, rows and their sources, money, multiples,
// dates, links, basis and the withholding of statistics.
#include "MarviskMac/Analysis/PublishedCompsReader.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace mvk {
namespace {

// Shorthand for the tests: parses a literal into a value. Payloads put together from pieces go
// through here too.
JSONValue json(const char *text) { return JSONValue::parse(QByteArray(text)); }

// The reader takes the block by pointer, and the set is handed back by value, so the local block
// may end with this function.
std::optional<ComparablePeerSet> peerSet(const char *text)
{
    const JSONValue block = json(text);
    return readPeerSet(&block);
}

std::optional<PrecedentSet> precedentSet(const char *text)
{
    const JSONValue block = json(text);
    return readPrecedentSet(&block);
}

// Published dates are read as midnight UTC, so expected values are built in that zone and do not
// depend on the machine's own.
QDateTime midnight(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), QTimeZone::utc()); }

// An eligible document around the given "valuations" member.
JSONValue eligible(const char *valuations)
{
    // The publication id is padded and the run id blank on purpose: the reader has to trim the
    // first to "pub-1" and treat the second as absent. The joined bytes live until the end of the
    // statement, long enough for the parser.
    return json((QByteArray(R"({"publication_id":" pub-1 ","analysis_run_id":"  ","readiness":{"eligibility_status":"eligible"},"valuations":)")
                 + valuations + "}")
                    .constData());
}

// Follows the order of decisions: without a usable publication id there is nothing published,
// without eligibility the result is withheld, and only after that does the content count.
TEST(CompsReader, ReadinessDecidesFirst)
{
    EXPECT_TRUE(readPublishedComps(json("[]")).isNone());
    EXPECT_TRUE(readPublishedComps(json(R"({"publication_id":7})")).isNone());
    EXPECT_TRUE(readPublishedComps(json(R"({"publication_id":"   "})")).isNone());

    const char *full = R"({"comparable_companies":{"latest":{}}})";
    // Comparables are present but readiness is not. The reader takes that as withheld, not as
    // permission.
    const JSONValue noReadiness = json(
        (QByteArray(R"({"publication_id":"p","valuations":)") + full + "}").constData());
    EXPECT_EQ(readPublishedComps(noReadiness), CompsOutcome::withheld());

    // The status is compared exactly, so a capital letter is enough to withhold.
    EXPECT_EQ(readPublishedComps(json(R"({"publication_id":"p","readiness":{"eligibility_status":"Eligible"}})")),
              CompsOutcome::withheld());
    // Of several reasons the last usable message is taken and trimmed. The blank message and the
    // entry without one are passed over, leaving "Second.".
    EXPECT_EQ(readPublishedComps(json(R"({"publication_id":"p","readiness":{"eligibility_status":"blocked",
              "reasons":[{"message":"First."},{"message":" Second. "},{"message":"  "},{"code":1}]}})")),
              CompsOutcome::withheld(QString("Second.")));

    EXPECT_TRUE(readPublishedComps(json(R"({"publication_id":"p","readiness":{"eligibility_status":"eligible"}})"))
                    .isNone());
    // A "latest" that is an array and a block without "latest" both count as no set, and with
    // neither set left the outcome is none.
    EXPECT_TRUE(readPublishedComps(eligible(R"({"comparable_companies":{"latest":[]},"precedent_transactions":{}})"))
                    .isNone());

    // An empty "latest" object, by contrast, is a published set: it has no peers but still lists
    // its three multiples, each without figures.
    const CompsOutcome empty = readPublishedComps(eligible(full));
    ASSERT_NE(empty.comps(), nullptr);
    EXPECT_EQ(empty.comps()->publication, (CompsPublication{"pub-1", std::nullopt}));
    ASSERT_TRUE(empty.comps()->peers);
    const ComparablePeerSet &set = *empty.comps()->peers;
    EXPECT_TRUE(set.peers.isEmpty());
    ASSERT_EQ(set.statistics.size(), 3);
    EXPECT_EQ(set.statistics[2], (MultipleStatistics{"P/E"}));
    EXPECT_FALSE(set.noRelevantPeers);
    EXPECT_EQ(set.screeningNote, std::nullopt);
    EXPECT_FALSE(empty.comps()->precedents);
}

TEST(CompsReader, PeerRowsSourcesAndStatistics)
{
    // The two creation times differ so that the test shows which one wins: the block's own, not
    // the one inside "latest". The rows mix a target, a bare number and a blank name with two
    // usable peers.
    const std::optional<ComparablePeerSet> set = peerSet((R"({
        "created_at":"2025-03-04T09:15:00Z",
        "latest":{"created_at":"1999-01-01T00:00:00Z",
          "peerGroup":[{"id":"target","name":"Ourselves"},5,
            {"name":" Acme ","ticker":"ACM","dataSource":"CapIQ","asOfDate":"2024-03-31T16:00:00Z",
             "marketCap":1250.5,"ev":-20,"ltmRevenue":0,"ltmEbitda":"3","evRevenue":"8.5x","evEbitda":"12 X","pe":" 7.2 "},
            {"name":"  "},
            {"name":"Beta","_isUserAdded":false,"is_user_added":true,"dataSource":"n/a","marketCap":0}],
          "summary":{"evRevenue":{"median":4,"mean":"4.5x","low":0,"high":-1}},
          "skipReason":"no_relevant_peers","screening":{"note":"  Sector screen. "}}})"));
    ASSERT_TRUE(set);
    ASSERT_EQ(set->peers.size(), 2);
    const ComparablePeer &acme = set->peers[0];
    EXPECT_EQ(acme.id, 1); // the number before it keeps its position; the target's row does not count
    EXPECT_EQ(acme.name, "Acme");
    EXPECT_EQ(acme.source, "CapIQ");
    EXPECT_EQ(acme.asOf, midnight(2024, 3, 31));
    // Money is published in millions, so 1250.5 becomes 1,250,500,000.
    EXPECT_EQ(acme.marketCap, 1'250'500'000.0);
    EXPECT_EQ(acme.enterpriseValue, -20'000'000.0);
    // Zero is kept as a revenue and a negative enterprise value is kept too, but the text "3" is
    // not read as money, although multiples may be given as text.
    EXPECT_EQ(acme.revenue, 0.0);
    EXPECT_EQ(acme.ebitda, std::nullopt);
    EXPECT_EQ(acme.evRevenue, 8.5);
    EXPECT_EQ(acme.evEbitda, 12.0);
    EXPECT_EQ(acme.priceEarnings, 7.2);
    // With the target left out, the number is at 0, Acme at 1, the blank name at 2 and Beta at 3.
    // Dropped rows use up their position, so ids may have gaps.
    EXPECT_EQ(set->peers[1].id, 3);
    // The placeholder "n/a" is no source, but one of the two user-added flags is true, and that is
    // enough to name the analyst as the source.
    EXPECT_EQ(set->peers[1].source, "Entered by an analyst");
    // A market capitalisation of zero is treated as no figure, unlike a revenue of zero.
    EXPECT_EQ(set->peers[1].marketCap, std::nullopt);
    EXPECT_EQ(set->statistics[0].median, GuardedFigure::value(4));
    EXPECT_EQ(set->statistics[0].mean, GuardedFigure::value(4.5));
    // A multiple has to be above zero, so a low of 0 is absent. Absent differs from withheld:
    // nothing was held back here.
    EXPECT_EQ(set->statistics[0].low, GuardedFigure::absent());
    EXPECT_EQ(set->storedAt, QDateTime(QDate(2025, 3, 4), QTime(9, 15), QTimeZone::utc()));
    EXPECT_TRUE(set->noRelevantPeers);
    EXPECT_EQ(set->screeningNote, "Sector screen.");
    EXPECT_EQ(set->unsourcedCount(), 0);

    // A placeholder source in capitals: no source, no figures, every statistic withheld.
    const auto unsourced = peerSet((R"({"latest":{"peerGroup":[
        {"name":"Gamma","dataSource":"N/A","marketCap":10,"evRevenue":3}],
        "summary":{"evRevenue":{"median":4}}}})"));
    ASSERT_TRUE(unsourced);
    EXPECT_EQ(unsourced->unsourcedCount(), 1);
    EXPECT_EQ(unsourced->peers[0].marketCap, std::nullopt);
    EXPECT_EQ(unsourced->peers[0].evRevenue, std::nullopt);
    // One unsourced peer withholds all three multiples, including those the summary does not
    // mention.
    for (const MultipleStatistics &s : unsourced->statistics)
        EXPECT_TRUE(s.allWithheld()) << s.name.toStdString();
}

TEST(CompsReader, PrecedentSetsWithholdingAndCounts)
{
    // One payload with the outcome expected of it; the last flag is checked against the first
    // statistic, EV/Revenue.
    struct Case
    {
        const char *latest;
        std::optional<QString> reason;
        bool unchecked;
        bool allWithheld;
    };
    // An empty withholding object still withholds, with a default reason. A plain "yes" is not an
    // object and is ignored, but without "pricedCount" the set is unchecked and its statistics are
    // withheld all the same. A priced count of 0 is still a count, so the last set keeps its
    // figures.
    const Case cases[] = {
        {R"({"transactions":[],"multiples_withheld":{}})",
         QString("the server publishes no precedent multiple for this set."), false, true},
        {R"({"multiples_withheld":{"reason":" Too few. "},"summary":{"pricedCount":3}})", QString("Too few."), false,
         true},
        {R"({"multiples_withheld":"yes","summary":{"evRevenue":{"median":2}}})", std::nullopt, true, true},
        {R"({"summary":{"pricedCount":0,"evRevenue":{"median":2}}})", std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        const auto set = precedentSet(((QByteArray(R"({"latest":)") + c.latest + "}").constData()));
        ASSERT_TRUE(set) << c.latest;
        EXPECT_EQ(set->withheldReason, c.reason) << c.latest;
        EXPECT_EQ(set->statisticsUnchecked, c.unchecked) << c.latest;
        ASSERT_EQ(set->statistics.size(), 2);
        EXPECT_EQ(set->statistics[0].allWithheld(), c.allWithheld) << c.latest;
    }

    // Both multiples have a count of 4, but EV/Revenue has no median and is withheld as a whole,
    // mean and low included. EV/EBITDA has its median of 9 and stands.
    const auto counted = precedentSet((R"({"latest":{"summary":{"pricedCount":5,
        "evRevenue":{"mean":3,"low":1},"evRevenueCount":4,"evEbitda":{"median":9,"high":"11x"},"evEbitdaCount":4}}})"));
    ASSERT_TRUE(counted);
    EXPECT_TRUE(counted->statistics[0].allWithheld());
    EXPECT_EQ(counted->statistics[1].median, GuardedFigure::value(9));
    EXPECT_EQ(counted->statistics[1].high, GuardedFigure::value(11));
    // With a count of 0 the missing median is merely absent, and the mean of 3 is still shown.
    const auto uncounted = precedentSet((R"({"latest":{"summary":{"pricedCount":5,
        "evRevenue":{"mean":3},"evRevenueCount":0}}})"));
    EXPECT_EQ(uncounted->statistics[0].median, GuardedFigure::absent());
    EXPECT_EQ(uncounted->statistics[0].mean, GuardedFigure::value(3));

    const auto rows = precedentSet((R"({"latest":{"summary":{"pricedCount":1},"transactions":[
        {"target":"  "},
        {"target":"Delta","acquirer":"Blue Cap","dataSource":"PitchBook","ev":0,"ltmRevenue":-5,"ltmEbitda":2,
         "multipleBasis":"Forward","filingUrl":" HTTPS://www.sec.gov/a ","evRevenue":"1x5"},
        {"target":"Echo","filingUrl":"ftp://x.org","multipleBasis":"spot"}]}})"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->transactions.size(), 2);
    const PrecedentTransaction &delta = rows->transactions[0];
    // The row with the blank target is dropped but held position 0, so Delta is 1 and Echo 2.
    EXPECT_EQ(delta.id, 1);
    // An enterprise value of zero counts as no figure here, while the negative revenue below is
    // kept and scaled from millions.
    EXPECT_EQ(delta.enterpriseValue, std::nullopt);
    EXPECT_EQ(delta.revenue, -5'000'000.0);
    EXPECT_EQ(delta.ebitda, 2'000'000.0);
    EXPECT_EQ(delta.basis, PrecedentTransaction::Basis::forward);
    EXPECT_EQ(delta.link, QUrl("https://www.sec.gov/a"));
    EXPECT_EQ(delta.linkText, QStringLiteral("HTTPS://www.sec.gov/a")); // as written, for its title
    EXPECT_EQ(delta.evRevenue, std::nullopt);
    EXPECT_EQ(rows->transactions[1].id, 2);
    EXPECT_EQ(rows->transactions[1].link, std::nullopt);
    EXPECT_EQ(rows->transactions[1].basis, PrecedentTransaction::Basis::unrecognised);
    EXPECT_EQ(rows->unsourcedCount(), 1);
    EXPECT_TRUE(rows->statistics[1].allWithheld()); // Echo names no source
}

TEST(CompsReader, FiguresDatesLinksAndBasis)
{
    // A multiple may be a number or text with a single trailing x in either case, with spaces
    // around it. Zero, negatives, separators, hex, a trailing newline and anything after the x are
    // refused, and 1e400 does not fit into a double.
    const struct
    {
        const char *json;
        std::optional<double> expected;
    } figures[] = {
        {"8.5", 8.5},       {R"("8.5x")", 8.5},   {R"("12 X")", 12},    {R"("  7.2  ")", 7.2},
        {R"("1e1x")", 10},  {"0", std::nullopt},  {"-3.1", std::nullopt}, {R"("1,234")", std::nullopt},
        {R"("x")", std::nullopt}, {R"("7.2\n")", std::nullopt}, {R"("1x5")", std::nullopt},
        {R"("0x10")", std::nullopt}, {R"("inf")", std::nullopt}, {R"("8.5xx")", std::nullopt},
        {"true", std::nullopt}, {"null", std::nullopt}, {"[1]", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const auto &f : figures) {
        const JSONValue v = json(f.json);
        EXPECT_EQ(readFigure(&v), f.expected) << f.json;
    }
    EXPECT_EQ(readFigure(nullptr), std::nullopt);

    // Only the day counts: the time is cut off and 16:00 becomes midnight. The form must be four,
    // two and two plain digits of a real day, so 30 February, a sign in the year and full-width
    // digits fail. 1899 is too early, while 2200 is still accepted.
    const struct
    {
        const char *text;
        std::optional<QDateTime> expected;
    } dates[] = {
        {"2024-03-31T16:00:00Z", midnight(2024, 3, 31)},
        {" 2024-03-31 ", midnight(2024, 3, 31)},
        {"2200-12-31", midnight(2200, 12, 31)},
        {"2024-3-31", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"1899-12-31", std::nullopt},
        {"2024--03-15", std::nullopt},
        {"+024-03-15", std::nullopt},
        {"２０２４-03-15", std::nullopt},
    };
    for (const auto &d : dates)
        EXPECT_EQ(readPublishedDate(QString::fromUtf8(d.text)), d.expected) << d.text;
    EXPECT_EQ(readPublishedDate(std::nullopt), std::nullopt);

    // QUrl stores the scheme in lower case, so a link written with "HTTPS" equals the usual form.
    EXPECT_EQ(filingLink(QString("HTTPS://example.com/f")), QUrl("https://example.com/f"));
    EXPECT_EQ(filingLink(QString("http://example.com")), QUrl("http://example.com"));
    for (const char *bad : {"ftp://example.com", "example.com/f", "https:///nohost", "   ", "javascript:alert(1)"})
        EXPECT_EQ(filingLink(QString(bad)), std::nullopt) << bad;

    using B = PrecedentTransaction::Basis;
    const JSONValue forward = json(R"(" Forward ")"), spot = json(R"("spot")"), number = json("3"),
                    blank = json(R"(" ")"), trading = json(R"("trading_ttm_current")");
    // No basis, a number and a blank text all fall back to the announcement. Text that is not
    // blank but unknown, such as "spot", is unrecognised instead, so the two cases stay apart.
    EXPECT_EQ(readMultipleBasis(nullptr), B::atAnnouncement);
    EXPECT_EQ(readMultipleBasis(&number), B::atAnnouncement);
    EXPECT_EQ(readMultipleBasis(&blank), B::atAnnouncement);
    EXPECT_EQ(readMultipleBasis(&forward), B::forward);
    EXPECT_EQ(readMultipleBasis(&trading), B::tradingCurrent);
    EXPECT_EQ(readMultipleBasis(&spot), B::unrecognised);
}

// Starts from equal copies and changes one nested field at a time, which shows that the comparison
// reaches down through the set to its rows.
TEST(CompsReader, EqualityCoversEveryField)
{
    const JSONValue doc = eligible(R"({"comparable_companies":{"created_at":"2025-01-01T00:00:00Z",
        "latest":{"peerGroup":[{"name":"A","dataSource":"S"}]}}})");
    const CompsOutcome a = readPublishedComps(doc);
    CompsOutcome b = a;
    EXPECT_EQ(a, b);
    // std::get() throws if the outcome holds another alternative, so this also relies on the
    // document having been read as published.
    std::get<PublishedComps>(b.value).peers->storedAt = QDateTime(QDate(2025, 1, 2), QTime(0, 0), QTimeZone::utc());
    EXPECT_NE(a, b);
    b = a;
    std::get<PublishedComps>(b.value).peers->peers[0].id = 9;
    EXPECT_NE(a, b);
    // Two withheld outcomes differ when one has a reason and the other has none.
    EXPECT_NE(CompsOutcome::withheld(), CompsOutcome::withheld(QString("r")));
}

} // namespace
} // namespace mvk
