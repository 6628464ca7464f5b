// The saved-scenario reader, its model against the stand-in, and the panel.
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskMac/Published/ValuationNotice.h"
#include "MarviskMac/Valuation/SavedScenario.h"
#include "MarviskMac/Valuation/ScenariosModel.h"
#include "MarviskMac/Valuation/ScenariosPanel.h"
#include "fixtures/PerDealModelFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>

namespace mvk {
namespace {

using namespace ValuationParsing;
using standin::ScriptedResponse;

JSONValue json(const QByteArray &text)
{
    return JSONValue::parse(text);
}

// Builds one list entry. With dcf it carries the three assumptions the reader insists on, and
// without it an unrelated field, so that the reader has to count the entry as another kind. Each
// branch supplies its own closing braces.
QByteArray scenario(int i, bool dcf)
{
    return QByteArray(R"({"id":"s)") + QByteArray::number(i) + R"(","name":"n",)"
        + (dcf ? R"("assumptions":{"wacc":0.1,"terminal_growth_rate":0.02,"revenue_growth_rates":[]}})" : "\"x\":1}");
}

TEST(SavedScenarioReader, CountsWhatItDoesNotList)
{
    QByteArray list;
    // Every entry whose index leaves 7 when divided by 40 is not a DCF scenario: 7, 47 and 87.
    // That leaves 97 listed and 3 counted as other. The stated total of 140 less the 100 entries
    // sent gives 40 not sent.
    for (int i = 0; i < 100; ++i)
        list += (i ? "," : "") + scenario(i, i % 40 != 7);
    const std::optional<SavedScenarioList> read =
        parseSavedScenarioList(json(R"({"total_count":140,"scenarios":[)" + list + "]}"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->scenarios.size(), 97);
    EXPECT_EQ(read->otherCount, 3);
    EXPECT_EQ(read->notSentCount, 40);

    // A total that makes no sense counts as nothing left out: below the two entries sent,
    // implausibly large, fractional, negative, or not a number.
    for (const char *total : {"1", "20000", "12.5", "-1", "\"140\"", "null"}) {
        const auto r = parseSavedScenarioList(json(QByteArray(R"({"scenarios":[)") + scenario(0, true) + "," +
                                                   scenario(1, true) + R"(],"total_count":)" + total + "}"));
        EXPECT_EQ(r->notSentCount, 0) << total;
    }
    // A body that is no object, or whose scenarios are no array, is a failed read. An empty array
    // is a valid list with all counts at zero.
    EXPECT_EQ(parseSavedScenarioList(json("[]")), std::nullopt);
    EXPECT_EQ(parseSavedScenarioList(json(R"({"scenarios":{}})")), std::nullopt);
    EXPECT_EQ(parseSavedScenarioList(json(R"({"scenarios":[]})")), SavedScenarioList{});
}

// One fault is enough to drop an entry: a blank id, a discount rate sent as a string, growth rates
// left out or sent as a single number, or a name that is not a string.
TEST(SavedScenarioReader, DropsWhatIsNotADCFScenario)
{
    for (const char *text : {
             R"({"id":"  ","name":"n","assumptions":{"wacc":0.1,"terminal_growth_rate":0.02,"revenue_growth_rates":[]}})",
             R"({"id":"a","name":"n","assumptions":{"wacc":"0.1","terminal_growth_rate":0.02,"revenue_growth_rates":[]}})",
             R"({"id":"a","name":"n","assumptions":{"wacc":0.1,"terminal_growth_rate":0.02}})",
             R"({"id":"a","name":"n","assumptions":{"wacc":0.1,"terminal_growth_rate":0.02,"revenue_growth_rates":0.05}})",
             R"({"id":"a","name":3,"assumptions":{"wacc":0.1,"terminal_growth_rate":0.02,"revenue_growth_rates":[]}})",
         })
        EXPECT_EQ(parseSavedScenario(json(text)), std::nullopt) << text;

    // Texts are trimmed, a description of white space counts as none, and the tags lose the number
    // and the empty string. Rates are shown as percentages with one decimal, so 0.085 reads 8.5%.
    const std::optional<SavedScenario> s = parseSavedScenario(json(R"({"id":" a ","name":"  Base  ",
        "description":" \n ","tags":["  x ",3,"","y"],"created_at":"2025-03-05T10:00:00Z","created_by":" u1 ",
        "assumptions":{"wacc":0.085,"terminal_growth_rate":0.02,"revenue_growth_rates":[]}})"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->id, "a");
    EXPECT_EQ(s->name, "Base");
    EXPECT_EQ(s->note, std::nullopt);
    EXPECT_EQ(s->tags, (QStringList{"x", "y"}));
    EXPECT_EQ(s->savedAt, QDateTime(QDate(2025, 3, 5), QTime(10, 0), QTimeZone::utc()));
    EXPECT_EQ(s->savedById, "u1");
    // An empty growth array gives no row; the scenario still counts.
    EXPECT_EQ(s->assumptions, (QList<SavedScenario::Assumption>{{"Discount rate (WACC)", "8.5%"}, {"Terminal growth", "2.0%"}}));
}

TEST(SavedScenarioReader, AssumptionRows)
{
    // Adds the fields under test to the two required rates, then filters those two rows out, so
    // each expectation below lists just what the extra fields produced, in row order.
    const auto rows = [](const char *extra) {
        QStringList out;
        const JSONValue a = JSONValue::parse(QByteArray(R"({"wacc":0.1,"terminal_growth_rate":0.02)") + extra + "}");
        for (const SavedScenario::Assumption &row : scenarioAssumptions(a))
            if (row.label != "Discount rate (WACC)" && row.label != "Terminal growth")
                out.append(row.label + "=" + row.value);
        return out.join("; ");
    };
    // Amounts are scaled by the unit, so 1.25 in millions is rounded to $1.3M, while an explicit
    // null reads "Not set". In a yearly list the "x" is skipped, a single 0.05 is taken as a list
    // of one, and a list with no number in it gives no row. The projection years have no grouping,
    // unlike beta.
    EXPECT_EQ(rows(R"(,"input_unit":"millions","base_revenue":1.25,"net_debt":null,"revenue_growth_rates":[0.05,"x",0.07],
                     "ebitda_margins":0.05,"capex_percent_revenue":["a"],"projection_years":10000,"beta":1234.567,
                     "use_mid_year_convention":true,"tax_rate":0.21)"),
              "Projection years=10000; Base revenue=$1.3M; Revenue growth by year=5.0%, 7.0%; EBITDA margin by year=5.0%; "
              "Tax rate=21.0%; Net debt=Not set; Beta=1,234.57; Mid-year convention=On");
    // The unit must match exactly: "Millions" is not known, and an amount without a known unit is
    // not given a scale by guesswork. 5.5 projection years and a convention of 1 instead of true
    // give no row.
    EXPECT_EQ(rows(R"(,"input_unit":"Millions","base_revenue":1,"net_debt":2,"projection_years":5.5,"beta":1,
                     "use_mid_year_convention":1)"),
              "Base revenue=Unit not recorded; Net debt=Unit not recorded; Beta=1");
    // Net debt sent as the string "2" gives no row, unlike the null above, which is shown as not
    // set. Beta is rounded to two decimals.
    EXPECT_EQ(rows(R"(,"input_unit":"thousands","net_debt":"2","projection_years":5,"beta":1.234,
                     "da_percent_revenue":0.03,"nwc_percent_revenue":0.01,"risk_free_rate":0.04,"market_risk_premium":0.05,
                     "use_mid_year_convention":false)"),
              "Projection years=5; Depreciation and amortisation, share of revenue=3.0%; Change in working capital, share "
              "of revenue=1.0%; Risk-free rate=4.0%; Market risk premium=5.0%; Beta=1.23; Mid-year convention=Off");
    // An amount in actual currency units is shortened for display, and 2500 rounds up to $3K.
    EXPECT_EQ(rows(R"(,"input_unit":"actual","base_revenue":2500)"), "Base revenue=$3K");
    // Finite as saved, beyond a double once scaled: no figure, never "$infB".
    EXPECT_EQ(rows(R"(,"input_unit":"billions","base_revenue":1e303,"net_debt":-1e303,"beta":2)"), "Beta=2");
}

// The byline names a person when both the saver's id and the current user's id are known. Without
// either it falls back to the general text, and a date is added when there is one.
TEST(ScenariosTexts, BylinesAndNotices)
{
    // The date's format depends on the default locale, which is process-wide and is set to the
    // system's again after the bylines.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SavedScenario s;
    EXPECT_EQ(ScenariosModel::savedByText(s, QStringLiteral("u1")), "Saved in the web app");
    s.savedById = "u1";
    EXPECT_EQ(ScenariosModel::savedByText(s, QStringLiteral("u1")), "Saved by you");
    EXPECT_EQ(ScenariosModel::savedByText(s, QStringLiteral("u2")), "Saved by someone else");
    EXPECT_EQ(ScenariosModel::savedByText(s, std::nullopt), "Saved in the web app");
    s.savedById.reset();
    // Local noon keeps the date at March 5 in whatever time zone the test runs.
    s.savedAt = QDateTime(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone());
    EXPECT_EQ(ScenariosModel::savedByText(s, QStringLiteral("u1")), "Saved on Mar 5, 2025");
    QLocale::setDefault(QLocale::system());

    // The singular and the plural differ in verb and noun as well as in the number, so both are
    // spelled out in full.
    EXPECT_EQ(ScenariosModel::otherScenariosNotice(1),
              "1 other saved scenario for this deal is not a DCF scenario and is not listed.");
    EXPECT_EQ(ScenariosModel::otherScenariosNotice(2),
              "2 other saved scenarios for this deal are not DCF scenarios and are not listed.");
    EXPECT_EQ(ScenariosModel::olderScenariosNotice(1),
              "1 older saved scenario is not shown: the list holds the newest hundred.");
    EXPECT_EQ(ScenariosModel::olderScenariosNotice(40),
              "40 older saved scenarios are not shown: the list holds the newest hundred.");
}

const QString kPath = QStringLiteral("/api/valuations/d-northwind/dcf-scenarios");

// Creates a fresh model for one deal per test, so no test starts with another's loaded state.
struct ScenariosFixture : ::testing::Test, test::PerDealModelFixture<ScenariosModel>
{
    ScenariosFixture() : test::PerDealModelFixture<ScenariosModel>(QStringLiteral("d-northwind")) { makeModel(); }

    // Reduces the state to one string, so a table of cases can compare a failure's message and a
    // successful load in the same way.
    QString stateText() const
    {
        if (const auto *f = model->state().failedCase())
            return f->text;
        return model->state().loaded() ? QStringLiteral("loaded") : QStringLiteral("notLoaded");
    }
};

TEST_F(ScenariosFixture, LoadsJoinsAndFails)
{
    QCoro::Task<void> first = model->loadSavedScenarios();
    // Started while the first load is in flight, so it joins that load and a single request serves
    // both.
    QCoro::Task<void> second = model->refresh();
    test::run(std::move(first));
    test::run(std::move(second));
    EXPECT_EQ(requestCount(kPath), 1);
    ASSERT_NE(model->state().loaded(), nullptr);
    EXPECT_EQ(model->state().loaded()->scenarios.size(), 2);
    EXPECT_EQ(model->state().loaded()->otherCount, 1);
    EXPECT_EQ(model->state().loaded()->notSentCount, 1);

    // A 200 with an unusable body fails with the same message as a 500. An empty list is a
    // success, so the panel can tell "none saved" from "could not load".
    const struct
    {
        int status;
        const char *body;
        const char *expected;
    } cases[] = {
        {403, "{}", "You don't have access to this deal's saved scenarios."},
        {500, "{}", "Couldn't load the saved scenarios."},
        {200, "[]", "Couldn't load the saved scenarios."},
        {200, R"({"scenarios":[]})", "loaded"},
    };
    for (const auto &c : cases) {
        server.setResponse("GET", kPath, ScriptedResponse::json(c.status, c.body));
        test::run(model->loadSavedScenarios());
        EXPECT_EQ(stateText(), QString::fromUtf8(c.expected)) << c.body;
    }

    QCoro::Task<void> late = model->loadSavedScenarios();
    // Cancelling in flight takes the state back to not loaded, although the load before it had
    // succeeded, and the late answer must not change that.
    model->cancelSavedScenariosLoad();
    test::run(std::move(late));
    EXPECT_TRUE(model->isNotLoaded());
    EXPECT_FALSE(model->isLoading());

    // An expired session is handled by the session itself: it ends once, and the message is found
    // on the auth model.
    server.setResponse("GET", kPath, ScriptedResponse::error(401, "expired"));
    test::run(model->loadSavedScenarios());
    EXPECT_EQ(sessionsEnded, 1);
    EXPECT_EQ(auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
}

// Unlike a filter on visible text, this keeps empty labels, so a row with a blank name would show
// up in the comparison.
QStringList texts(const QWidget *root, const QString &name)
{
    QStringList out;
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        out.append(label->text());
    return out;
}

TEST_F(ScenariosFixture, PanelOpensTheFirstRowAndToggles)
{
    auto panel = std::make_unique<ScenariosPanel>(model.get());
    // Given a fixed size so that the label widths measured below mean something.
    panel->resize(480, 1000);
    panel->show();
    test::run(model->loadSavedScenarios());
    // The bylines need the current user's id to say "by you". It is fetched after the list has
    // loaded, so the panel also has to update rows it already shows.
    test::run(authService->fetchCurrentUser());
    // Clears out rows that were replaced and await deletion; otherwise they could be found and
    // counted with the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->findChild<ValuationNotice *>()->objectName(), "scenarios-notice");
    EXPECT_EQ(texts(panel.get(), "saved-scenario-name"), (QStringList{"Management case", "Downside: freight recession"}));
    // Each name and byline is laid out across the row, not squeezed into the toggle's own
    // (empty) text: a 2-pixel-wide toggle left a blank gap where the names belong.
    QCoreApplication::processEvents();
    for (const char *name : {"saved-scenario-name", "saved-scenario-byline"})
        for (const QLabel *label : panel->findChildren<QLabel *>(name))
            EXPECT_GT(label->width(), 200) << name;
    const QStringList bylines = texts(panel.get(), "saved-scenario-byline");
    ASSERT_EQ(bylines.size(), 2);
    EXPECT_TRUE(bylines[0].startsWith("Saved by you on ")) << bylines[0].toStdString();
    EXPECT_TRUE(bylines[1].startsWith("Saved by someone else on ")) << bylines[1].toStdString();
    EXPECT_TRUE(bylines[0].endsWith(QString::fromUtf8(" \u00B7 base, lender")));
    // The first scenario starts open and the second closed, so there is one detail block and the
    // thirteen assumption labels all belong to it.
    EXPECT_EQ(panel->findChildren<QWidget *>("saved-scenario-detail").size(), 1);
    EXPECT_EQ(texts(panel.get(), "scenario-assumption-label").size(), 13);
    EXPECT_TRUE(texts(panel.get(), "scenario-assumption-value").contains("Not set"));
    // The notices are looked for among all the panel's labels, so the check does not depend on
    // where they are placed.
    bool other = false, older = false;
    for (const QString &t : texts(panel.get(), QString())) {
        other |= t == ScenariosModel::otherScenariosNotice(1);
        older |= t == ScenariosModel::olderScenariosNotice(1);
    }
    EXPECT_TRUE(other);
    EXPECT_TRUE(older);

    QList<QPushButton *> toggles = panel->findChildren<QPushButton *>("saved-scenario-toggle");
    ASSERT_EQ(toggles.size(), 2);
    // The accessible name carries the scenario's name and what a click would do, so it differs
    // between the open row and the closed one.
    EXPECT_EQ(toggles[0]->accessibleName(), "Management case. Hide its assumptions.");
    EXPECT_EQ(toggles[1]->accessibleName(), "Downside: freight recession. Show its assumptions.");
    // The open row closes, which leaves no detail at all: a panel with nothing open is allowed.
    toggles[0]->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel->openScenarioIds().isEmpty());
    EXPECT_TRUE(panel->findChildren<QWidget *>("saved-scenario-detail").isEmpty());
    // Opened through the id rather than a click. The second row opens and the first stays closed.
    panel->toggleScenario("scn-down");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->openScenarioIds(), QSet<QString>{"scn-down"});
    EXPECT_EQ(panel->findChildren<QWidget *>("saved-scenario-detail").size(), 1);

    // The failure state shows its message alone.
    server.setResponse("GET", kPath, ScriptedResponse::json(403, "{}"));
    test::run(model->loadSavedScenarios());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->findChild<ValuationNotice *>(), nullptr);
    EXPECT_TRUE(panel->findChildren<QWidget *>("saved-scenario").isEmpty());
}

// Neither entry has assumptions, so nothing is listed and both are counted as other. The panel
// must then show the empty note together with the notice for two, so the list does not look as if
// nothing had been saved.
TEST_F(ScenariosFixture, PanelNotesAnEmptyList)
{
    server.setResponse("GET", kPath, ScriptedResponse::json(200, R"({"scenarios":[{"id":"x","name":"y"},{"id":"z"}]})"));
    auto panel = std::make_unique<ScenariosPanel>(model.get());
    panel->show();
    test::run(model->loadSavedScenarios());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList notes;
    for (const QLabel *label : panel->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            notes.append(label->text());
    // Skips the first text in the panel and compares the rest as a whole, so an extra or reordered
    // note fails too.
    EXPECT_EQ(notes.mid(1), (QStringList{"No saved DCF scenarios for this deal.",
                                         "A scenario appears here once someone saves one from the DCF view in the web app.",
                                         ScenariosModel::otherScenariosNotice(2)}));
}

} // namespace
} // namespace mvk
