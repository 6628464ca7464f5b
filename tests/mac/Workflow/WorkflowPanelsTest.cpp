// The gates, risks and deal panels over their models, served by the stand-in: every state
// text, the cleared toggle, the risks' filter, page and expansion, and the deal's facts.
#include "fixtures/PerDealModelFixture.h"
#include "MarviskMac/Answers/SourceChipLabel.h"
#include "MarviskMac/Answers/SourceChips.h"
#include "MarviskMac/Workflow/DealPanel.h"
#include "MarviskMac/Workflow/DealPlanModel.h"
#include "MarviskMac/Workflow/GateBoardModel.h"
#include "MarviskMac/Workflow/GatesPanel.h"
#include "MarviskMac/Workflow/RiskRegisterModel.h"
#include "MarviskMac/Workflow/RiskText.h"
#include "MarviskMac/Workflow/RisksPanel.h"
#include "support/TestSupport.h"
#include "mac/Workflow/PanelTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QCoreApplication>
#include <QMouseEvent>

namespace mvk {
namespace {

using test::button;
using test::countOf;
using test::tap;
using test::texts;

using standin::ScriptedResponse;

// Joins the parts into one gate object without escaping anything, so id and status must be plain
// text. The extra fields are pasted in after is_blocker and have to bring their own leading comma,
// as in ,"source":"data_room".
QByteArray gate(const char *id, const char *status, bool blocker, const char *extra = "")
{
    return QByteArray(R"({"id":")") + id + R"(","label":"Gate )" + id + R"(","status":")" + status
        + R"(","is_blocker":)" + (blocker ? "true" : "false") + extra + "}";
}

// The entries are pasted in as raw JSON, which lets a test pass "7" or an object without a label
// as a gate that cannot be read. The rest goes after the closing bracket of the list and must
// start with a comma.
QByteArray board(const QList<QByteArray> &gates, const char *rest = "")
{
    QByteArray out = R"({"gates":[)";
    for (qsizetype i = 0; i < gates.size(); ++i)
        out += (i ? "," : "") + gates[i];
    return out + "]" + rest + "}";
}

// Ties the gate model to the address its load asks for. The path names the deal d-harbor, so an
// answer queued under it is found only while the model belongs to that same deal.
struct GatesFixture : test::PerDealModelFixture<GateBoardModel>
{
    const QString path = QStringLiteral("/api/deals/d-harbor/cockpit/gates");
    GateBoardModel *gates = &makeModel();

    // The answer is queued before the load runs, because the request has to find it waiting. The
    // load is run to its end here, so a test can read the panel's texts straight after this call.
    void serve(ScriptedResponse response)
    {
        server.enqueue("GET", path, std::move(response));
        test::run(gates->loadGates());
    }
    void serve(const QByteArray &body) { serve(ScriptedResponse::json(200, body)); }
};

TEST(WorkflowGatesPanel, BoardWithClearedGatesBehindTheToggle)
{
    GatesFixture f;
    GatesPanel panel(f.gates);
    // Before the first answer the panel shows its progress sign and no text at all, not even the
    // read-only note.
    EXPECT_EQ(countOf(panel, "progress"), 1);
    EXPECT_TRUE(texts(panel).isEmpty());

    // The counts sent here disagree with the rows on purpose: two rows are blockers, but 9 is
    // sent. The heading shows 9, so sent counts win over the rows. Open 1 and unevidenced 1 are
    // added up to "2 conditions open", and the zero for unavailable gets no part in the line.
    f.serve(board({gate("1", "not_met", true, R"(,"detail":"  ","acknowledged_at":"someday")"),
                   gate("2", "unevidenced", true), gate("3", "x", false, R"(,"source":"data_room")"),
                   gate("4", "met", true), gate("5", "MET", false)},
                  R"(,"counts":{"blockers":9,"open":1,"unevidenced":1,"met":2,"unavailable":0})"));
    // Gate 1's blank detail leaves no line, and its acknowledged_at, which is no date, still gives
    // a bare "Acknowledged". Gate 3 has a status without a label of its own, so the status itself
    // is shown with a capital. "MET" counts as cleared like "met", so two gates wait behind the
    // toggle.
    EXPECT_EQ(texts(panel), (QStringList{"9 blockers · 2 conditions open · 2 cleared",
                                         "Blocker", "Not met", "Gate 1", "Acknowledged",
                                         "Blocker", "Unevidenced", "Gate 2",
                                         "Data room · X", "Gate 3",
                                         "Show 2 cleared",
                                         "You can read these here. Acknowledge, add or clear gates in the web app."}));
    // Cleared gates are left out of the rows until the toggle is used, so only gates 1 to 3 have
    // one.
    EXPECT_EQ(countOf(panel, "gate-row"), 3);

    button(panel, "Show 2 cleared")->click();
    // Ten texts come before the toggle: the heading, four for gate 1, three for gate 2 and two for
    // gate 3. That is why the next check starts at index 10.
    EXPECT_EQ(countOf(panel, "gate-row"), 5);
    // A blocking cleared gate has no tag.
    EXPECT_EQ(texts(panel).mid(10, 5), (QStringList{"Hide cleared", "Cleared", "Gate 4", "Cleared", "Gate 5"}));

    // A new panel starts with the cleared gates hidden again.
    GatesPanel again(f.gates);
    // The same model is used here while the first panel still shows its cleared gates, so the
    // toggle's state belongs to the panel and not to the model.
    EXPECT_TRUE(button(again, "Show 2 cleared"));
}

