// The deliverables panel's texts and states, and the pure text rules behind them.
#include "fixtures/PerDealModelFixture.h"
#include "MarviskKit/Async/ManualMonotonicClock.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "MarviskMac/Documents/DeliverablesPanel.h"
#include "MarviskMac/Shell/MemoRowSource.h"
#include "MarviskMac/Widgets/LocaleDateText.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/QuietRowStyle.h"
#include "MarviskMac/Widgets/SymbolIcon.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <qpa/qwindowsysteminterface.h>

namespace mvk {
namespace {

using standin::SampleArtifact;
using standin::SampleCIM;
using standin::ScriptedResponse;

const QString kDeal = QStringLiteral("d-harbor");
QDateTime day(int d) { return QDateTime(QDate(2025, 3, d), QTime(12, 0), Qt::UTC); }

// Answers the memo questions with fixed values, so the status text can be tested without a memo
// model.
struct Memo : MemoRowSource
{
    // The virtual functions keep this type from being an aggregate, so the braced values in the
    // table below need a constructor.
    Memo(bool l, std::optional<QString> e, std::optional<QString> w) : loaded(l), error(std::move(e)), word(std::move(w)) {}
    bool loaded = false;
    std::optional<QString> error;
    std::optional<QString> word;
    bool memoHasLoaded() const override { return loaded; }
    std::optional<QString> memoErrorMessage() const override { return error; }
    std::optional<QString> memoStatusWord() const override { return word; }
};

// Collects the texts of all labels with this object name, at any depth. An empty list means that
// no such label exists, so one comparison checks both that a label is there and what it says.
QStringList texts(const QWidget &widget, const QString &name)
{
    QStringList out;
    for (const QLabel *label : widget.findChildren<QLabel *>(name))
        out.append(label->text());
    return out;
}

} // namespace

TEST(DeliverablesPanelTest, TextRules)
{
    // Without a memo source the row falls back to the plain "Read".
    EXPECT_EQ(memoRowStatus(nullptr), QStringLiteral("Read"));
    const std::optional<QString> none;
    // The checks have an order. A memo that has not loaded, or that has an error, reads "Read"
    // even when a word such as "COMPLETE" is at hand. Only then does the word count: none gives
    // "None yet", a known one its own text, and any other is humanized, as "needs_review" shows.
    const QList<std::pair<Memo, QString>> memos = {
        {Memo(false, none, QStringLiteral("COMPLETE")), "Read"},
        {Memo(true, QStringLiteral("boom"), QStringLiteral("COMPLETE")), "Read"},
        {Memo(true, none, none), "None yet"},
        {Memo(true, none, QStringLiteral("complete")), "Ready"},
        {Memo(true, none, QStringLiteral("Regenerating")), "Being written"},
        {Memo(true, none, QStringLiteral("blocked")), "Withheld"},
        {Memo(true, none, QStringLiteral("needs_review")), "Needs review"},
    };
    for (const auto &[memo, expected] : memos)
        EXPECT_EQ(memoRowStatus(&memo), expected);

    ICPackage approved{QStringLiteral("p"), 3, QStringLiteral("approved")};
    // With a decision date, the detail line is the status label and that date. The expected text
    // uses the same date function as the panel, so the test holds in any locale.
    approved.decidedAt = day(4);
    EXPECT_EQ(packageTitle(approved), QStringLiteral("IC package v3"));
    EXPECT_EQ(packageStatusLabel(approved), QStringLiteral("Approved"));
    EXPECT_EQ(packageDetailLine(approved), QStringLiteral("Approved ") + abbreviatedDate(day(4), false));
    // Without a decision the detail line falls back to the package's own text, trimmed.
    ICPackage draft{QStringLiteral("p"), std::nullopt, QStringLiteral("draft"), QStringLiteral("  Base case ")};
    EXPECT_EQ(packageTitle(draft), QStringLiteral("IC package"));
    EXPECT_EQ(packageDetailLine(draft), QStringLiteral("Base case"));
    // With neither a decision nor a text there is no detail line at all, not an empty one.
    ICPackage review{QStringLiteral("p"), 1, QStringLiteral("in_review")};
    EXPECT_EQ(packageStatusLabel(review), QStringLiteral("In review"));
    EXPECT_EQ(packageDetailLine(review), std::nullopt);
    review.status.reset();
    EXPECT_EQ(packageStatusLabel(review), QStringLiteral("Unknown"));

    // Starts with the kind alone. The subtitle then has no separator, so absent parts leave no
    // stray dots.
    DeliverableRow row;
    row.kind = QStringLiteral("IC memo");
    EXPECT_EQ(rowSubtitle(row), QStringLiteral("IC memo"));
    row.date = day(2);
    row.sizeBytes = 2048;
    // Kind, date and size make three parts and so two separators. Counting them avoids depending
    // on how the locale writes the date and the size.
    EXPECT_EQ(rowSubtitle(row).count(QStringLiteral(" \u00b7 ")), 2);
    // No file name has been set yet, which gives the text document symbol. A name without an
    // extension, such as "README" below, gives the plain one instead.
    EXPECT_EQ(fileSymbolName(row), QStringLiteral("doc.text"));
    // The symbol follows the extension whatever its case: "Model.XLSX" is a table and "scan.HEIC"
    // a photo. An extension outside the known groups gets the plain document.
    const QList<std::pair<QString, QString>> symbols = {
        {"Model.XLSX", "tablecells"}, {"deck.key", "rectangle.on.rectangle"}, {"scan.HEIC", "photo"},
        {"notes.md", "doc.text"},     {"archive.zip", "doc"},                  {"README", "doc"},
    };
    for (const auto &[name, symbol] : symbols) {
        row.fileName = name;
        EXPECT_EQ(fileSymbolName(row), symbol) << name.toStdString();
    }
}

TEST(DeliverablesPanelTest, PackageSectionStates)
{
    using Read = ApprovalsModel::PackageRead;
    // A default read means still loading. The section lives only until the end of the statement,
    // so the pointer found in it is tested and not kept.
    EXPECT_TRUE(ICPackageSection(Read{}).findChild<QWidget *>(QStringLiteral("ic-package-loading")));
    EXPECT_EQ(texts(ICPackageSection(Read::failed()), QStringLiteral("ic-package-note")),
              QStringList{"Couldn't check the IC package."});
    // A read that succeeded and found nothing has its own text, distinct from the failed read
    // above.
    EXPECT_EQ(texts(ICPackageSection(Read::loaded(std::nullopt)), QStringLiteral("ic-package-note")),
              QStringList{"No IC package yet."});

    ICPackage draft{QStringLiteral("p"), std::nullopt, QStringLiteral("draft"), QStringLiteral("Base")};
    // A reason made only of white space must not produce a reason line.
    draft.decisionRationale = QStringLiteral("  \n ");
    ICPackageSection section(Read::loaded(draft));
    EXPECT_EQ(texts(section, QStringLiteral("ic-package-status")), QStringList{"Draft"});
    // An undecided package shows a waiting note. Only its presence is checked here, not its
    // wording.
    EXPECT_EQ(texts(section, QStringLiteral("ic-package-waiting")).size(), 1);
    EXPECT_TRUE(texts(section, QStringLiteral("ic-package-reason")).isEmpty());

    ICPackage rejected{QStringLiteral("p"), 2, QStringLiteral("rejected")};
    // The spaces around the reason are trimmed before the prefix is put in front. A decided
    // package also loses the waiting note.
    rejected.decisionRationale = QStringLiteral(" Leverage too high ");
    ICPackageSection decided(Read::loaded(rejected));
    EXPECT_EQ(texts(decided, QStringLiteral("ic-package-reason")), QStringList{"Reason recorded: Leverage too high"});
    EXPECT_TRUE(texts(decided, QStringLiteral("ic-package-waiting")).isEmpty());
}

namespace {

// Holds the two models that the panel reads and records what the panel sets off: the URLs handed
// to the opener and the clicks on the memo row. The server has to be filled before show(), because
// showing the panel starts the loading.
struct PanelFixture : test::PerDealModelFixture<DeliverablesModel>
{
    ManualMonotonicClock clock;
    // Built from the api and auth of the base fixture. As a member of the derived type it is
    // destroyed before them.
    std::unique_ptr<ApprovalsModel> approvals;
    QList<QUrl> opened;
    int memoOpened = 0;

