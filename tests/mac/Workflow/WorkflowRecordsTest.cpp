// Lenient reading of the plan, gate board and risk register answers, and the pure texts
// over them. Dates are shown in en_US and UTC, fixed here.
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Workflow/DealPlanText.h"
#include "MarviskMac/Workflow/GateBoardText.h"
#include "MarviskMac/Workflow/RiskText.h"

#include <gtest/gtest.h>

namespace mvk {
namespace {

const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QTimeZone kUTC = QTimeZone::utc();

// T cannot be deduced from the text, so each call names it. The options are those for server
// answers, and a text that does not fit T as a whole throws DecodingError.
template <typename T> T api(const char *json)
{
    return decode<T>(QByteArray(json), Options::api());
}

// A null priority or status leaves the field unset, which is not the same as an empty text. The
// braces fill the members by position, id and title first, so a change in their order in
// DealAction reaches this line.
DealAction action(const char *priority, const char *status, QString id = QStringLiteral("a"))
{
    DealAction a{id, QStringLiteral("T"), {}, {}, {}, {}, {}};
    if (priority)
        a.priority = QString::fromUtf8(priority);
    if (status)
        a.status = QString::fromUtf8(status);
    return a;
}

TEST(WorkflowLossyList, CountsWhatFailsAndKeepsRowsWithWrongTypedOptionals)
{
    // Only a1 and a6 can be read. The seven failures are the numeric id, the missing title, the
    // blank title, the blank id and the three entries that are no objects. The raw string leaves
    // \t\n for the JSON reader to turn into a tab and a line break.
    const auto actions = api<LossyList<DealAction>>(R"([
        {"id":"a1","title":"Only the required"},
        {"id":7,"title":"numeric id"},
        {"id":"a3"},
        {"id":"a4","title":"   "},
        {"id":"\t\n","title":"blank id"},
        {"id":"a6","title":" Spaced ","priority":3,"due_date":"soon","detail":"not read","description":null},
        null, "text", [1]
    ])");
    ASSERT_EQ(actions.items.size(), 2);
    EXPECT_EQ(actions.unreadable, 7);
    EXPECT_EQ(actions.items[0], (DealAction{"a1", "Only the required", {}, {}, {}, {}, {}}));
    // The blank check only decides whether a row is kept; the title itself keeps its spaces.
    EXPECT_EQ(actions.items[1].title, " Spaced ");
    // A wrong type in an optional field unsets that field and does not cost the row.
    EXPECT_FALSE(actions.items[1].priority);
    // The date is kept as sent, even when it is no date. Reading it is left to the text functions.
    EXPECT_EQ(actions.items[1].dueDate, "soon");
    // The member detail is filled from the key "description", which is null here. The key "detail"
    // in the same row is ignored.
    EXPECT_FALSE(actions.items[1].detail);

    // A blank name fails like a blank title, while a null status is simply unset. The date is sent
    // under its camel case key, which is accepted as well as completed_date.
    const auto milestones = api<LossyList<DealMilestone>>(
        R"([{"id":"m1","name":" ","status":"x"},{"id":"m2","name":"N","status":null,"completedDate":"2026-01-02"}])");
    ASSERT_EQ(milestones.items.size(), 1);
    EXPECT_EQ(milestones.unreadable, 1);
    EXPECT_FALSE(milestones.items[0].status);
    EXPECT_EQ(milestones.items[0].completedDate, "2026-01-02");