TEST(WorkflowGatesPanel, EmptyUnreadableAndFailedBoards)
{
    const QString readOnly = QStringLiteral("You can read these here. Acknowledge, add or clear gates in the web app.");
    GatesFixture f;
    GatesPanel panel(f.gates);

    // No counts are sent, so they are worked out from the rows: one met gate gives 0, 0 and 1. A
    // board with nothing but cleared gates has its own text, different from the one for an empty
    // board.
    f.serve(board({gate("1", "met", false)}));
    EXPECT_EQ(texts(panel), (QStringList{"0 blockers · 0 conditions open · 1 cleared",
                                         "Every tracked gate has cleared.", "Show 1 cleared", readOnly}));

    f.serve(board({}));
    EXPECT_EQ(texts(panel), (QStringList{"0 blockers · 0 conditions open · 0 cleared",
                                         "No gates tracked for this deal yet.", readOnly}));

    // Unreadable gates only: no counts are worked out, no empty text.
    f.serve(board({"7", R"({"id":"x"})"}));
    // The number 7 is no object, and the other entry lacks its label and status, so both are
    // counted as unreadable.
    EXPECT_EQ(texts(panel), (QStringList{"2 gates could not be read.", readOnly}));
    // With one readable gate beside the unreadable one, the note says "more".
    f.serve(board({gate("1", "not_met", false), "7"}));
    EXPECT_EQ(texts(panel).mid(2), (QStringList{"1 more gate could not be read.", readOnly}));

    // A failure after a success: only its message.
    f.serve(ScriptedResponse::error(403, QStringLiteral("Deal Cockpit is disabled for your plan")));
    // A 403 has two meanings, told apart by the message: one that mentions the cockpit says the
    // feature is off, and another one says the account has no access.
    EXPECT_EQ(texts(panel), (QStringList{"The deal cockpit is turned off for this account."}));
    // A failed load does not take back hasLoaded. The panel therefore cannot rely on that flag
    // alone to decide between the board and the error text.
    EXPECT_TRUE(f.gates->hasLoaded());
    f.serve(ScriptedResponse::error(403, QStringLiteral("Forbidden")));
    EXPECT_EQ(texts(panel), (QStringList{"You don't have access to this deal's gates."}));
    // The word "cockpit" counts only together with a 403. Here the status is 500, so the general
    // text is shown.
    f.serve(ScriptedResponse::error(500, QStringLiteral("cockpit")));
    EXPECT_EQ(texts(panel), (QStringList{"Couldn't load gates."}));
    // A 200 answer without the gates list is a failed load too. It must not pass for an empty
    // board, which would tell the reader that no gates are tracked.
    f.serve(R"({"counts":{}})");
    EXPECT_EQ(texts(panel), (QStringList{"Couldn't load gates."}));
}

TEST(WorkflowGatesPanel, ShowingThePanelStartsOneLoadThatAnotherCallerJoins)
{
    GatesFixture f;
    GatesPanel panel(f.gates);
    // The model is loading as soon as show returns. The call below then waits for that same load,
    // and the request count of 1 proves that no second request went out.
    panel.show();
    EXPECT_TRUE(f.gates->isLoading());
    test::run(f.gates->loadGates());
    EXPECT_TRUE(f.gates->hasLoaded());
    EXPECT_EQ(f.requestCount(f.path), 1);
    // Hiding the panel stops only its waiting.
    panel.show();
    // A QCoro task starts running when it is called, so this load is already started when the
    // panel is hidden. It is held in a variable to let the hide fall between its start and its
    // end.
    QCoro::Task<void> overview = f.gates->loadGates();
    panel.hide();
    test::run(std::move(overview));
    EXPECT_TRUE(f.gates->hasLoaded());
}

