// The comparables and statements panels over their models, against the stand-in's
// published analysis of the sample deals.
#include "MarviskMac/Analysis/CompsFigure.h"
#include "MarviskMac/Analysis/CompsModel.h"
#include "MarviskMac/Analysis/CompsPanel.h"
#include "MarviskMac/Analysis/FigureStrip.h"
#include "MarviskMac/Analysis/SourceLinkButton.h"
#include "MarviskMac/Analysis/StatementCell.h"
#include "MarviskMac/Analysis/StatementTable.h"
#include "MarviskMac/Analysis/StatementsModel.h"
#include "MarviskMac/Analysis/StatementsPanel.h"
#include "MarviskMac/Analysis/StatisticsTable.h"
#include "MarviskMac/Published/ValuationNotice.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/RecordField.h"
#include "fixtures/ShellFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace mvk {
namespace {

using standin::ScriptedResponse;

// The texts of the visible labels under `root`, in creation order.
QStringList labelTexts(const QWidget *root)
{
    // Labels are gathered from the whole subtree and empty ones skipped, so a test that compares
    // the full list also fails when an unexpected label turns up anywhere below the root.
    QStringList out;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            out.append(label->text());
    return out;
}

// Reads the label of each field in a record popover. Comparing the result with a whole list pins
// which fields are present and also their order.
QStringList fieldLabels(const QWidget *record)
{
    QStringList out;
    for (const RecordField *field : record->findChildren<RecordField *>())
        out.append(field->label());
    return out;
}

// Signs in once, then holds one comparables model and one statements model for a deal. Tests
// switch deals with useDeal() and build panels through the show helpers, which return with the
// load finished.
struct PanelFixture : ::testing::Test, test::ShellFixture
{
    // Declared before the models because they keep company with its raw pointer: members are
    // destroyed in reverse order, so both models go first and the auth model last.
    std::unique_ptr<AuthModel> auth;
    std::unique_ptr<CompsModel> comps;
    std::unique_ptr<StatementsModel> statements;

    // The token has to be stored before restoreSession() runs, and the session restored before the
    // models are made, so that their first requests go out signed in.
    PanelFixture()
    {
        auth = std::make_unique<AuthModel>(authService);
        storeValidToken();
        test::run(auth->restoreSession());
        useDeal(QStringLiteral("d-northwind"));
    }

    // Replaces both models, which destroys the previous ones. Panels are built on the raw model
    // pointers, so a panel from the previous deal must be gone before this is called; the tests
    // keep such panels in inner blocks for that reason.
    void useDeal(const QString &deal)
    {
        comps = std::make_unique<CompsModel>(deal, api, auth.get());
        statements = std::make_unique<StatementsModel>(deal, api, auth.get());
    }

    // Shows the panel (which starts the load) and waits for the load it joined.
    std::unique_ptr<CompsPanel> showComps()
    {
        auto panel = std::make_unique<CompsPanel>(comps.get());
        panel->resize(640, 900);
        panel->show();
        test::run(comps->load());
        // Widgets given up with deleteLater() stay in the child tree until their deferred delete
        // event is delivered, and no event loop is sure to do that here. Without the flush,
        // findChild() could still return widgets of the loading state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel;
    }

