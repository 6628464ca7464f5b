// The DCF and LBO panels and their view kit over the loader models, against the stand-in's
// published runs of the sample deals.
#include "MarviskMac/Published/ValuationNotice.h"
#include "MarviskMac/Published/ValuationSection.h"
#include "MarviskMac/Shell/PanelView.h"
#include "MarviskMac/Valuation/DCFPanel.h"
#include "MarviskMac/Valuation/FigureLine.h"
#include "MarviskMac/Valuation/LBOPanel.h"
#include "MarviskMac/Valuation/RunFigure.h"
#include "MarviskMac/Valuation/RunRecord.h"
#include "MarviskMac/Valuation/ValuationModels.h"
#include "MarviskMac/Valuation/YearTable.h"
#include "MarviskMac/Widgets/RecordField.h"
#include "fixtures/ShellFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>

namespace mvk {
namespace {

using standin::ScriptedResponse;

// "label: shown" per figure line, in order.
QStringList lines(const QWidget *root)
{
    QStringList out;
    // findChildren() walks the object tree, so the strings follow the order in which the panel
    // added its lines. The expected lists depend on that order.
    for (const FigureLine *line : root->findChildren<FigureLine *>()) {
        const FigureLine::Shown &s = line->shown();
        // A figure gives its short and its full text, as in "Enterprise value: $1.28B | USD
        // 1,284,600,000". A withheld one gives the word alone, and whatever is left gives a dash.
        out.append(line->label() + QStringLiteral(": ")
                   + (s.kind == FigureLine::Shown::Case::figure ? s.text + QStringLiteral(" | ") + s.full
                      : s.kind == FigureLine::Shown::Case::withheld ? QStringLiteral("Withheld")
                                                                     : QStringLiteral("-")));
    }
    return out;
}

// Finds the titles by object name, so a section that the panel leaves out is missing from the list
// too.
QStringList sectionTitles(const QWidget *root)
{
    QStringList out;
    for (const QLabel *label : root->findChildren<QLabel *>(QStringLiteral("section-title")))
        out.append(label->text());
    return out;
}

// Notices are told apart by object name, which keeps the checks on which notice is shown separate
// from those on its wording.
QStringList noticeIds(const QWidget *root)
{
    QStringList out;
    for (const ValuationNotice *notice : root->findChildren<ValuationNotice *>())
        out.append(notice->objectName());
    return out;
}

// A null name matches every label under root, which is how the tests below search for a sentence
// whose label has no known name.
QStringList labelTexts(const QWidget *root, const QString &name)
{
    QStringList out;
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        out.append(label->text());
    return out;
}

// Both panels' models on one signed-in session. Members are destroyed in reverse order, so the
// models go before the auth model they point to; keep auth declared first.
struct ValuationPanels : ::testing::Test, test::ShellFixture
{
    std::unique_ptr<AuthModel> auth;
    std::unique_ptr<DCFValuationModel> dcf;
    std::unique_ptr<LBOResultModel> lbo;