// ---- risks ----

QByteArray finding(int i, const char *severity, const char *extra = "")
{
    // The id is the letter r and the number, so finding(1, ...) called twice gives two findings
    // with the id r1. The extra fields come last and need a leading comma.
    return QByteArray(R"({"id":"r)") + QByteArray::number(i) + R"(","title":"Finding )" + QByteArray::number(i)
        + R"(","severity":")" + severity + "\"" + extra + "}";
}

// Works like board: rows may be raw values such as null or 3, and the rest needs its leading
// comma.
QByteArray findings(const QList<QByteArray> &rows, const char *rest = "")
{
    QByteArray out = R"({"risks":[)";
    for (qsizetype i = 0; i < rows.size(); ++i)
        out += (i ? "," : "") + rows[i];
    return out + "]" + rest + "}";
}

// Keeps one model for several panels, so a test can replace the panel and see what the model
// remembers. The sources that a chip opens are collected in opened.
struct RisksFixture : test::PerDealModelFixture<RiskRegisterModel>
{
    const QString path = QStringLiteral("/api/deals/d-harbor/risks");
    RiskRegisterModel *risks = &makeModel();
    QList<SourceSelection> opened;

    // The callback keeps a pointer to this fixture, so a panel must be destroyed before it. The
    // tests declare the fixture first, which gives that order.
    std::unique_ptr<RisksPanel> panel()
    {
        return std::make_unique<RisksPanel>(risks, [this](const SourceSelection &s) { opened.append(s); });
    }
    void serve(ScriptedResponse response)
    {
        server.enqueue("GET", path, std::move(response));
        test::run(risks->loadRiskRegister());
    }
    void serve(const QByteArray &body) { serve(ScriptedResponse::json(200, body)); }
};

TEST(WorkflowRisksPanel, EmptyUnreadableAndFailedRegisters)
{
    RisksFixture f;
    auto panel = f.panel();
    EXPECT_EQ(countOf(*panel, "progress"), 1);

    f.serve(findings({}));
    EXPECT_EQ(texts(*panel), (QStringList{"No risks are recorded for this deal yet."}));
    f.serve(findings({"null", "3"}));
    EXPECT_EQ(texts(*panel), (QStringList{"2 findings could not be read."}));

    // The extra part sends a second title key, and the blank one is the value that is read. A
    // blank title does not make the finding unreadable; it gets a replacement text. The blank note
    // of the assessment adds no line.
    f.serve(findings({finding(1, "high", R"(,"title":"   ")")},
                     R"(,"managed_risk_assessment":{"status":"complete","note":"  "})"));
    EXPECT_EQ(texts(*panel), (QStringList{"Managed assessment section coverage complete", "1 risk · 1 high", "High",
                                          "Finding without a description", "No source on file."}));
    // All findings here share one level, so there is nothing to choose between and no filter bar
    // is shown.
    EXPECT_EQ(countOf(*panel, "risks-level-bar"), 0);

    f.serve(ScriptedResponse::error(500, QStringLiteral("down")));
    EXPECT_EQ(texts(*panel), (QStringList{"Couldn't load the risk register."}));
    EXPECT_TRUE(f.risks->hasLoaded());
}