    // Same sequence as showComps(), for the statements model: show, wait for the load, then flush
    // deferred deletions so that lookups see the final widgets alone.
    std::unique_ptr<StatementsPanel> showStatements()
    {
        auto panel = std::make_unique<StatementsPanel>(statements.get());
        panel->resize(640, 900);
        panel->show();
        test::run(statements->loadStatements());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel;
    }
};

TEST_F(PanelFixture, CompsStatesShowTheirTexts)
{
    {
        // This panel is built but never shown, so it stays in its waiting state, with the progress
        // widget present and no request sent.
        CompsPanel idle(comps.get());
        EXPECT_NE(idle.findChild<QWidget *>("comps-progress"), nullptr);
        EXPECT_EQ(server.requestsTo("/api/valuations/d-northwind").size(), 0); // loads only when shown
    }
    useDeal(QStringLiteral("d-harbor"));
    {
        auto panel = showComps();
        auto *notice = panel->findChild<ValuationNotice *>("comps-withheld");
        ASSERT_NE(notice, nullptr);
        // The server's own reason is appended to the fixed opening words, and a withheld analysis
        // carries no disclaimer.
        EXPECT_EQ(notice->text(), "The comparables are withheld: The analysis changed after it was published.");
        EXPECT_EQ(panel->findChild<QWidget *>("comps-disclaimer"), nullptr);
    }
    useDeal(QStringLiteral("d-cobalt"));
    {
        auto panel = showComps();
        EXPECT_EQ(labelTexts(panel.get()),
                  (QStringList{"No published comparables for this deal yet.",
                               "Comparable companies and precedent transactions appear here once an analysis "
                               "publishes them. They are run and edited in the web app."}));
    }
    // The same deal now answers 403 with an empty object, so the access text has to come from the
    // status and not from the body. The new model made by useDeal() starts without the earlier
    // answer.
    server.setResponse("GET", "/api/valuations/d-cobalt", ScriptedResponse::json(403, "{}"));
    useDeal(QStringLiteral("d-cobalt"));
    {
        auto panel = showComps();
        EXPECT_EQ(labelTexts(panel.get()), QStringList{"You don't have access to this deal's comparables."});
    }
}

TEST_F(PanelFixture, LoadedCompsShowSectionsNoticesRowsAndNotes)
{
    QUrl opened;
    // The opener is set on the class and not on one button, so it applies to the links inside the
    // panel too. Clicks are recorded in the local variable instead of reaching a browser.
    SourceLinkButton::setOpener([&opened](const QUrl &url) {
        opened = url;
        return true;
    });
    auto panel = showComps();
    ASSERT_NE(panel->findChild<QWidget *>("comps-disclaimer"), nullptr);
    auto *unsourced = panel->findChild<ValuationNotice *>("comps-peers-unsourced");
    ASSERT_NE(unsourced, nullptr);
    EXPECT_TRUE(unsourced->text().startsWith("1 company is listed without figures"));
    // The company without figures still has its row among the five; it loses its numbers, not its
    // place in the list.
    EXPECT_EQ(panel->findChildren<QWidget *>("comps-peer").size(), 5);
    EXPECT_EQ(panel->findChildren<QWidget *>("comps-precedent").size(), 4);
    EXPECT_EQ(panel->findChildren<StatisticsTable *>("comps-statistics").size(), 2);
    EXPECT_EQ(panel->findChildren<QWidget *>("comps-caption").size(), 2);
    EXPECT_EQ(panel->findChildren<QWidget *>("comps-figures-withheld").size(), 1);

    const QStringList texts = labelTexts(panel.get());
    EXPECT_TRUE(texts.contains("Data: S&P Capital IQ, FactSet, Entered by an analyst."));
    EXPECT_TRUE(texts.contains("How the peers were screened: Asset-light North American freight and contract "
                               "logistics, revenue $0.5B-$5B."));
    // Peer statistics are withheld by the unsourced row; the precedents' EV/EBITDA by its count.
    EXPECT_EQ(panel->findChildren<QLabel *>("comps-statistic-withheld").size(), 4);
    ASSERT_NE(panel->findChild<QWidget *>("comps-withheld-multiple-note"), nullptr);
    // QStringList::indexOf() needs the expression to match the entire string, so the trailing ".*"
    // is required; with the opening words alone it would find nothing.
    const qsizetype trading = texts.indexOf(QRegularExpression("^A row marked \"trading multiple\".*"));
    const qsizetype forward = texts.indexOf(QRegularExpression("^A row marked \"forward multiple\".*"));
    EXPECT_GE(trading, 0);
    // indexOf() gives -1 for no match. With the trading note known to be at 0 or later, a larger
    // index proves both that the forward note exists and that it comes second.
    EXPECT_GT(forward, trading);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("PitchBook · Trading multiple")));

    const QList<SourceLinkButton *> links = panel->findChildren<SourceLinkButton *>("precedent-link");
    // Two of the four precedents carry a link. The count is asserted because the list is indexed
    // right below.
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0]->text(), "Open source link (sec.gov)");
    links[0]->click();
    EXPECT_EQ(opened, QUrl("https://www.sec.gov/Archives/edgar/data/0000000/pinecrest-8k.htm"));
    // The recording opener refers to a local variable of this test, so it is replaced by one that
    // captures nothing before that variable goes out of scope.
    SourceLinkButton::setOpener([](const QUrl &) { return true; });
}