    // Leniency ends at the list itself: an object in its place, a null and a text that breaks off
    // all throw, so they cannot pass for an empty list.
    EXPECT_THROW(api<LossyList<DealAction>>(R"({"actions":[]})"), DecodingError);
    EXPECT_THROW(api<LossyList<DealAction>>("null"), DecodingError);
    EXPECT_THROW(api<LossyList<DealAction>>(R"([{"id":"a","title":"t"},)"), DecodingError);
}

TEST(WorkflowLossyList, GateBoardAnswers)
{
    // The number 7 and g2, which has no is_blocker, are the two unreadable entries. That leaves
    // g1, g3 and g4 at the indexes 0, 1 and 2 used below.
    const auto board = api<GateBoardResponse>(R"({"gates":[
        {"id":"g1","label":"","status":"met","is_blocker":true,"source":3,"acknowledged_at":"yesterday"},
        7,
        {"id":"g2","label":"L","status":"not_met"},
        {"id":"g3","label":"L","status":"x","isBlocker":false,"acknowledged_at":null,"detail":"d"},
        {"id":"g4","label":"L","status":"x","is_blocker":false,"acknowledged_at":"2026-03-05T10:00:00Z"}
    ],"counts":{"blockers":1,"open":2,"unevidenced":0,"met":"1","unavailable":0}})");
    ASSERT_EQ(board.gates.size(), 3);
    EXPECT_EQ(board.unreadableGates, 2);
    // A single count of the wrong type, "met":"1", drops the counts as a whole but not the board.
    // Partly read counts would show a wrong heading.
    EXPECT_FALSE(board.counts);
    // An empty label is accepted here, unlike the blank title of an action.
    EXPECT_EQ(board.gates[0].label, "");
    EXPECT_FALSE(board.gates[0].source);
    // Any text in acknowledged_at marks the gate as acknowledged, even if it is no date. The date
    // is a separate field, so "yesterday" gives the flag without a day, and null gives neither.
    EXPECT_TRUE(board.gates[0].isAcknowledged);
    EXPECT_FALSE(board.gates[0].acknowledgedAt);
    EXPECT_EQ(acknowledgedText(board.gates[0], kUS, kUTC), "Acknowledged");
    EXPECT_FALSE(board.gates[1].isAcknowledged);
    EXPECT_FALSE(acknowledgedText(board.gates[1], kUS, kUTC));
    EXPECT_EQ(acknowledgedText(board.gates[2], kUS, kUTC), "Acknowledged Mar 5, 2026");

    // Five different numbers are used so that two counts read into each other's place would be
    // noticed.
    const auto counted = api<GateBoardResponse>(
        R"({"gates":[],"counts":{"blockers":1,"open":2,"unevidenced":3,"met":4,"unavailable":5}})");
    EXPECT_EQ(counted.counts, (GateCounts{1, 2, 3, 4, 5}));
    // The list is required even when the counts are complete: an answer without it is an error and
    // not a board with no gates.
    EXPECT_THROW(api<GateBoardResponse>(R"({"counts":{"blockers":1,"open":2,"unevidenced":3,"met":4,"unavailable":5}})"),
                 DecodingError);
    EXPECT_THROW(api<GateBoardResponse>(R"({"gates":null})"), DecodingError);
}