    PanelFixture() : PerDealModelFixture(kDeal)
    {
        makeModel([this](const QUrl &url) {
            opened.append(url);
            return true;
        }, citedExportRoot());
        // The panel starts the poll by itself, so the manual clock must be in place before the
        // panel is shown.
        model->setSleep(clock.sleep());
        approvals = std::make_unique<ApprovalsModel>(kDeal, api, auth.get());
    }
    // Shows the panel and waits until both models have settled, so tests see final states and not
    // the loading ones. The null argument is the memo source, which is why the memo status reads
    // "Read". Tests declare the fixture before the panel, so the panel is destroyed before the
    // models it points to.
    std::unique_ptr<DeliverablesPanel> show()
    {
        auto panel = std::make_unique<DeliverablesPanel>(model.get(), approvals.get(), nullptr, [this] { ++memoOpened; });
        panel->show();
        EXPECT_TRUE(test::spinUntil([&] { return model->hasLoaded() && !approvals->isLoading(); }));
        return panel;
    }
};

} // namespace

TEST(DeliverablesPanelTest, ListStatesFollowTheModel)
{
    {
        PanelFixture f;
        auto panel = f.show();
        EXPECT_EQ(texts(*panel, QStringLiteral("deliverables-empty")),
                  QStringList{"Nothing has been produced for this deal yet."});
        EXPECT_EQ(texts(*panel, QStringLiteral("ic-package-note")), QStringList{"No IC package yet."});
        EXPECT_EQ(texts(*panel, QStringLiteral("deliverables-memo-status")), QStringList{"Read"});
        // A click is delivered directly, so the counter can be read on the next line without
        // waiting.
        panel->findChild<QAbstractButton *>(QStringLiteral("deliverables-memo-row"))->click();
        EXPECT_EQ(f.memoOpened, 1);
    }
    {
        PanelFixture f;
        // Both reads fail, yet the model still counts as loaded, so show() returns.
        f.server.enqueue("GET", QStringLiteral("/api/deals/d-harbor/cim/latest"), ScriptedResponse::error(500, "x"));
        f.server.enqueue("GET", QStringLiteral("/api/deals/d-harbor/artifacts/output"), ScriptedResponse::error(500, "x"));
        auto panel = f.show();
        EXPECT_EQ(texts(*panel, QStringLiteral("deliverables-cim-failed")), QStringList{"Couldn't check the CIM."});
        EXPECT_EQ(texts(*panel, QStringLiteral("deliverables-files-failed")), QStringList{"Couldn't load the files."});
        // After a failure it is unknown whether anything was produced, so the panel must not claim
        // that nothing was.
        EXPECT_TRUE(texts(*panel, QStringLiteral("deliverables-empty")).isEmpty());
    }
}

TEST(DeliverablesPanelTest, RowsOfferTheirOpenControlsAndShowTheOpen)
{
    PanelFixture f;
    auto &ws = f.server.workspace();
    // The rows come out as the CIM, then "A.pdf" of day 3, then "b.exe" of day 2, and the indexes
    // below rely on that order. The last flag differs between the two files, and the one with
    // false gets the unverified mark.
    ws.cims.append(SampleCIM{QStringLiteral("c"), kDeal, QStringLiteral("COMPLETE"), 1, day(1), day(2), 3, {}});
    ws.artifacts.append(SampleArtifact{QStringLiteral("a"), kDeal, QStringLiteral("ic_memo"), QStringLiteral("A.pdf"),
                                       "%PDF", day(3), false, false});
    ws.artifacts.append(SampleArtifact{QStringLiteral("b"), kDeal, QStringLiteral("session_file"),
                                       QStringLiteral("b.exe"), "MZ", day(2), false, true});
    auto panel = f.show();
    const auto rows = panel->findChildren<DeliverableRowView *>();
    ASSERT_EQ(rows.size(), 3);
    // The CIM row has one button for each export format, while a file row has a single open
    // button.
    EXPECT_TRUE(rows[0]->findChild<QPushButton *>(QStringLiteral("deliverable-open-pdf")));
    QPushButton *word = rows[0]->findChild<QPushButton *>(QStringLiteral("deliverable-open-docx"));
    ASSERT_TRUE(word);
    EXPECT_EQ(word->text(), QStringLiteral("Word"));
    EXPECT_EQ(texts(*rows[1], QStringLiteral("deliverable-unverified")).size(), 1);
    QPushButton *open = rows[1]->findChild<QPushButton *>(QStringLiteral("deliverable-open"));
    ASSERT_TRUE(open);
    // The visible buttons look alike from row to row, so the accessible name carries the title to
    // tell them apart.
    EXPECT_EQ(open->accessibleName(), QStringLiteral("Open A.pdf"));
    // A file that cannot be opened keeps its row and says so in place of a status.
    EXPECT_EQ(texts(*rows[2], QStringLiteral("deliverable-status")), QStringList{"Not opened here"});

    word->click();
    // The open is registered within the click, so no wait is needed before reading it.
    EXPECT_EQ(f.model->openingRowId(), QStringLiteral("cim-c"));
    // The rows are looked up again because the panel may have replaced its views when the open
    // began. The pointers found earlier are not used after this point.
    auto busy = panel->findChildren<DeliverableRowView *>();
    EXPECT_TRUE(busy[0]->findChild<QWidget *>(QStringLiteral("deliverable-opening")));
    // Opens run one at a time, so the other rows' buttons are disabled while this one runs.
    EXPECT_FALSE(busy[1]->findChild<QPushButton *>(QStringLiteral("deliverable-open"))->isEnabled());
    ASSERT_TRUE(test::spinUntil([&] { return !f.model->openingRowId(); }));
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_TRUE(f.opened[0].toLocalFile().endsWith(QStringLiteral("Confidential Information Memorandum.docx")));

    // Hidden mid-open: the row offers its buttons again.
    panel->findChildren<DeliverableRowView *>()[1]->findChild<QPushButton *>(QStringLiteral("deliverable-open"))->click();
    // An explicit hide means that the panel went away, and it ends the open at once. The
    // minimizing test below covers the hide that must not.
    panel->hide();
    EXPECT_FALSE(f.model->openingRowId());
}

TEST(DeliverablesPanelTest, MinimizingTheWindowKeepsTheOpenAndTheList)
{
    PanelFixture f;
    f.server.workspace().artifacts.append(SampleArtifact{QStringLiteral("a"), kDeal, QStringLiteral("ic_memo"),
                                                         QStringLiteral("A.pdf"), "%PDF", day(3), false, false});
    auto panel = f.show();
    const QString filesPath = QStringLiteral("/api/deals/d-harbor/artifacts/output");
    // The count after the first load is the baseline for showing that restoring the window adds no
    // request.
    const int listLoads = f.requestCount(filesPath);
    ASSERT_EQ(listLoads, 1);

    // The window system minimizes the window while a file is being opened: the hide it
    // sends is spontaneous and the open goes on.
    panel->findChild<QPushButton *>(QStringLiteral("deliverable-open"))->click();
    // Makes sure that the open is really under way, as otherwise the checks after minimizing would
    // prove nothing.
    ASSERT_TRUE(f.model->openingRowId());
    // Synchronous delivery handles the change before the call returns, so the window state can be
    // checked on the next line.
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        panel->windowHandle(), Qt::WindowMinimized);
    ASSERT_TRUE(panel->isMinimized());
    EXPECT_TRUE(f.model->openingRowId());
    // The open must also finish: its id staying set just after minimizing does not show that the
    // file arrives.
    ASSERT_TRUE(test::spinUntil([&] { return !f.model->openingRowId(); }));
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_TRUE(f.opened[0].toLocalFile().endsWith(QStringLiteral("A.pdf")));