TEST_F(PanelFixture, FiguresOpenTheirRecords)
{
    auto panel = showComps();
    const QList<CompsFigure *> figures = panel->findChildren<CompsFigure *>("comps-figure");
    ASSERT_FALSE(figures.isEmpty());
    // The first peer's market capitalisation: 4,210.4 million.
    CompsFigure *marketCap = figures.first();
    // The button rounds 4,210,400,000 to "$4.21B", while the accessible name and the record give
    // the full amount.
    EXPECT_EQ(marketCap->text(), "$4.21B");
    EXPECT_EQ(marketCap->accessibleName(),
              "Meridian Freight Corp, market capitalisation, USD 4,210,400,000. Opens its record.");
    EXPECT_EQ(marketCap->toolTip(), "Show this figure's record");
    marketCap->click();
    ASSERT_TRUE(marketCap->showsRecord());
    // The record is looked up through the figure's own popover, so a record belonging to another
    // figure cannot satisfy the check.
    QWidget *record = marketCap->popover()->findChild<QWidget *>("comps-record");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(fieldLabels(record),
              (QStringList{"Data source", "As of", "Published analysis", "Analysis run", "Stored"}));
    EXPECT_EQ(record->findChild<QLabel *>("record-figure")->text(), "USD 4,210,400,000");
    // This peer's record has no link button, in contrast to the linked precedent further down.
    EXPECT_EQ(record->findChild<QPushButton *>("comps-record-link"), nullptr);
    marketCap->popover()->hide();
    // Delivers any deletion that hiding the popover has posted, so that showsRecord() is read
    // after the clean-up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(marketCap->showsRecord());

    // A precedent figure with a link offers it; a statistic's record has the origin only.
    CompsFigure *precedentFigure = nullptr;
    // All figures share one object name, so a particular one is found by its title, made of the
    // row's name and the measure.
    for (CompsFigure *figure : figures)
        if (figure->title() == "Pinecrest Logistics, enterprise value")
            precedentFigure = figure;
    ASSERT_NE(precedentFigure, nullptr);
    precedentFigure->click();
    QWidget *precedentRecord = precedentFigure->popover()->findChild<QWidget *>("comps-record");
    // A precedent's record has the announcement date and the basis of its multiples where the
    // peer's has "As of"; the last three fields are the same for both.
    EXPECT_EQ(fieldLabels(precedentRecord), (QStringList{"Data source", "Announced", "Multiples measured on",
                                                         "Published analysis", "Analysis run", "Stored"}));
    EXPECT_NE(precedentRecord->findChild<QPushButton *>("comps-record-link"), nullptr);
    precedentFigure->popover()->hide();

    // The last table belongs to the precedents. The peer statistics are withheld as a whole, so a
    // statistic with a figure has to be looked for here.
    auto *statistics = panel->findChildren<StatisticsTable *>("comps-statistics").last();
    CompsFigure *median = statistics->findChild<CompsFigure *>("comps-figure");
    ASSERT_NE(median, nullptr);
    EXPECT_EQ(median->title(), "EV/Revenue, median");
    // The button shows one decimal and full() two, so 1.16 appears as "1.2x" without the finer
    // value being lost.
    EXPECT_EQ(median->text(), "1.2x");
    EXPECT_EQ(median->full(), "1.16x");
    EXPECT_EQ(median->record().fields.size(), 3);
    EXPECT_EQ(median->record().link, std::nullopt);
}