TEST(WorkflowLossyList, RiskRegisterAnswers)
{
    // Four entries fail: null, 4, the one without an id and the one with a numeric id. An id alone
    // is enough for a row, as "only" shows.
    const auto reg = api<RiskRegisterResponse>(R"({"risks":[
        null, 4, {"title":"no id"}, {"id":5}, {"id":"only"},
        {"id":"r","severity_score":"0.4","page":"3","section_name":"tax_Structure","sectionName":"x",
         "external_sources":[{"uri":"https://a"},{"title":3}],"claimSupport":"text","supportStatus":"supported"},
        {"id":"r","severityScore":0.5,"page":2,"claim_support":{"support_status":"contradicted"},
         "externalSources":[{"title":"T","uri":"https://b"}]}
    ],"managed_risk_assessment":{"status":"incomplete","sections":{"Tax_Structure":{"status":"complete"},"hr":{}}}})");
    ASSERT_EQ(reg.rows.size(), 3);
    EXPECT_EQ(reg.unreadableRows, 4);
    EXPECT_EQ(reg.rows[0].id, "only");
    EXPECT_TRUE(reg.rows[0].externalSources.isEmpty());
    const RiskRow &bad = reg.rows[1];
    // Numbers sent as text are not converted: "0.4" and "3" leave the score and the page unset,
    // and the row stays.
    EXPECT_FALSE(bad.severityScore);
    EXPECT_FALSE(bad.page);
    // The sources are not kept in part: the numeric title costs the whole list, including the
    // entry with only a uri.
    EXPECT_TRUE(bad.externalSources.isEmpty());
    // The support status is read from inside the claim support object. Here that is a text, and
    // the supportStatus beside it on the row is not used instead.
    EXPECT_FALSE(bad.supportStatus);
    // The row sends this key in both spellings with different values. The check asks only that one
    // of them arrives and does not settle which.
    EXPECT_TRUE(bad.sectionName.has_value());
    // Repeated ids are both kept.
    EXPECT_EQ(reg.rows[2].id, "r");
    EXPECT_EQ(reg.rows[2].supportStatus, "contradicted");
    EXPECT_EQ(reg.rows[2].externalSources.size(), 1);
    ASSERT_TRUE(reg.assessment);
    ASSERT_TRUE(reg.assessment->sections);
    // Section names are data, not keys: as sent.
    EXPECT_EQ(reg.assessment->sections->keys(), (QStringList{"Tax_Structure", "hr"}));

    // A section status of the wrong type drops the whole assessment, while the register itself can
    // still be read.
    EXPECT_FALSE(api<RiskRegisterResponse>(R"({"risks":[],"managedRiskAssessment":{"sections":{"a":{"status":1}}}})")
                     .assessment);
    // An empty object is an assessment with nothing set, which differs from having none.
    EXPECT_EQ(api<RiskRegisterResponse>(R"({"risks":[],"managedRiskAssessment":{}})").assessment, RiskAssessment{});
    EXPECT_THROW(api<RiskRegisterResponse>(R"({"managedRiskAssessment":{}})"), DecodingError);
    EXPECT_THROW(api<RiskRegisterResponse>(R"({"risks":null})"), DecodingError);
}