    ValuationPanels()
    {
        auth = std::make_unique<AuthModel>(authService);
        // The token has to be stored before restoreSession() runs, or there is no session to
        // restore and the loads would send nothing.
        storeValidToken();
        test::run(auth->restoreSession());
        useDeal(QStringLiteral("d-northwind"));
    }
    // Replaces both models, destroying the old ones. A panel is built over one model, so switch
    // the deal before calling show().
    void useDeal(const QString &deal)
    {
        dcf.reset(makeDCFValuationModel(deal, api, auth.get()));
        lbo.reset(makeLBOResultModel(deal, api, auth.get()));
    }
    // Builds the panel before the load, so what the tests inspect is the result of the panel
    // following its model from not loaded to settled. The panel holds a pointer to the model,
    // which has to outlive it.
    template <typename Panel, typename Model> std::unique_ptr<Panel> show(Model &model)
    {
        auto panel = std::make_unique<Panel>(&model);
        panel->resize(480, 1200);
        panel->show();
        test::run(model.load());
        // Widgets dropped with deleteLater() stay in the object tree until this event is
        // delivered. Without it findChildren() could still return parts of the earlier state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel;
    }
};

TEST_F(ValuationPanels, DCFPanelShowsTheRun)
{
    // The expected strings use the US English comma and decimal point. The default locale applies
    // to the whole process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto panel = show<DCFPanel>(*dcf);
    EXPECT_EQ(panel->objectName(), "dcf-panel");
    // The first 24 characters end at the month; the rest of the date is not compared.
    EXPECT_EQ(labelTexts(panel.get(), "valuation-title").value(0).left(24), "Published DCF run of Mar");
    EXPECT_EQ(sectionTitles(panel.get()),
              (QStringList{"Valuation", "Discounting", "Projection", "Model inputs", "Model warnings"}));
    // The two texts round differently: the tax rate is "25.0%" in short and "25%" in full. The
    // sample run is consistent in itself: 958.4 + 326.2 gives the enterprise value of 1,284.6, and
    // taking off net debt of 252.5 leaves 1,032.1.
    EXPECT_EQ(lines(panel.get()), (QStringList{
                                      "Enterprise value: $1.28B | USD 1,284,600,000",
                                      "Equity value: $1.03B | USD 1,032,100,000",
                                      "Net debt: $252.5M | USD 252,500,000",
                                      "Share price: $41.20 | $41.20",
                                      "Terminal value: $1.71B | USD 1,710,300,000",
                                      "Present value of terminal value: $958.4M | USD 958,400,000",
                                      "Present value of cash flows: $326.2M | USD 326,200,000",
                                      "Discount rate (WACC): 9.5% | 9.5%",
                                      "Terminal growth: 2.5% | 2.5%",
                                      "Tax rate: 25.0% | 25%",
                                  }));
    EXPECT_TRUE(noticeIds(panel.get()).isEmpty());
    const YearTable *table = panel->findChild<YearTable *>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(labelTexts(table, "year-table-caption"), QStringList{"USD, in millions"});
    EXPECT_EQ(labelTexts(table, "year-table-year").size(), 5);
    // Five years of four measures each give 20 figures, so no cell of this run is a dash.
    EXPECT_EQ(table->findChildren<RunFigure *>().size(), 20);
    // The caption carries the unit, so the cell shows 1,210.0 for 1,210 million.
    EXPECT_EQ(table->findChildren<RunFigure *>().first()->text(), "1,210.0");
    QLocale::setDefault(QLocale::system());
}

// A run can load and still have its valuation withheld. The results that rest on it lose their
// numbers, while the inputs and the projected revenue stay visible.
TEST_F(ValuationPanels, AWithheldDCFKeepsItsInputs)
{
    // The script sends a share price and a pv_fcf alongside the flag, to show that neither number
    // reaches the panel. It leaves out net debt, terminal growth and tax rate, which then get no
    // line at all.
    server.setResponse("GET", "/api/valuations/d-northwind/dcf",
                       ScriptedResponse::json(200, R"({"metadata":{"dcf_run_id":"r"},"stale":{},
        "dcf_results":{"ev_not_meaningful":true,"net_debt_assumed_zero":true,"share_price":3,
                       "projections":[{"year":2025,"revenue":2.5,"pv_fcf":1}],"warnings":[]},
        "assumptions":{"wacc":0.1}})"));
    const auto panel = show<DCFPanel>(*dcf);
    // The empty "stale" object is enough for the stale notice, which comes before the withheld
    // one.
    EXPECT_EQ(noticeIds(panel.get()), (QStringList{"valuation-stale", "dcf-withheld"}));
    EXPECT_EQ(panel->findChildren<ValuationNotice *>().last()->text(),
              "Enterprise value, equity value, share price and the present values behind them are withheld: the server "
              "marks this valuation as not meaningful for this run's inputs.");
    EXPECT_EQ(lines(panel.get()), (QStringList{"Enterprise value: Withheld", "Equity value: Withheld",
                                               "Terminal value: Withheld", "Present value of terminal value: Withheld",
                                               "Present value of cash flows: Withheld",
                                               "Discount rate (WACC): 10.0% | 10%"}));
    // Without warnings, and without the inputs that section would list, the last two titles of a
    // full run are left out.
    EXPECT_EQ(sectionTitles(panel.get()), (QStringList{"Valuation", "Discounting", "Projection"}));
    const YearTable *table = panel->findChild<YearTable *>();
    // One year has four cells. Revenue is shown, two measures were not sent, and pv_fcf was sent
    // but is withheld with the valuation: three dashes.
    EXPECT_EQ(labelTexts(table, "year-table-dash").size(), 3);
    // The note follows the net_debt_assumed_zero flag, even though this run has no net debt figure
    // to show.
    bool zeroNote = false;
    for (const QLabel *label : panel->findChildren<QLabel *>())
        zeroNote |= label->text().startsWith("Net debt was not available to the model");
    EXPECT_TRUE(zeroNote);
}

TEST_F(ValuationPanels, StatesWithoutARun)
{
    // Nothing has been loaded here: a panel over an untouched model shows progress rather than an
    // empty page.
    const auto dcfPanel = std::make_unique<DCFPanel>(dcf.get());
    EXPECT_NE(dcfPanel->findChild<QWidget *>("valuation-progress"), nullptr);
    EXPECT_EQ(dcfPanel->objectName(), "dcf-panel");

    useDeal(QStringLiteral("d-cobalt"));
    const auto none = show<LBOPanel>(*lbo);
    // All the labels are searched for the word, and value(0) gives an empty string if none has it,
    // so a miss fails the comparison instead of reading past the list.
    EXPECT_EQ(labelTexts(none.get(), QString()).filter("published").value(0),
              "No published LBO model for this deal yet.");

    useDeal(QStringLiteral("d-harbor"));
    const auto withheld = show<DCFPanel>(*dcf);
    // This notice stands for a refused request, where there is no run at all. The "dcf-withheld"
    // notice above belongs to a run that did load.
    EXPECT_EQ(noticeIds(withheld.get()), QStringList{"valuation-withheld"});
    EXPECT_EQ(withheld->findChild<ValuationNotice *>()->text(),
              "The DCF valuation is withheld: EBITDA basis is not established for the latest period.");

    // The same panel stays open over a second load, so the notice has to give way to the error
    // text. show() isn't called again, so the deferred deletes are sent by hand.
    server.setResponse("GET", "/api/valuations/d-harbor/dcf", ScriptedResponse::json(500, "{}"));
    test::run(dcf->load());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(noticeIds(withheld.get()).isEmpty());
    EXPECT_TRUE(labelTexts(withheld.get(), QString()).contains("Couldn't load the DCF valuation."));
}

// The full LBO panel, from its sections and lines to the record that opens from a figure.
TEST_F(ValuationPanels, LBOPanelShowsTheRun)
{
    const auto panel = show<LBOPanel>(*lbo);
    EXPECT_EQ(panel->objectName(), "lbo-panel");
    EXPECT_TRUE(noticeIds(panel.get()).isEmpty());
    EXPECT_EQ(sectionTitles(panel.get()), (QStringList{"Returns", "Entry", "Exit", "Sources", "Uses", "Debt",
                                                       "Projection", "Debt schedule", "Model warnings"}));
    const QStringList shown = lines(panel.get());
    // The first five lines are the Returns section. The short multiple has one decimal and the
    // full one two: 2.7x and 2.71x.
    EXPECT_EQ(shown.mid(0, 5), (QStringList{"IRR: 22.1% | 22.1%", "Multiple of money: 2.7x | 2.71x",
                                            "Equity invested: $540.0M | USD 540,000,000",
                                            "Exit proceeds: $1.46B | USD 1,463,400,000",
                                            "Holding period: 5 years | 5 years"}));
    EXPECT_TRUE(shown.contains("EBITDA (operating income plus D&A): $205.0M | USD 205,000,000"));
    // A floating tranche shows the total and its parts, 4.3% + 7.5% = 11.8%. The fixed notes below
    // show their rate alone.
    EXPECT_TRUE(shown.contains(QString::fromUtf8(
        "Term Loan B \u00B7 11.8% cash interest (4.3% base plus 7.5% spread): $650.0M | USD 650,000,000")));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Senior Notes \u00B7 8.8% cash interest: $250.0M | USD 250,000,000")));
    // One table for the projection and one for the debt schedule.
    EXPECT_EQ(panel->findChildren<YearTable *>().size(), 2);

    // A figure opens the record of its run.
    RunFigure *irr = panel->findChildren<RunFigure *>().first();
    EXPECT_EQ(irr->accessibleName(), "IRR, 22.1%. Opens its record.");
    irr->click();
    // Checked with ASSERT because the lines below go through the popover.
    ASSERT_TRUE(irr->showsRecord());
    const RunRecord *record = irr->popover()->findChild<RunRecord *>();
    ASSERT_NE(record, nullptr);
    QStringList fields;
    // The "Run on" value is blanked: the test checks that the field is there and where it stands,
    // not how its date is written.
    for (const RecordField *field : record->findChildren<RecordField *>())
        fields.append(field->label() + "=" + (field->label() == "Run on" ? QString() : field->value()));
    EXPECT_EQ(fields, (QStringList{"From=Published LBO run", "Run on=", "Run=lbo-run-733", "Publication=pub-northwind-2025-03",
                                   "Financial snapshot=snap-118"}));
    irr->popover()->close();
}

// On a stale run with withheld returns, IRR and the multiple of money lose their numbers, but the
// amounts behind them do not.
TEST_F(ValuationPanels, AWithheldStaleLBOReturn)
{
    useDeal(QStringLiteral("d-harbor"));
    const auto panel = show<LBOPanel>(*lbo);
    EXPECT_EQ(noticeIds(panel.get()), (QStringList{"valuation-stale", "lbo-withheld"}));
    // Exit proceeds of zero are a real figure and show as $0, not as a dash or as withheld. The
    // entry multiple agrees with its neighbours: 185.0 / 26.8 is about 6.9.
    EXPECT_EQ(lines(panel.get()), (QStringList{"IRR: Withheld", "Multiple of money: Withheld",
                                               "Equity invested: $62.0M | USD 62,000,000", "Exit proceeds: $0 | USD 0",
                                               "Holding period: 5 years | 5 years",
                                               "Enterprise value: $185.0M | USD 185,000,000",
                                               "EBITDA (reported): $26.8M | USD 26,800,000",
                                               "Multiple: 6.9x | 6.9x"}));
    // Sections with nothing to list, such as Sources, Debt and the tables, are left out together
    // with their titles.
    EXPECT_EQ(sectionTitles(panel.get()), (QStringList{"Returns", "Entry", "Exit", "Model warnings"}));
    for (const FigureLine *line : panel->findChildren<FigureLine *>()) {
        if (line->shown().kind == FigureLine::Shown::Case::withheld) {
            // The accessible name joins the line's label and its condition, so a screen reader
            // doesn't announce a bare placeholder.
            EXPECT_EQ(line->findChild<QLabel *>("figure-missing")->accessibleName(), line->label() + ", withheld");
        }
    }
}

// A floating rate is the spread plus the base, 0.03 + 0.05 = 8.0%, and a missing base counts as
// 0.0%. A fixed rate ignores the base, so the notes stay at 9.0%. Without a rate the label is the
// bare name, even if a base is given.
TEST(ValuationViews, TrancheLabelsAndHoldingPeriods)
{
    using T = LBOResult::Tranche;
    const struct
    {
        // The initialisers below run in the order id, name, type, principal, rate, floating, base
        // rate.
        T tranche;
        const char *expected;
    } cases[] = {
        {T{"a", "Term loan B", {}, 1, 0.03, true, 0.05}, "Term loan B \u00B7 8.0% cash interest (5.0% base plus 3.0% spread)"},
        {T{"b", "Notes", {}, 1, 0.09, false, 0.05}, "Notes \u00B7 9.0% cash interest"},
        {T{"c", "Revolver", {}, 1, 0.02, true, {}}, "Revolver \u00B7 2.0% cash interest (0.0% base plus 2.0% spread)"},
        {T{"d", "Seller note", {}, 1, {}, true, 0.05}, "Seller note"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LBOPanel::trancheLabel(c.tranche), QString::fromUtf8(c.expected));
    EXPECT_EQ(LBOPanel::holdingPeriodText(1), "1 year");
    // The singular is for 1; zero takes the plural.
    EXPECT_EQ(LBOPanel::holdingPeriodText(0), "0 years");
    // The reason is appended as it stands, with its own punctuation.
    EXPECT_EQ(DCFPanel::withheldNoticeText("Wait..."),
              "Enterprise value, equity value, share price and the present values behind them are withheld: Wait...");
}

// One scale serves the whole table, chosen by its largest magnitude. Each cell is then rounded to
// that scale, while its full text keeps the exact amount.
TEST(ValuationViews, YearTableScaleAndShortRows)
{
    using StatementsText::DisplayScale;
    // Missing values don't count, and an empty table stays in units. 999.99 is still below the
    // step to thousands, -1000 reaches it because the sign is ignored, and a single 1e6 in a later
    // year moves every row to millions.
    EXPECT_EQ(yearTableScale({}), DisplayScale::units);
    EXPECT_EQ(yearTableScale({{2025, {999.99, std::nullopt}}}), DisplayScale::units);
    EXPECT_EQ(yearTableScale({{2025, {-1000.0}}}), DisplayScale::thousands);
    EXPECT_EQ(yearTableScale({{2025, {1.0}}, {2026, {std::nullopt, 1e6}}}), DisplayScale::millions);

    // Only the kind and the run id are set; the optional fields stay empty for the record check at
    // the end.
    const ValuationRun run{ValuationKind::dcf, "r", {}, {}, {}, {}};
    // Neither row fits the three columns. The first has two values, so C becomes a dash. The
    // second has four: its empty B is the other dash, and the 9 has no column and is dropped.
    YearTable table({"A", "B", "C"}, {{2025, {2.5e6, -0.4e6}}, {2026, {1.25e6, std::nullopt, 1, 9}}}, run);
    QStringList figures;
    for (const RunFigure *f : table.findChildren<RunFigure *>())
        figures.append(f->text() + "|" + f->full() + "|" + f->title());
    // In millions, 1,250,000 rounds to 1.3 and a value of 1 to 0.0, though its full text still
    // says USD 1. Negative amounts have parentheses in the cell and a minus sign in the full text.
    EXPECT_EQ(figures, (QStringList{"2.5|USD 2,500,000|A, year 2025", "(0.4)|USD -400,000|B, year 2025",
                                    "1.3|USD 1,250,000|A, year 2026", "0.0|USD 1|C, year 2026"}));
    EXPECT_EQ(labelTexts(&table, "year-table-dash").size(), 2);
    EXPECT_EQ(labelTexts(&table, "year-table-year"), (QStringList{"2025", "2026"}));

    // A year without values leaves the scale at units, and the caption then names the currency
    // alone.
    YearTable empty({"A"}, {{2025, {}}}, run);
    EXPECT_EQ(labelTexts(&empty, "year-table-caption"), QStringList{"USD"});

    // A record of a run without its optional fields: From and Run only.
    RunRecord record("T", "USD 1", run);
    QStringList fields;
    for (const RecordField *field : record.findChildren<RecordField *>())
        fields.append(field->label());
    EXPECT_EQ(fields, (QStringList{"From", "Run"}));
}

} // namespace
} // namespace mvk