// Checks that one notice appears at a time although several would apply. The three payloads share
// the same rows, two of them without a source, yet the unsourced notice shows up in the last case
// alone: an explicit withholding comes first, then the lack of a priced count, then missing
// sources.
TEST_F(PanelFixture, PrecedentNoticesTakeTurns)
{
    // Wraps a "latest" object in an eligible document. The three closing braces end the precedent
    // block, the valuations and the document, so the argument must be a complete object of its
    // own.
    const auto body = [](const char *latest) {
        return QByteArray(R"({"publication_id":"p","readiness":{"eligibility_status":"eligible"},)"
                          R"("valuations":{"precedent_transactions":{"latest":)")
            + latest + "}}}";
    };
    // A JSON fragment without its outer braces, to be completed by each case. A names a source
    // while B and C do not, which gives the "2 transactions" of the third text.
    const char *rows = R"("transactions":[{"target":"A","dataSource":"S","multipleBasis":"ltm_at_announcement"},)"
                       R"({"target":"B","multipleBasis":"spot"},{"target":"C"}])";
    // The first two cases have a summary without "pricedCount"; the third sets it to 1, which gets
    // past the unchecked notice and lets the unsourced one appear.
    const struct
    {
        QByteArray latest;
        const char *identifier;
        const char *text;
    } cases[] = {
        {QByteArray("{") + rows + R"(,"multiples_withheld":{"reason":"Too far apart."},"summary":{}})",
         "comps-precedent-withheld", "Median and range are withheld. The server says: Too far apart."},
        {QByteArray("{") + rows + R"(,"summary":{}})", "comps-precedent-unchecked",
         "Median and range are withheld: this set was stored before the server's publication check for precedent "
         "multiples, so it is not known to have passed it."},
        {QByteArray("{") + rows + R"(,"summary":{"pricedCount":1}})", "comps-precedent-unsourced",
         "2 transactions are listed without figures: the server names no data source for them. Median and range "
         "are withheld with them."},
    };
    const QStringList notices{"comps-precedent-withheld", "comps-precedent-unchecked", "comps-precedent-unsourced"};
    for (const auto &c : cases) {
        server.setResponse("GET", "/api/valuations/d-northwind", ScriptedResponse::json(200, body(c.latest)));
        // A new model is needed on each pass, after the response is set, because the previous one
        // holds the result of the previous payload.
        useDeal(QStringLiteral("d-northwind"));
        auto panel = showComps();
        // All three identifiers are looked up in each case, so the absence of the other two
        // notices is tested along with the presence of the expected one.
        for (const QString &identifier : notices) {
            auto *notice = panel->findChild<ValuationNotice *>(identifier);
            EXPECT_EQ(notice != nullptr, identifier == c.identifier) << identifier.toStdString();
            if (notice) {
                EXPECT_EQ(notice->text(), c.text);
            }
        }
        // Never with a notice: the withheld-multiple note. No peers: the "holds no" note.
        EXPECT_EQ(panel->findChild<QWidget *>("comps-withheld-multiple-note"), nullptr);
        // The payload has no block for comparable companies at all, and the panel says so instead
        // of leaving the section out.
        EXPECT_TRUE(labelTexts(panel.get()).contains("The published analysis holds no comparable companies."));
        // Only announcement and unrecognised bases: neither basis note.
        EXPECT_TRUE(labelTexts(panel.get()).filter(QRegularExpression("^A row marked")).isEmpty());
    }
}

TEST_F(PanelFixture, StatementsWaitAndFailureTexts)
{
    {
        StatementsPanel idle(statements.get());
        EXPECT_NE(idle.findChild<QWidget *>("statements-progress"), nullptr);
    }
    // The response has to be in place before the panel is shown, since showing it starts the load.
    server.setResponse("GET", "/api/financial/data/d-northwind", ScriptedResponse::json(403, "{}"));
    auto panel = showStatements();
    EXPECT_EQ(labelTexts(panel.get()), QStringList{"You don't have access to this deal's financial statements."});
    // Holds because showStatements() has flushed deferred deletions; a progress widget merely
    // scheduled for deletion would still be found.
    EXPECT_EQ(panel->findChild<QWidget *>("statements-progress"), nullptr);
}