TEST(WorkflowPlanText, OrderDatesAndCaptions)
{
    // Open actions come first, by priority, and equal ones keep the order given, as 4 and 5 do.
    // Number 6 is not done, because "Done " has a space, and " High" matches no priority. It
    // therefore ranks with number 2, which has none, after the low one. Number 3 is done and goes
    // last although it is critical.
    const QList<DealAction> given{action("low", "open", "1"), action(nullptr, "open", "2"),
                                  action("critical", "done", "3"), action("high", "open", "4"),
                                  action("high", "open", "5"), action(" High", "Done ", "6")};
    QStringList ids;
    for (const DealAction &a : orderedActions(given))
        ids << a.id;
    EXPECT_EQ(ids, (QStringList{"4", "5", "1", "2", "6", "3"}));
    EXPECT_TRUE(isDone(action(nullptr, "Done")));
    // Case is ignored but spaces are not trimmed, so this action counts as open.
    EXPECT_FALSE(isDone(action(nullptr, "done ")));

    const struct
    {
        // The day is taken as written and not moved between time zones: 23:30 at -05:00 is already
        // 6 March in UTC, yet 5 March is shown. Single digits are accepted, but a sign, slashes,
        // another order and days that do not exist are refused.
        const char *text;
        const char *shown; // null: no date
    } dates[] = {
        {"2026-03-05", "Mar 5, 2026"}, {"2026-3-5", "Mar 5, 2026"}, {" 2026-03-05T23:30:00-05:00 ", "Mar 5, 2026"},
        {"05-03-2026", nullptr},       {"2026/03/05", nullptr},     {"2026-13-01", nullptr},
        {"2026-02-00", nullptr},       {"2024-02-30", nullptr},     {"   ", nullptr},
        {"2026-+3-05", nullptr},
    };
    for (const auto &d : dates) {
        const auto shown = planDateText(QString::fromUtf8(d.text), kUS, kUTC);
        if (d.shown)
            EXPECT_EQ(shown, QString::fromUtf8(d.shown)) << d.text;
        else
            EXPECT_FALSE(shown) << d.text;
    }

    DealAction full = action("high", "in_progress");
    full.dueDate = QStringLiteral("2026-03-05T10:00");
    full.assignee = QStringLiteral("  Dana W ");
    EXPECT_EQ(actionMetaLine(full, kUS, kUTC), "High · In progress · Due Mar 5, 2026 · Dana W");
    // Once an action is done its due date is dropped from the line, while the assignee stays.
    full.status = QStringLiteral("done");
    EXPECT_EQ(actionMetaLine(full, kUS, kUTC), "High · Done · Dana W");
    EXPECT_EQ(actionMetaLine(action(nullptr, nullptr), kUS, kUTC), "");

    // A null status or date leaves the field unset, so each check below covers one combination of
    // the two.
    const auto milestone = [](const char *status, const char *date) {
        DealMilestone m{"m", "N", {}, {}, {}};
        if (status)
            m.status = QString::fromUtf8(status);
        if (date)
            m.completedDate = QString::fromUtf8(date);
        return milestoneMetaLine(m, kUS, kUTC);
    };
    // The status and the date would both say "Completed", so they are joined into one part.
    // Another status, such as on_track, keeps its own part before the date.
    EXPECT_EQ(milestone("completed", "2026-03-05"), "Completed Mar 5, 2026");
    EXPECT_EQ(milestone("on_track", "2026-03-05"), "On track · Completed Mar 5, 2026");
    EXPECT_EQ(milestone(nullptr, "2026-03-05"), "Completed Mar 5, 2026");
    EXPECT_EQ(milestone("on_track", nullptr), "On track");
    EXPECT_EQ(milestone(nullptr, nullptr), "");

    EXPECT_EQ(actionsSummary({}), "0 open");
    // An unknown status such as "x" counts as open. The done part appears only when there is
    // something to count, so an empty list gives just "0 open".
    EXPECT_EQ(actionsSummary({action(nullptr, "done"), action(nullptr, "open"), action(nullptr, "x")}),
              "2 open · 1 done");
    EXPECT_EQ(unreadableNote(1, "stage", false), "1 stage could not be read.");
    EXPECT_EQ(unreadableNote(3, "action", true), "3 more actions could not be read.");
}