    // Restored: the panel did not go away, so it does not load its list again.
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        panel->windowHandle(), Qt::WindowNoState);
    ASSERT_FALSE(panel->isMinimized());
    // A load that has just begun may not have reached the server yet, so the loading flag is
    // checked along with the request count.
    EXPECT_FALSE(f.model->isLoading());
    EXPECT_EQ(f.requestCount(filesPath), listLoads);
}

TEST(DeliverablesPanelTest, ThePollRestartsWhenTheCIMStartsBeingWritten)
{
    PanelFixture f;
    f.server.workspace().cims.append(
        SampleCIM{QStringLiteral("c"), kDeal, QStringLiteral("COMPLETE"), 1, day(1), day(2), 3, {}});
    auto panel = f.show();
    const QString cimPath = QStringLiteral("/api/deals/d-harbor/cim/latest");
    EXPECT_EQ(f.requestCount(cimPath), 1); // no poll while complete

    // Regenerating after a reload: the poll starts and follows it to complete.
    f.server.workspace().cims.last().status = QStringLiteral("REGENERATING");
    // The reload below takes this reply and the poll takes the next one.
    f.server.enqueue("GET", cimPath, ScriptedResponse::json(200, R"({"cim":{"id":"c","status":"REGENERATING"}})"));
    f.server.enqueue("GET", cimPath, ScriptedResponse::json(200, R"({"cim":{"id":"c","status":"COMPLETE"}})"));
    // The test reloads but does not call the poll itself, so a change to complete can only come
    // from the panel having started it.
    test::run(f.model->loadDeliverables());
    EXPECT_TRUE(test::spinUntil([&] { return !f.model->isCIMBeingWritten(); }));
    // One request from showing the panel, one from the reload and one from the poll make three.
    // The poll waited one interval before its request.
    EXPECT_EQ(f.requestCount(cimPath), 3);
    EXPECT_EQ(f.clock.sleepCount(), 1);
}

} // namespace mvk