TEST(FigureStrip, FallsOntoTwoLinesWhenOneDoesNotFit)
{
    // The limit works out at 90 pixels a figure: seven need 630. One pixel less splits them, with
    // the odd figure on the first line, hence 4 and 3.
    EXPECT_EQ(FigureStrip::lineCounts(7, 630), QList<int>{7});
    EXPECT_EQ(FigureStrip::lineCounts(7, 629), (QList<int>{4, 3}));
    EXPECT_EQ(FigureStrip::lineCounts(5, 300), (QList<int>{3, 2}));
    // Three figures would need 270 pixels, so even the split does not fit into 100. The strip
    // still stops at two lines and does not go on to a third.
    EXPECT_EQ(FigureStrip::lineCounts(5, 100), (QList<int>{3, 2})); // neither fits: two lines

    // Five copies of a cell without a value; the next line fills the second one. The strip must
    // therefore show one figure and four dashes.
    QList<CompsCell> cells(5, CompsCell{"EV", "enterprise value", std::nullopt, CompsCell::Kind::money});
    cells[1].value = -2'500'000;
    FigureStrip strip("Delta", cells, {});
    strip.resize(300, strip.heightForWidth(300));
    EXPECT_EQ(strip.lineCounts(), (QList<int>{3, 2}));
    // Five figures fit on one line at 450 pixels (5 × 90) but need two at 300, so the narrower
    // strip has to be taller.
    EXPECT_GT(strip.heightForWidth(300), strip.heightForWidth(450));
    const QList<QLabel *> dashes = strip.findChildren<QLabel *>("comps-no-figure");
    ASSERT_EQ(dashes.size(), 4);
    // A dash still tells a screen reader which row and measure it stands for, and that there is no
    // figure.
    EXPECT_EQ(dashes.first()->accessibleName(), "Delta, enterprise value, no figure");
    CompsFigure *figure = strip.findChild<CompsFigure *>("comps-figure");
    // A negative amount is in parentheses in the short form and has a minus sign in the full one.
    EXPECT_EQ(figure->text(), "($2.5M)");
    EXPECT_EQ(figure->full(), "USD -2,500,000");
}