TEST(WorkflowGateText, CountsSummaryLabelsAndErrors)
{
    // The braces fill DealGate by position, with the source set afterwards if there is one. The
    // false near the end is the acknowledged flag.
    const auto gate = [](const char *status, bool blocker, const char *source = nullptr) {
        DealGate g{"g", "L", QString::fromUtf8(status), blocker, {}, {}, false, {}};
        if (source)
            g.source = QString::fromUtf8(source);
        return g;
    };
    // The counts overlap: the first gate is both a blocker and not met, so it is counted in both.
    // The waived one is counted only as a blocker, and the met one not as a blocker although it is
    // marked so. The summary then adds 1 open and 1 unevidenced to "2 conditions open".
    const QList<DealGate> gates{gate("not_met", true), gate("met", true), gate("unevidenced", false),
                                gate("unavailable", false), gate("waived", true)};
    EXPECT_EQ(countsFromGates(gates), (GateCounts{2, 1, 1, 1, 1}));
    EXPECT_EQ(gateSummaryText(countsFromGates(gates)), "2 blockers · 2 conditions open · 1 cleared · 1 check unavailable");
    EXPECT_EQ(gateSummaryText({}), "0 blockers · 0 conditions open · 0 cleared");
    // Each part has its own singular: 0 open and 1 unevidenced make "1 condition open".
    // Unavailable checks are named only when there are some.
    EXPECT_EQ(gateSummaryText({1, 0, 1, 3, 2}), "1 blocker · 1 condition open · 3 cleared · 2 checks unavailable");
    // The status is compared without regard to case but with its spaces, so " met" falls into none
    // of the five counts.
    EXPECT_EQ(countsFromGates({gate("NOT_MET", false), gate(" met", false)}), (GateCounts{0, 1, 0, 0, 0}));

    EXPECT_EQ(gateMetaLine(gate("not_met", false, "data_room")), "Data room · Not met");
    EXPECT_EQ(gateMetaLine(gate("MET", false)), "Cleared");
    EXPECT_EQ(gateMetaLine(gate("", false, "vdr")), "Vdr · ");
    // A status without a label of its own is shown as words, so a new one from the server stays
    // readable.
    EXPECT_EQ(gateStatusLabel(gate("waiting_on_seller", false)), "Waiting on seller");
    EXPECT_EQ(gateStatusLabel(gate(" met", false)), " met");
    EXPECT_FALSE(isCleared(gate(" met", false)));

    // The blocker with "MET" goes to the cleared ones: only the status decides the side, not the
    // blocker mark.
    const auto parts = partitionedGates({gate("met", false), gate("x", false), gate("MET", true)});
    EXPECT_EQ(parts.open.size(), 1);
    EXPECT_EQ(parts.cleared.size(), 2);
    EXPECT_EQ(unreadableGatesNote(1, false), "1 gate could not be read.");
    EXPECT_EQ(unreadableGatesNote(3, true), "3 more gates could not be read.");

    // gateErrorMessage takes an exception pointer, so the error is wrapped first without having to
    // be thrown.
    const auto message = [](APIError e) { return gateErrorMessage(std::make_exception_ptr(e)); };
    EXPECT_EQ(message(APIError::httpError(403, R"({"detail":"Deal Cockpit is disabled for your plan"})")),
              "The deal cockpit is turned off for this account.");
    // The message may also sit one level down, in an object under detail, and the word is found in
    // any case.
    EXPECT_EQ(message(APIError::httpError(403, R"({"detail":{"message":"COCKPIT off"}})")),
              "The deal cockpit is turned off for this account.");
    EXPECT_EQ(message(APIError::httpError(403, R"({"detail":"Forbidden"})")),
              "You don't have access to this deal's gates.");
    EXPECT_EQ(message(APIError::httpError(403, "")), "You don't have access to this deal's gates.");
    // The same word under another status must not claim that the feature is turned off.
    for (int status : {404, 409, 500})
        EXPECT_EQ(message(APIError::httpError(status, R"({"detail":"cockpit"})")), "Couldn't load gates.");
    EXPECT_EQ(gateErrorMessage(std::make_exception_ptr(DecodingError(DecodingError::Kind::keyNotFound, "gates"))),
              "Couldn't load gates.");
}

// A null severity and a missing score stay unset. The default id is shared by the rows of tests
// that do not look at ids.
RiskRow risk(const char *severity, std::optional<double> score = {}, QString id = QStringLiteral("r"))
{
    RiskRow r;
    r.id = id;
    if (severity)
        r.severity = QString::fromUtf8(severity);
    r.severityScore = score;
    return r;
}