TEST(WorkflowRisksPanel, PagesOfFortyAndTheLevelFilter)
{
    RisksFixture f;
    QList<QByteArray> rows;
    // Numbers 0 to 29 are medium and 30 to 44 are high, which makes 30 and 15. The high ones come
    // last in the answer, so display order differs from the order sent.
    for (int i = 0; i < 45; ++i)
        rows << finding(i, i < 30 ? "medium" : "high");
    rows << "7";
    f.serve(findings(rows));
    // This panel is made after the load, so it must show what the model already holds without
    // waiting for a change.
    auto panel = f.panel();
    EXPECT_EQ(countOf(*panel, "risk-row"), 40);
    EXPECT_EQ(texts(*panel).first(), "45 risks · 15 high · 30 medium");
    // 45 readable findings less the 40 on the first page leave 5. The unreadable entry is counted
    // neither here nor in the heading, only in the note at the end.
    ASSERT_TRUE(button(*panel, "Show 5 more"));
    EXPECT_EQ(texts(*panel).last(), "1 more finding could not be read.");
    ASSERT_TRUE(button(*panel, "All"));
    EXPECT_TRUE(button(*panel, "All")->isChecked());
    EXPECT_TRUE(button(*panel, "High 15"));
    EXPECT_TRUE(button(*panel, "Medium 30"));

    button(*panel, "Show 5 more")->click();
    EXPECT_EQ(countOf(*panel, "risk-row"), 45);
    EXPECT_FALSE(button(*panel, "Show 5 more"));

    // Choosing a level returns to the first page of that level; the choice is stored.
    button(*panel, "High 15")->click();
    // shownCount is the limit of the page, not the number of rows on screen. It went up for the
    // longer page and is back at 40, while only 15 high findings exist to fill it.
    EXPECT_EQ(f.risks->shownCount(), 40);
    EXPECT_EQ(countOf(*panel, "risk-row"), 15);
    EXPECT_TRUE(button(*panel, "High 15")->isChecked());

    // A reload without high findings shows all rows with "All" selected; the filter stays.
    f.serve(findings({finding(1, "low"), finding(2, "critical")}));
    EXPECT_EQ(countOf(*panel, "risk-row"), 2);
    EXPECT_TRUE(button(*panel, "All")->isChecked());
    // The stored choice is still "high" although the bar shows "All". The panel works out which
    // filter applies from the rows it has and does not write that back to the model.
    EXPECT_EQ(f.risks->levelFilter(), "high");
    EXPECT_EQ(texts(*panel).mid(1, 3), (QStringList{"All", "Critical 1", "Low 1"}));
    // Critical first: the model keeps the register in display order.
    EXPECT_EQ(f.risks->rows().first().id, "r2");
}

TEST(WorkflowRisksPanel, ExpansionSurvivesReloadAndReopeningAndChipsOpenTheirSources)
{
    RisksFixture f;
    // The first two findings share the id r1, and only the first names a file. The repeated id
    // tests the expansion, and the single file makes sure that exactly one group of chips exists.
    const QByteArray body = findings({finding(1, "high", R"(,"file_id":"f1","file_name":"CIM.pdf","page":3)"),
                                      finding(1, "low"), finding(2, "low")});
    f.serve(body);
    auto panel = f.panel();
    // Reads the state of each row from its title's accessible description: "Shows less" means the
    // row is expanded. The labels are looked up anew on each call, since a reload may replace
    // them.
    const auto titles = [&] {
        QStringList out;
        for (auto *label : panel->findChildren<QLabel *>(QStringLiteral("risk-title")))
            out << label->accessibleDescription();
        return out;
    };
    EXPECT_EQ(titles(), (QStringList{"Shows the whole finding", "Shows the whole finding", "Shows the whole finding"}));
    tap(panel->findChildren<QLabel *>(QStringLiteral("risk-title")).first());
    // Two findings with one id expand together.
    EXPECT_EQ(titles(), (QStringList{"Shows less", "Shows less", "Shows the whole finding"}));

    f.serve(body);
    EXPECT_EQ(titles(), (QStringList{"Shows less", "Shows less", "Shows the whole finding"}));
    // The new panel is built before the old one is destroyed by the assignment. It shows the same
    // rows expanded, because the expanded ids are kept in the model.
    panel = f.panel();
    EXPECT_EQ(titles(), (QStringList{"Shows less", "Shows less", "Shows the whole finding"}));

    auto chips = panel->findChildren<SourceChips *>();
    ASSERT_EQ(chips.size(), 1);
    auto chipButtons = chips.first()->findChildren<QAbstractButton *>();
    ASSERT_FALSE(chipButtons.isEmpty());
    // The click must hand over the file's id and its page together, so that the source opens at
    // page 3 of f1.
    chipButtons.first()->click();
    ASSERT_EQ(f.opened.size(), 1);
    ASSERT_EQ(f.opened.first().citations.size(), 1);
    EXPECT_EQ(f.opened.first().citations.first().documentId, "f1");
    EXPECT_EQ(f.opened.first().citations.first().page, 3);

    // Only a reset clears the view state.
    f.risks->resetRiskRegister();
    EXPECT_TRUE(f.risks->expandedRowIDs().isEmpty());
    // After the reset the open panel is back in its first state, with the progress sign instead of
    // rows.
    EXPECT_EQ(countOf(*panel, "progress"), 1);
}