TEST_F(PanelFixture, StatementsStatesPickerAndTable)
{
    useDeal(QStringLiteral("d-cobalt"));
    {
        auto panel = showStatements();
        EXPECT_EQ(labelTexts(panel.get()),
                  (QStringList{"No published financial statements for this deal yet.",
                               "Statements appear here once an analysis publishes them. Run or review the analysis "
                               "in the web app."}));
    }
    useDeal(QStringLiteral("d-harbor"));
    {
        auto panel = showStatements();
        ASSERT_NE(panel->findChild<ValuationNotice *>("statements-withheld"), nullptr);
    }
    useDeal(QStringLiteral("d-northwind"));
    auto panel = showStatements();
    // Only the fixed opening of the title is compared; what follows it is left open.
    EXPECT_TRUE(panel->findChild<QLabel *>("statements-title")->text().startsWith("Published financial snapshot of "));
    auto *table = panel->findChild<StatementTable *>("statement-table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->findChild<QLabel *>("statement-unit")->text(), "USD, in millions");
    QStringList periods;
    for (const QLabel *label : table->findChildren<QLabel *>("statement-period"))
        periods.append(label->text());
    EXPECT_EQ(periods, (QStringList{"FY2022", "FY2023", "FY2024"}));
    // This label is present when the statement has periods that are not listed as columns. A
    // statement with none left out has no such label, as the StatementTable test below checks.
    EXPECT_NE(table->findChild<QLabel *>("statement-excluded"), nullptr);
    EXPECT_EQ(table->findChildren<QWidget *>("statement-row").size(), 11);

    auto *income = panel->findChild<QPushButton *>("statements-kind-income_statement");
    ASSERT_NE(income, nullptr);
    EXPECT_TRUE(income->isChecked());
    EXPECT_FALSE(panel->findChild<QPushButton *>("statements-kind-balance_sheet")->isChecked());

    // The derived EBITDA of FY2022 is a dash; a figure opens its record.
    StatementCell *revenue = nullptr;
    // A cell without a figure has no button, so the pointer is tested before its name is read. The
    // prefix holds both row and period, which singles out one cell.
    for (StatementCell *cell : table->findChildren<StatementCell *>())
        if (cell->button() && cell->button()->accessibleName().startsWith("Revenue, FY2024"))
            revenue = cell;
    ASSERT_NE(revenue, nullptr);
    // The table is in millions, so 498.1 in the cell is the 498,100,000 of the accessible name.
    EXPECT_EQ(revenue->button()->text(), "498.1");
    EXPECT_EQ(revenue->button()->accessibleName(), "Revenue, FY2024, USD 498,100,000. Opens its record.");
    revenue->button()->click();
    QWidget *record = revenue->popover()->findChild<QWidget *>("figure-record");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(fieldLabels(record), (QStringList{"From", "Statement", "Snapshot's confidence for FY2024", "Snapshot",
                                                "Publication"}));
    // Index 2 is the confidence field, third in the order checked just above.
    EXPECT_EQ(record->findChildren<RecordField *>()[2]->value(), "88%");
    revenue->popover()->hide();
    // Dashes share one object name, so the accessible name has to identify the one for EBITDA in
    // FY2022.
    bool derivedDash = false;
    for (const QLabel *dash : table->findChildren<QLabel *>("statement-no-figure"))
        derivedDash = derivedDash || dash->accessibleName() == "EBITDA, FY2022, no figure";
    EXPECT_TRUE(derivedDash);

    // Picking a kind the snapshot lacks shows its notice; picking the selected one changes nothing.
    panel->findChild<QPushButton *>("statements-kind-cash_flow_statement")->click();
    // The click replaces the content, and the old widgets have to be gone before the panel is
    // searched again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(statements->selectedKind(), StatementKind::cashFlow);
    EXPECT_EQ(panel->findChild<QLabel *>("statements-notice")->text(),
              "The published snapshot has no cash flow statement. Cash flow is not constructed from the other "
              "statements.");
    // The pointer is kept to compare identity: had the second click on the same kind rebuilt the
    // content, the lookup would return another widget even with the same text.
    QWidget *before = panel->findChild<QLabel *>("statements-notice");
    panel->findChild<QPushButton *>("statements-kind-cash_flow_statement")->click();
    EXPECT_EQ(panel->findChild<QLabel *>("statements-notice"), before);
    panel->findChild<QPushButton *>("statements-kind-balance_sheet")->click();
    // Flushed again so that the rows counted next belong to the balance sheet's table and the cash
    // flow notice is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->findChild<StatementTable *>("statement-table")->findChildren<QWidget *>("statement-row").size(),
              10);
    EXPECT_TRUE(panel->findChild<QPushButton *>("statements-kind-balance_sheet")->isChecked());
}