TEST(WorkflowRiskText, LevelsOrderCountsAndLines)
{
    // Spaces and case are removed here, unlike with a gate's status. A missing or unknown severity
    // becomes "unrated" and is not guessed.
    EXPECT_EQ(riskLevel(risk(" High\n")), "high");
    EXPECT_EQ(riskLevel(risk(nullptr)), "unrated");
    EXPECT_EQ(riskLevel(risk("severe")), "unrated");

    // The level decides first, then the higher score, then the order given. A missing score ranks
    // as if it were 0: among the medium ones 8 with 0.4 leads, 6 and 9 without a score follow in
    // their own order, and 7 with -2.0 comes last.
    const QList<RiskRow> given{risk("low", {}, "1"),         risk("critical", {}, "2"), risk("high", 0.99, "3"),
                               risk("critical", 0.4, "4"),   risk("critical", 0.9, "5"), risk("medium", {}, "6"),
                               risk("medium", -2.0, "7"),    risk("medium", 0.4, "8"),  risk("medium", {}, "9")};
    QStringList ids;
    for (const RiskRow &r : orderedRiskRows(given))
        ids << r.id;
    EXPECT_EQ(ids, (QStringList{"5", "4", "2", "3", "8", "6", "9", "7", "1"}));
    // The first number is the position in the list. The level outranks both the better score and
    // the earlier position of the other row.
    EXPECT_TRUE(riskRowOrder({1, risk("critical")}, {0, risk("high", 0.99)}));

    EXPECT_EQ(riskCountText({}), "0 risks");
    EXPECT_EQ(riskCountText({risk("high")}), "1 risk · 1 high");
    // The unrated finding is part of the total but gets no part of its own, so 1 and 2 do not add
    // up to 4. The level counts below do list it.
    EXPECT_EQ(riskCountText({risk("high"), risk("critical"), risk(nullptr), risk("high")}), "4 risks · 1 critical · 2 high");
    EXPECT_EQ(riskCountText({risk(nullptr), risk("")}), "2 risks");
    EXPECT_EQ(riskLevelCounts({risk(nullptr), risk("")}), (QList<QPair<QString, qint64>>{{"unrated", 2}}));

    EXPECT_EQ(riskSectionLabel(QStringLiteral("HR")), "HR");
    // Known sections have set names, found in any case. Others are turned into words, with a dash
    // read as a space.
    EXPECT_EQ(riskSectionLabel(QStringLiteral("Tech")), "Technology");
    EXPECT_EQ(riskSectionLabel(QStringLiteral("market-risk")), "Market risk");
    EXPECT_FALSE(riskSectionLabel(QStringLiteral("  ")));

    RiskRow row = risk("high");
    row.sectionName = QStringLiteral("hr");
    row.category = QStringLiteral("hr");
    row.supportStatus = QStringLiteral(" Partially_Supported ");
    row.reviewStatus = QStringLiteral("PENDING");
    // The same text "hr" gives "HR" as a section and "Hr" as a category, since only sections have
    // set names. A pending review is left out of the line.
    EXPECT_EQ(riskMetaLine(row), "HR · Hr · Partly supported");
    row.reviewStatus = QStringLiteral("in_review");
    row.supportStatus = QStringLiteral("other");
    // A support status that is not known is left out and not shown raw, while a review in progress
    // does appear.
    EXPECT_EQ(riskMetaLine(row), "HR · Hr · In review");
    EXPECT_EQ(riskMetaLine(risk("low")), "");
}

TEST(WorkflowRiskText, SourceCitations)
{
    RiskRow row = risk("high");
    row.fileName = QStringLiteral("a.pdf");
    row.fileId = QStringLiteral("  ");
    // Only the third entry becomes a citation. The others fail for an ftp address, a missing
    // scheme and a missing address. The scheme matches in any case, the address is trimmed, and it
    // stands in for the blank title.
    row.externalSources = {{QStringLiteral("T"), QStringLiteral("ftp://x")},
                           {std::nullopt, QStringLiteral("example.org")},
                           {QStringLiteral("  "), QStringLiteral(" HTTPS://example.org/a ")},
                           {QStringLiteral("Named"), std::nullopt}};
    auto citations = riskSourceCitations(row);
    // The file gives no citation either: its id is blank, and a file name alone is nothing to
    // open.
    ASSERT_EQ(citations.size(), 1);
    EXPECT_EQ(citations[0].citationType, "web");
    EXPECT_EQ(citations[0].url, "HTTPS://example.org/a");
    EXPECT_EQ(citations[0].title, "HTTPS://example.org/a");

    row.fileId = QStringLiteral(" f1 ");
    row.fileName = std::nullopt;
    // Pages start at 1, so 0 is treated as no page and the document is cited without one.
    row.page = 0;
    row.sourceExcerpt = QStringLiteral(" quote ");
    citations = riskSourceCitations(row);
    // The document comes before the web source. Its id and excerpt are trimmed, and the missing
    // name gets a general one.
    ASSERT_EQ(citations.size(), 2);
    EXPECT_EQ(citations[0].citationType, "document");
    EXPECT_EQ(citations[0].documentId, "f1");
    EXPECT_EQ(citations[0].fileName, "Source document");
    EXPECT_FALSE(citations[0].page);
    EXPECT_EQ(citations[0].excerpt, "quote");
}