// A risk's chips are as wide as their content up to 300 points: in a panel with room for
// them, each shows its title whole beside its page.
TEST(WorkflowRisksPanel, SourceChipsShowTheTitlesTheyHaveRoomFor)
{
    RisksFixture f;
    f.serve(findings({finding(1, "high",
                              R"(,"file_id":"f-cim","file_name":"Northwind CIM.pdf","page":14,)"
                              R"("external_sources":[{"title":"Sector add-back norms","uri":"https://example.org/a"}])")}));
    auto panel = f.panel();
    // 330 leaves a chip room for its full 300 points. In a narrower panel a chip could be cut for
    // lack of room, and the width check below would say nothing about its own size.
    panel->resize(330, 600);
    panel->show();
    // Layouts are worked out when events are handled, so the widths read below are real only after
    // this call.
    QCoreApplication::processEvents();
    const QList<SourceChipLabel *> chips = panel->findChildren<SourceChipLabel *>();
    ASSERT_EQ(chips.size(), 2);
    for (SourceChipLabel *chip : chips) {
        // This is an assertion because the next checks make sense only for a chip within the
        // limit: a content width above it could not be reached, and the title would have to be
        // shortened.
        ASSERT_LE(chip->sizeHint().width(), SourceChipLabel::kMaxWidth);
        EXPECT_EQ(chip->width(), chip->sizeHint().width()) << chip->chip().title.toStdString();
        EXPECT_EQ(chip->parts().title, chip->chip().title);
    }
}

// ---- deal ----

TEST(WorkflowDealPanel, ValueAndStatusTexts)
{
    // A null in shown means that no value is displayed. Amounts that are nothing but zero, such as
    // "$0,000.00", count as not given, while any other letter keeps the text: " 000M " is only
    // trimmed and "0.0 x" stays as it is.
    const struct
    {
        const char *value;
        const char *shown;
    } values[] = {{"0", nullptr},       {"$0,000.00", nullptr}, {"   ", nullptr},   {" 000M ", "000M"},
                  {"TBD", "TBD"},       {" $185M ", "$185M"},  {"0.0 x", "0.0 x"}};
    for (const auto &v : values) {
        const auto shown = dealValueText(QString::fromUtf8(v.value));
        if (v.shown)
            EXPECT_EQ(shown, QString::fromUtf8(v.shown)) << v.value;
        else
            EXPECT_FALSE(shown) << v.value;
    }
    EXPECT_FALSE(dealValueText(std::nullopt));

    Deal deal;
    deal.status = DealStatus::unknown;
    EXPECT_EQ(dealStatusText(deal), "—");
    deal.status = DealStatus::pipeline;
    // A blank stage falls back to the status. A stage with text takes its place, with underscores
    // turned into spaces and only the first letter raised, so the capitals of "IC_review" survive.
    deal.stage = QStringLiteral(" ");
    EXPECT_EQ(dealStatusText(deal), "Pipeline");
    deal.stage = QStringLiteral("due_diligence");
    EXPECT_EQ(dealStatusText(deal), "Due diligence");
    deal.stage = QStringLiteral("IC_review");
    EXPECT_EQ(dealStatusText(deal), "IC review");
}

struct PlanFixture : test::PerDealModelFixture<DealPlanModel>
{
    DealPlanModel *plan = &makeModel();

    // One loadPlan asks for both lists, so both answers have to be queued before it runs.
    void serve(ScriptedResponse actions, ScriptedResponse timeline)
    {
        server.enqueue("GET", QStringLiteral("/api/deals/d-harbor/actions"), std::move(actions));
        server.enqueue("GET", QStringLiteral("/api/deals/d-harbor/timeline"), std::move(timeline));
        test::run(plan->loadPlan());
    }
};

// Mixes absent and zero values: the empty ticker gives no fact line, while a progress of 0 and a
// file count of 0 are real facts and appear as "0%" and "0".
Deal sampleDeal()
{
    Deal deal;
    deal.id = QStringLiteral("d-harbor");
    deal.name = QStringLiteral("Project Harbor");
    deal.status = DealStatus::active;
    deal.target = QStringLiteral("Harbor Dental");
    deal.ticker = QString();
    deal.progress = 0;
    deal.fileCount = 0;
    deal.isSample = true;
    return deal;
}

TEST(WorkflowDealPanel, FactsActionsAndTimeline)
{
    PlanFixture f;
    DealPanel panel(sampleDeal(), f.plan);
    // One progress sign for each of the two lists. The facts come from the deal passed to the
    // panel, so they are there before any answer.
    EXPECT_EQ(countOf(panel, "progress"), 2);
    const QStringList facts{"Name", "Project Harbor", "Status", "Active", "Target", "Harbor Dental", "Progress", "0%",
                            "Files", "0", "Sample deal"};
    EXPECT_EQ(texts(panel).mid(0, facts.size()), facts);

    // The done action comes last in spite of its critical priority and shows no due date. The one
    // without a status counts as open, giving 2 open and 1 done. The milestone's date, 30
    // February, does not exist, so only "Completed" remains.
    f.serve(ScriptedResponse::json(200, R"([
        {"id":"1","title":"Low open","priority":"low","status":"open"},
        {"id":"2","title":"Done critical","priority":"critical","status":"done","due_date":"2026-03-05"},
        {"id":"3","title":"High open","priority":"high","description":"  "},
        {"id":"4","title":" "}])"),
            ScriptedResponse::json(200, R"([{"id":"m","name":"LOI","status":"completed","completed_date":"2024-02-30"},
                                            {"name":"no id"}])"));
    const QStringList rest = texts(panel).mid(facts.size());
    EXPECT_EQ(rest, (QStringList{"Actions", "2 open · 1 done",
                                 "High open", "High",
                                 "Low open", "Low · Open",
                                 "Done critical", "Critical · Done",
                                 "1 more action could not be read.",
                                 "You can read these here. Add or change actions in the web app.",
                                 "Timeline", "LOI", "Completed",
                                 "1 more stage could not be read.",
                                 "The health score and the key financial figures are not shown here: they have no "
                                 "source to open. They are in the web app."}));

    // The lists fail on their own.
    f.serve(ScriptedResponse::json(200, R"([{"id":"x","title":" "}])"),
            ScriptedResponse::error(500, QStringLiteral("down")));
    // With no readable action there is neither a summary nor a read-only note, so "Timeline"
    // follows directly. The failed timeline leaves the actions part as it is.
    EXPECT_EQ(texts(panel).mid(facts.size(), 4),
              (QStringList{"Actions", "1 action could not be read.", "Timeline", "Couldn't load the timeline."}));
    f.serve(ScriptedResponse::error(500, QStringLiteral("down")), ScriptedResponse::json(200, "[]"));
    EXPECT_EQ(texts(panel).mid(facts.size(), 4),
              (QStringList{"Actions", "Couldn't load the actions.", "Timeline", "No timeline is set for this deal."}));
    EXPECT_TRUE(f.plan->actionsFailed());
    // A later good answer replaces the error texts, and an empty list has its own text, different
    // from a failure.
    f.serve(ScriptedResponse::json(200, "[]"), ScriptedResponse::json(200, "[]"));
    EXPECT_EQ(texts(panel).mid(facts.size(), 3),
              (QStringList{"Actions", "No actions are recorded for this deal.", "Timeline"}));
}

} // namespace
} // namespace mvk

namespace mvk {

TEST(WorkflowRisksPanel, TheMetaLineTakesTwoLinesAtMost)
{
    RiskRow row;
    row.id = QStringLiteral("1");
    row.severity = QStringLiteral("high");
    row.title = QStringLiteral("Revenue concentration");
    // Long enough to need more than two lines at the width set below, so the text has to be cut.
    row.category = QStringLiteral("customer concentration across the top decile of accounts in every region where "
                                  "the company sells and in the two markets it entered last year through resellers");
    RiskRowView view(row, false, [] {}, [](const SourceSelection &) {});
    view.resize(300, 400);
    view.show();
    QCoreApplication::processEvents();
    auto *meta = view.findChild<QLabel *>(QStringLiteral("risk-meta"));
    ASSERT_TRUE(meta);
    const int line = meta->fontMetrics().lineSpacing();
    // The character is the single ellipsis sign, not three dots.
    EXPECT_TRUE(meta->text().endsWith(QChar(0x2026))) << meta->text().toStdString();
    EXPECT_GT(meta->height(), line);
    // One extra point is allowed for rounding. With a line spacing of 16 the height must lie
    // between 17 and 33, which means two lines and never a third.
    EXPECT_LE(meta->height(), 2 * line + 1);
    EXPECT_EQ(meta->accessibleName(), riskMetaLine(row)); // read out whole
}

} // namespace mvk