TEST(StatementTable, EmptyStatementsShowTheirNotices)
{
    // The tables in this test are built directly from values, with no model, server or panel
    // involved.
    PublishedStatements snapshot{"snap", std::nullopt, std::nullopt, {}};
    // There is a row with a figure but no period to put it under, so the notice replaces the
    // table. The count of 0 adds no second sentence.
    PublishedStatement noPeriods{StatementKind::income, {}, 0, {{"revenue", "Revenue", {1.0}}}, "USD"};
    StatementTable a(noPeriods, snapshot);
    EXPECT_EQ(labelTexts(&a), QStringList{"No period in this statement is labelled as actual."});
    // The opposite case: a period but no rows. The 3 stands for periods left out, which brings in
    // the sentence on budget and projection periods.
    PublishedStatement noRows{StatementKind::income, {{"FY2024", "FY2024", std::nullopt}}, 3, {}, "USD"};
    StatementTable b(noRows, snapshot);
    EXPECT_EQ(labelTexts(&b), (QStringList{"The published snapshot has no figures for this statement's actual periods.",
                                           "Budget, projection and unlabelled periods are not shown here."}));

    // A zero is a figure; a row shorter than the periods ends in dashes.
    PublishedStatement shortRow{StatementKind::income,
                                {{"FY2023", "FY2023", 1.5}, {"FY2024", "FY2024", std::nullopt}},
                                0,
                                {{"revenue", "Revenue", {0.0}}},
                                "EUR"};
    StatementTable c(shortRow, snapshot);
    // Zero is the sole figure here and the unit stays a plain "EUR", without the "in millions"
    // that the larger amounts above get.
    EXPECT_EQ(c.findChild<QLabel *>("statement-unit")->text(), "EUR");
    // One value for two periods: the 0.0 becomes a button under FY2023, and FY2024 has nothing to
    // read and becomes a dash.
    EXPECT_EQ(c.findChildren<QPushButton *>("statement-figure").size(), 1);
    EXPECT_EQ(c.findChildren<QLabel *>("statement-no-figure").size(), 1);
    EXPECT_EQ(c.findChild<QLabel *>("statement-excluded"), nullptr);
}

TEST(RecordField, LongValuesAreShortenedInTheMiddle)
{
    const QFont font = MacTheme::font(ThemeFont::caption);
    const QString shortId = QStringLiteral("fs-northwind-0412");
    // A text that fits into two lines of 268 pixels is returned unchanged, without an ellipsis.
    EXPECT_EQ(RecordField::middleShortened(shortId, font, 268, 2), shortId);
    // 408 characters with a distinct beginning and end, so the checks below can tell that the cut
    // was made in the middle and both ends survived.
    const QString longId = QStringLiteral("pub-") + QString(400, QLatin1Char('a')) + QStringLiteral("-end");
    const QString shown = RecordField::middleShortened(longId, font, 268, 2);
    EXPECT_TRUE(shown.startsWith("pub-aaa")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("aaa-end")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LT(shown.size(), longId.size());

    RecordField field("Snapshot", longId, 2);
    field.resize(268, 60);
    // Qt delivers the resize event of a hidden widget when it is shown, so the field is shown
    // before its shortened text is read.
    field.show();
    // value() keeps the complete text; the shortening affects shownValue() alone.
    EXPECT_EQ(field.value(), longId);
    EXPECT_TRUE(field.shownValue().contains(QChar(0x2026)));
    EXPECT_TRUE(field.shownValue().endsWith("-end"));
}

TEST_F(PanelFixture, CaptionsFollowALocaleChange)
{
    auto panel = showComps();
    // Looks the label up afresh on each call, since the locale change may replace the caption's
    // widgets and a kept pointer could dangle.
    const auto captionText = [&panel] {
        return panel->findChild<QWidget *>("comps-caption")->findChild<QLabel *>()->text();
    };
    const QString before = captionText();
    EXPECT_TRUE(before.startsWith("Published analysis, stored ")) << before.toStdString();
    // A default-constructed QLocale is the current default, so this must be taken before
    // setDefault() is called.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent change(QEvent::LocaleChange);
    // Changing the default locale does not tell existing widgets, so the event is sent by hand.
    // sendEvent() returns after it has been handled, and the caption can be read at once.
    QCoreApplication::sendEvent(panel.get(), &change);
    const QString after = captionText();
    // The default is shared by the whole process, so it is put back before the checks and cannot
    // affect later tests.
    QLocale::setDefault(saved);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains(QString::fromUtf8("März")) || after.contains("Mär")) << after.toStdString();
}

} // namespace
} // namespace mvk