TEST(WorkflowRiskText, AssessmentTextsFiltersAndNotes)
{
    // Sections left out stay unset, which is different from an empty map: unset means that nothing
    // is known about the coverage.
    const auto assessment = [](const char *status, const char *basis,
                               std::optional<QMap<QString, RiskAssessment::Section>> sections = {}) {
        RiskAssessment a;
        if (status)
            a.status = QString::fromUtf8(status);
        if (basis)
            a.coverageBasis = QString::fromUtf8(basis);
        a.sections = std::move(sections);
        return a;
    };
    EXPECT_EQ(assessmentSummary(assessment("Incomplete ", "managed_risk_recovery")), "Managed risk assessment incomplete");
    EXPECT_EQ(assessmentSummary(assessment("complete", "managed_risk_recovery")), "Managed risk register recovered");
    // The status is trimmed and its case ignored, but the basis must match exactly. The capital M
    // is enough to get the ordinary text for a complete assessment.
    EXPECT_EQ(assessmentSummary(assessment("complete", "Managed_risk_recovery")),
              "Managed assessment section coverage complete");
    EXPECT_EQ(assessmentSummary(assessment(nullptr, nullptr)), "Managed assessment status unknown");

    using S = RiskAssessment::Section;
    EXPECT_EQ(unconfirmedSectionsText(assessment("incomplete", nullptr)),
              "Sections not confirmed complete: coverage not confirmed.");
    // Only legal is exactly "complete". The leading space in tax's status keeps it on the list,
    // and the section with a blank name is skipped. The order is that of the raw keys and not of
    // the names shown, so Zeta with its capital comes before hr, tax and tech.
    EXPECT_EQ(unconfirmedSectionsText(assessment(
                  "Incomplete ", nullptr,
                  QMap<QString, S>{{"tech", S{"pending"}}, {"hr", S{}}, {"legal", S{"complete"}}, {"tax", S{" complete"}},
                                   {"  ", S{}}, {"Zeta", S{}}})),
              "Sections not confirmed complete: Zeta, HR, Tax, Technology.");
    // A complete assessment has no such line at all, even with its sections unset.
    EXPECT_FALSE(unconfirmedSectionsText(assessment("complete", nullptr)));

    EXPECT_EQ(unreadableFindingsText(1, false), "1 finding could not be read.");
    EXPECT_EQ(unreadableFindingsText(2, false), "2 findings could not be read.");
    EXPECT_EQ(unreadableFindingsText(3, true), "3 more findings could not be read.");

    const QList<RiskRow> rows{risk("high", {}, "1"), risk("low", {}, "2"), risk("high", {}, "3")};
    EXPECT_EQ(effectiveRiskLevelFilter(QStringLiteral("high"), rows), "high");
    // A level that no row has is dropped, since it would leave the list empty although there are
    // findings. The same holds when there are no rows.
    EXPECT_FALSE(effectiveRiskLevelFilter(QStringLiteral("critical"), rows));
    EXPECT_FALSE(effectiveRiskLevelFilter(QStringLiteral("high"), {}));
    EXPECT_EQ(filteredRiskRows(rows, QStringLiteral("high")).size(), 2);
    EXPECT_EQ(filteredRiskRows(rows, std::nullopt).size(), 3);
}

} // namespace
} // namespace mvk