namespace mvk {

TEST(DeliverablesPanelTest, RowsDrawTheirFileSymbolTitlesTakeTwoLinesAndTheMemoRowOverhangs)
{
    PanelFixture f;
    auto &ws = f.server.workspace();
    const QString longName = QStringLiteral("Project Northwind management presentation with the full appendix of "
                                            "customer contracts and the quality of earnings bridge, final draft.pptx");
    ws.artifacts.append(SampleArtifact{QStringLiteral("a"), kDeal, QStringLiteral("excel_financial_model"),
                                       QStringLiteral("Model.xlsx"), "x", day(3), false, true});
    ws.artifacts.append(SampleArtifact{QStringLiteral("b"), kDeal, QStringLiteral("team_work_product"), longName, "x",
                                       day(2), false, true});
    auto panel = f.show();
    // The column is made narrow enough that the long name cannot fit on two lines. Pending events
    // are then processed so that the layout is settled before sizes and positions are measured.
    panel->resize(330, 800);
    QApplication::processEvents();
    const auto rows = panel->findChildren<DeliverableRowView *>();
    ASSERT_EQ(rows.size(), 2);
    const QColor secondary = MacTheme::instance().color(ThemeColor::textSecondary);
    // The spreadsheet is dated a day later than the presentation, so it is the first row.
    for (const auto &[row, symbol] : {std::pair{rows[0], "tablecells"}, std::pair{rows[1], "rectangle.on.rectangle"}}) {
        const QLabel *icon = row->findChild<QLabel *>(QStringLiteral("deliverable-symbol"));
        ASSERT_TRUE(icon);
        const QImage shown = icon->pixmap().toImage();
        // Drawn with the same symbol, color and size as the row, so the images can be compared
        // pixel by pixel. The side is 15 * 1.25 = 18.75, rounded to 19.
        const QImage expected = symbolIcon(QString::fromLatin1(symbol), secondary, 15)
                                    .pixmap(QSize(qRound(15 * 1.25), qRound(15 * 1.25)))
                                    .toImage();
        EXPECT_EQ(shown, expected) << symbol;
    }

    // The long title: two lines at most, its start and its end kept.
    const QLabel *title = rows[1]->findChild<QLabel *>(QStringLiteral("deliverable-title"));
    ASSERT_TRUE(title);
    const QString text = title->text();
    // The ellipsis proves that the name was shortened. With the start and the extension both still
    // there, the cut must be in the middle, so the reader can still see the file type.
    ASSERT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Project"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".pptx"))) << text.toStdString();
    // The height may exceed two line spacings by one pixel for rounding. The next check asks for
    // more than one line, so the title has to wrap and not merely be cut to a single line.
    EXPECT_LE(title->height(), 2 * title->fontMetrics().lineSpacing() + 1);
    EXPECT_GT(title->height(), title->fontMetrics().lineSpacing());

    // The memo row, in the quiet row look, reaches 6 points past the column on both sides.
    auto *memo = panel->findChild<QuietRowStyleButton *>(QStringLiteral("deliverables-memo-row"));
    ASSERT_TRUE(memo);
    EXPECT_FALSE(memo->rowStyle().isSelected);
    EXPECT_EQ(memo->rowStyle().height, 30);
    EXPECT_EQ(quietRowOverhang(panel.get()), kQuietRowOverhang);
    // The heading is found by its text and serves as the reference for the column's left edge and
    // width.
    const QLabel *heading = nullptr;
    for (const QLabel *label : panel->findChildren<QLabel *>())
        if (label->text() == QLatin1String("IC package"))
            heading = label;
    ASSERT_TRUE(heading);
    // Both positions are mapped to the panel, because coordinates inside different parents cannot
    // be compared. With an overhang of 6, a heading at x 20 and 290 wide calls for a row at x 14
    // that is 302 wide.
    EXPECT_EQ(memo->mapTo(panel.get(), QPoint()).x(), heading->mapTo(panel.get(), QPoint()).x() - kQuietRowOverhang);
    EXPECT_EQ(memo->width(), heading->width() + 2 * kQuietRowOverhang);
    const QLabel *memoSymbol = memo->findChild<QLabel *>(QStringLiteral("deliverables-memo-symbol"));
    ASSERT_TRUE(memoSymbol);
    // The row's inner margin cancels the overhang, so the symbol lines up with the heading
    // although the row itself begins further left.
    EXPECT_EQ(memoSymbol->mapTo(panel.get(), QPoint()).x(), heading->mapTo(panel.get(), QPoint()).x());
}

} // namespace mvk
