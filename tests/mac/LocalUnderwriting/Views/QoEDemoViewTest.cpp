// The "Local underwriting" window over the sample data room and case package.
#include "mac/LocalUnderwriting/Views/UnderwritingWindowFixture.h"
#include "MarviskMac/LocalUnderwriting/Memo/MemoExport.h"
#include "MarviskMac/LocalUnderwriting/Views/DecisionReceiptPane.h"
#include "MarviskMac/LocalUnderwriting/Views/DecisionRow.h"
#include "MarviskMac/LocalUnderwriting/Views/DropZonePane.h"
#include "MarviskMac/LocalUnderwriting/Views/JudgmentPane.h"
#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"
#include "MarviskMac/Widgets/DisclosureGroup.h"
#include "MarviskMac/Widgets/SegmentedPicker.h"


#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>

using namespace mvk;
using mvk::test::UnderwritingWindowTest;

namespace {

// Drops `urls` on the zone as the desktop does; answers whether the drop was taken.
bool drop(QWidget *zone, const QList<QUrl> &urls)
{
    // Events are sent synchronously, so the data on the stack outlives both of them. The enter
    // event goes first, as in a real drag, because the zone reacts to that as well.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &event);
    // A drop can be accepted as an event and still end with the ignore action, so both are
    // checked.
    return event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
}

} // namespace

TEST_F(UnderwritingWindowTest, StartsOnTheWorkspaceTheCaseCallsFor)
{
    {
        // With no case open, the window offers the large drop zone and a title asking for a data
        // room.
        PEQoEDemoView &empty = makeView();
        EXPECT_FALSE(empty.showsUnderwriting());
        EXPECT_TRUE(visible(empty.fullDropZone()));
        EXPECT_EQ(find<QLabel>(QStringLiteral("case-title"))->text(), QStringLiteral("Open a PE data room"));
    }

    // A room without decisions starts on the review, since the forecast needs an adopted one.
    open(copyOfRoom(QStringLiteral("Room")));
    PEQoEDemoView &review = makeView();
    EXPECT_FALSE(review.showsUnderwriting());
    EXPECT_FALSE(visible(review.workspacePicker())); // no decision, no picker
    EXPECT_TRUE(visible(find(QStringLiteral("qoe-review"))));
    EXPECT_TRUE(visible(find(QStringLiteral("run-qoe"))));
    EXPECT_EQ(find<QLabel>(QStringLiteral("case-title"))->text(), QStringLiteral("Harbor Point Logistics"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("case-summary"))->text(), QStringLiteral("FY 2023  ·  USD  ·  7 ledger entries"));
    // Showing the forecast without a decision still shows the review.
    review.setShowsUnderwriting(true);
    EXPECT_TRUE(visible(find(QStringLiteral("qoe-review"))));

    // The package brings its decisions along, so a new window over it starts on the forecast and
    // offers the picker.
    open(package());
    PEQoEDemoView &decided = makeView();
    EXPECT_TRUE(decided.showsUnderwriting());
    EXPECT_TRUE(visible(decided.workspacePicker()));
    ASSERT_NE(decided.underwritingView(), nullptr);
    EXPECT_TRUE(visible(decided.underwritingView()));
    EXPECT_FALSE(visible(find(QStringLiteral("qoe-review"))));
    screenshot(&decided, QStringLiteral("local-underwriting-forecast"));

    // The first segment is the review and the second the forecast.
    decided.workspacePicker()->segment(0)->click();
    EXPECT_TRUE(visible(find(QStringLiteral("qoe-review"))));
    screenshot(&decided, QStringLiteral("local-underwriting-qoe-review"));
}

TEST_F(UnderwritingWindowTest, ShowingTheWindowReopensTheLastCase)
{
    open(copyOfRoom(QStringLiteral("Room")));
    // The new model has no case of its own, so the one seen below can only come from the saved
    // marker. The window is made after it and so works on the new model.
    model = makeModel(); // a new start of the application
    PEQoEDemoView &window = makeView();
    window.show();
    // Lets the show event, and whatever it has queued, be handled before the checks.
    QApplication::processEvents();
    ASSERT_TRUE(model->current().has_value());
    EXPECT_EQ(find<QLabel>(QStringLiteral("case-title"))->text(), QStringLiteral("Harbor Point Logistics"));
    EXPECT_FALSE(visible(window.fullDropZone()));
    EXPECT_TRUE(visible(window.compactDropZone()));
}

TEST_F(UnderwritingWindowTest, WithoutASavedCaseTheFullDropZoneStays)
{
    PEQoEDemoView &window = makeView();
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(model->current().has_value());
    EXPECT_TRUE(visible(window.fullDropZone()));
    // Having no last case is the normal first start and not an error.
    EXPECT_FALSE(visible(window.errorLine()));
    screenshot(&window, QStringLiteral("local-underwriting-empty"));
}

TEST_F(UnderwritingWindowTest, DropsAreTakenOnlyAsOneFileLocationWhileIdle)
{
    PEQoEDemoView &window = makeView();
    DropZonePane *zone = window.fullDropZone();
    const QString room = copyOfRoom(QStringLiteral("Room"));

    // A drag with locations lights the zone up until it leaves.
    QMimeData locations;
    locations.setUrls({QUrl::fromLocalFile(room)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &locations, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(zone->isDropTargeted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(zone, &leave);
    EXPECT_FALSE(zone->isDropTargeted());

    // Refused in turn are two locations at once, a web address and a drag without any location.
    // None of them may start an opening, as the idle checks below confirm.
    EXPECT_FALSE(drop(zone, {QUrl::fromLocalFile(room), QUrl::fromLocalFile(room)}));
    EXPECT_FALSE(zone->isDropTargeted()); // a drop ends the drag
    EXPECT_FALSE(drop(zone, {QUrl(QStringLiteral("https://example.com/room"))}));
    EXPECT_FALSE(drop(zone, {}));
    EXPECT_FALSE(model->isBusy());
    EXPECT_FALSE(model->current().has_value());

    // While an opening runs, a drop is refused and the zone shows progress.
    auto opening = model->openUnderwritingURL(QUrl::fromLocalFile(room));
    ASSERT_TRUE(model->isBusy());
    EXPECT_TRUE(zone->isBusy());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("open-case"))->isEnabled());
    EXPECT_FALSE(drop(zone, {QUrl::fromLocalFile(copyOfRoom(QStringLiteral("Other")))}));
    test::run(std::move(opening));
    // The case is open by now, so the compact zone has taken the place of the full one.
    EXPECT_FALSE(window.compactDropZone()->isBusy());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("open-case"))->isEnabled());
    // A copy, to be compared after the later drops.
    const QString firstCase = model->caseIdentifier().value_or(QString());

    // A single file is taken; the model answers with its own message.
    EXPECT_TRUE(drop(window.compactDropZone(), {QUrl::fromLocalFile(room + QStringLiteral("/earnings.csv"))}));
    // A drop hands back no task to wait for, so the event loop runs until the model is idle again.
    ASSERT_TRUE(test::spinUntil([&] { return !model->isBusy(); }));
    ASSERT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(visible(window.errorLine()));
    EXPECT_EQ(window.errorLine()->text(), *model->errorMessage());
    EXPECT_TRUE(window.errorLine()->label()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(model->caseIdentifier(), firstCase); // the case stays

    // A folder is taken and opened.
    EXPECT_TRUE(drop(window.compactDropZone(), {QUrl::fromLocalFile(copyOfRoom(QStringLiteral("Second")))}));
    ASSERT_TRUE(test::spinUntil([&] { return !model->isBusy(); }));
    // The same files under another path make another case.
    EXPECT_NE(model->caseIdentifier(), firstCase);
    // An opening that succeeds also clears the message of the failed one.
    EXPECT_FALSE(visible(window.errorLine()));
}

TEST_F(UnderwritingWindowTest, TheFolderChooserOpensWhatItReturnsAndNothingWhenCancelled)
{
    PEQoEDemoView &window = makeView();
    // The chooser reads this by reference, so the test changes its reply later without installing
    // it again. Empty stands for a cancelled dialog.
    std::optional<QUrl> answer;
    int asked = 0;
    window.setFolderChooser([&](QWidget *) {
        ++asked;
        return answer;
    });
    find<QPushButton>(QStringLiteral("open-case"))->click();
    EXPECT_EQ(asked, 1);
    // A cancelled choice starts nothing and shows no message.
    EXPECT_FALSE(model->isBusy());
    EXPECT_FALSE(visible(window.errorLine()));

    answer = QUrl::fromLocalFile(package());
    find<QPushButton>(QStringLiteral("open-case"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return !model->isBusy(); }));
    ASSERT_TRUE(model->current().has_value());
    EXPECT_EQ(model->current()->decisions.size(), 2);
    // The window was made without a case, so it has to move to the forecast by itself when the
    // opened one holds decisions.
    EXPECT_TRUE(window.showsUnderwriting());
}

TEST_F(UnderwritingWindowTest, ACaseChangeResetsTheFormAndClosesTheReceipt)
{
    open(package());
    PEQoEDemoView &window = makeView();
    // The button that revises a judgment is on the review, so the window leaves the forecast
    // first.
    window.workspacePicker()->segment(0)->click();
    find<QPushButton>(QStringLiteral("revise-judgment"))->click();
    ASSERT_TRUE(window.isEditingDecision());
    JudgmentPane *form = window.judgmentPane();
    EXPECT_TRUE(visible(form));
    // The second segment accepts a part of the claim and is the one that shows the amount field.
    form->picker()->segment(1)->click();
    type(form->amountField(), QStringLiteral("100000"));
    form->rationaleField()->setPlainText(QStringLiteral("Draft"));
    window.decisionInForceRow()->click();
    ASSERT_TRUE(window.selectedReceipt().has_value());

    // Opening the same case again is no change of case: the form and the receipt stay.
    open(package());
    EXPECT_TRUE(window.selectedReceipt().has_value());
    EXPECT_TRUE(window.isEditingDecision());
    EXPECT_EQ(form->amountField()->text(), QStringLiteral("100000"));

    open(copyOfRoom(QStringLiteral("Room")));
    EXPECT_FALSE(window.selectedReceipt().has_value());
    // The window is never shown in this test, so visibility is asked relative to it; plain
    // isVisible() would be false in any case.
    EXPECT_FALSE(window.receiptPane()->isVisibleTo(&window));
    EXPECT_FALSE(window.isEditingDecision());
    // Reject is the form's starting choice.
    EXPECT_EQ(form->disposition(), Disposition::reject);
    EXPECT_TRUE(form->amountField()->text().isEmpty());
    EXPECT_TRUE(form->rationaleField()->toPlainText().isEmpty());
    EXPECT_FALSE(window.showsUnderwriting()); // the new case holds no decision
    // The forecast is removed, not just hidden, so a pointer to it must not be kept across a
    // change of case.
    EXPECT_EQ(window.underwritingView(), nullptr);

    // Back to the package: a case with decisions opens on the forecast.
    open(package());
    EXPECT_TRUE(window.showsUnderwriting());
}

TEST_F(UnderwritingWindowTest, PriorDecisionsAreListedNewestFirstAndOpenTheirOwnReceipt)
{
    open(package());
    PEQoEDemoView &window = makeView();
    window.workspacePicker()->segment(0)->click();
    // A copy, because the adoption below adds to the model's list.
    const QList<PEQoEDecision> archived = model->current()->decisions;
    ASSERT_EQ(archived.size(), 2);
    // Of the two decisions the latest is in force and is not counted here, so one is left.
    EXPECT_EQ(window.priorDecisions()->title(), QStringLiteral("Prior decisions (1)"));

    find<QPushButton>(QStringLiteral("revise-judgment"))->click();
    JudgmentPane *form = window.judgmentPane();
    form->picker()->segment(2)->click(); // accept all
    form->rationaleField()->setPlainText(QStringLiteral("The claim is supported."));
    // $9,000,000 reported plus the whole claim of $600,000.
    EXPECT_EQ(form->preview()->text(), QStringLiteral("Revised EBITDA  $9,600,000"));
    form->adoptButton()->click();
    ASSERT_EQ(model->current()->decisions.size(), 3);
    EXPECT_FALSE(window.showsUnderwriting()); // the review stays after adopting

    EXPECT_EQ(window.priorDecisions()->title(), QStringLiteral("Prior decisions (2)"));
    EXPECT_FALSE(window.priorDecisions()->isExpanded());
    // The third decision is now in force, so the one before it becomes the first prior row and the
    // oldest comes last.
    const QList<DecisionRow *> rows = window.priorDecisionRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0)->decision().id, archived.at(1).id);
    EXPECT_EQ(rows.at(1)->decision().id, archived.at(0).id);
    EXPECT_EQ(window.decisionInForceRow()->decision(), model->current()->decisions.last());
    EXPECT_EQ(window.decisionInForceRow()->accessibleName(),
              QStringLiteral("Revised EBITDA $9,600,000, view decision and evidence"));

    // Each row has to open its own decision, so the older one is tried first, not the row nearest
    // the decision in force.
    rows.at(1)->click();
    ASSERT_TRUE(window.selectedReceipt().has_value());
    EXPECT_EQ(window.selectedReceipt()->id, archived.at(0).id);
    DecisionReceiptPane *receipt = window.receiptPane();
    EXPECT_EQ(receipt->findChild<QLabel *>(QStringLiteral("receipt-actor"))->text(), QStringLiteral("jordan"));
    EXPECT_EQ(receipt->findChild<QLabel *>(QStringLiteral("receipt-rationale"))->text(), archived.at(0).rationale);
    EXPECT_EQ(receipt->findChild<QLabel *>(QStringLiteral("receipt-snapshot"))->text(),
              QStringLiteral("FY 2023 · Reported $9,000,000 · Claimed $600,000"));
    screenshot(&window, QStringLiteral("local-underwriting-receipt"));

    // Sent straight to the pane, so the test does not depend on keyboard focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(receipt, &escape);
    EXPECT_FALSE(window.selectedReceipt().has_value());
    rows.at(0)->click();
    EXPECT_EQ(window.selectedReceipt()->id, archived.at(1).id);
    // The same pane serves the second receipt, so the pointer taken above is still good; Escape
    // and the button must both clear the selection.
    receipt->doneButton()->click();
    EXPECT_FALSE(window.selectedReceipt().has_value());
}

TEST_F(UnderwritingWindowTest, TheFormResetsWheneverTheModelTakesTheAdoptionDuplicatesIncluded)
{
    open(copyOfRoom(QStringLiteral("Room")));
    PEQoEDemoView &window = makeView();
    find<QPushButton>(QStringLiteral("run-qoe"))->click();
    JudgmentPane *form = window.judgmentPane();
    ASSERT_TRUE(visible(form));

    // Reject needs only a reason.
    EXPECT_FALSE(form->adoptButton()->isEnabled());
    // A reason of blanks alone counts as empty, as it does in the model.
    form->rationaleField()->setPlainText(QStringLiteral(" \n "));
    EXPECT_FALSE(form->adoptButton()->isEnabled());
    form->picker()->segment(1)->click();
    type(form->amountField(), QStringLiteral("250000"));
    form->rationaleField()->setPlainText(QStringLiteral("Interim CFO services ended."));
    ASSERT_TRUE(form->adoptButton()->isEnabled());
    // $9,000,000 plus the accepted part of $250,000.
    EXPECT_EQ(form->preview()->text(), QStringLiteral("Revised EBITDA  $9,250,000"));
    form->adoptButton()->click();
    ASSERT_EQ(model->current()->decisions.size(), 1);
    EXPECT_EQ(form->disposition(), Disposition::reject);
    EXPECT_TRUE(form->amountField()->text().isEmpty());
    EXPECT_FALSE(visible(form));

    // The same amount and reason again adds nothing, and still resets the form.
    find<QPushButton>(QStringLiteral("revise-judgment"))->click();
    form->picker()->segment(1)->click();
    // Spaces and trailing zeros are no difference: the amount is read as a number and the reason
    // is trimmed, so this equals the decision just adopted.
    type(form->amountField(), QStringLiteral(" 250000.00 "));
    form->rationaleField()->setPlainText(QStringLiteral("  Interim CFO services ended.\n"));
    form->adoptButton()->click();
    EXPECT_EQ(model->current()->decisions.size(), 1);
    // The form goes by whether the model refused, not by whether the number of decisions grew.
    EXPECT_FALSE(window.isEditingDecision());
    EXPECT_TRUE(form->rationaleField()->toPlainText().isEmpty());

    // A refused reason keeps the form as typed and shows the model's message.
    find<QPushButton>(QStringLiteral("revise-judgment"))->click();
    // The button accepts this text, since the limit of 4,000 characters is checked by the model
    // and not by the form. After the reset the choice is reject again, so no amount is needed.
    const QString tooLong(4001, QLatin1Char('x'));
    form->rationaleField()->setPlainText(tooLong);
    form->adoptButton()->click();
    EXPECT_EQ(model->current()->decisions.size(), 1);
    EXPECT_EQ(window.errorLine()->text(), QStringLiteral("Enter an amount within the claim to the nearest cent and a "
                                                         "rationale of 1–4,000 characters."));
    EXPECT_EQ(form->rationaleField()->toPlainText(), tooLong);
    EXPECT_TRUE(window.isEditingDecision());

    // The reason grows with its wrapped lines from two to five.
    window.show();
    QApplication::processEvents();
    QPlainTextEdit *reason = form->rationaleField();
    const int line = QFontMetrics(reason->font()).lineSpacing();
    reason->setPlainText(QStringLiteral("x"));
    // One short line already has the minimum height of two. Later heights are measured as
    // differences from it, so frame and margins need not be known.
    const int twoLines = reason->height();
    const int wordsPerLine = reason->viewport()->width() / QFontMetrics(reason->font()).horizontalAdvance(QStringLiteral("word "));
    // 14/5 is 2.8 lines' worth of words: with 20 words to a line that is 56, filling two lines and
    // most of a third. The slack at both ends keeps it at three lines when the estimate is
    // slightly off.
    reason->setPlainText(QStringLiteral("word ").repeated(wordsPerLine * 14 / 5)); // wraps onto three lines
    QApplication::processEvents();
    EXPECT_EQ(reason->height(), twoLines + line);
    window.resize(700, 740); // narrower: the same text wraps onto more lines
    QApplication::processEvents();
    EXPECT_GT(reason->height(), twoLines + line);
    // Back at the first width the field must shrink again, not only grow.
    window.resize(980, 740);
    QApplication::processEvents();
    EXPECT_EQ(reason->height(), twoLines + line);
    // Nine line feeds make ten lines, but the field stops at five, three more than the minimum.
    reason->setPlainText(QStringLiteral("line\n").repeated(9));
    EXPECT_EQ(reason->height(), twoLines + 3 * line);
    // The form takes this long reason without complaint, so the disabled button below is due to
    // the amount alone.
    reason->setPlainText(tooLong);

    // Switching away from a part hides the amount but keeps its text.
    form->picker()->segment(1)->click();
    // Exponent notation is not taken as an amount, although it would spell 100000.
    type(form->amountField(), QStringLiteral("1e5"));
    EXPECT_FALSE(form->adoptButton()->isEnabled());
    EXPECT_FALSE(visible(form->preview()));
    form->picker()->segment(2)->click();
    EXPECT_FALSE(visible(form->amountField()));
    form->picker()->segment(1)->click();
    EXPECT_EQ(form->amountField()->text(), QStringLiteral("1e5"));
}

TEST_F(UnderwritingWindowTest, TextsFromTheDataRoomAreNeverRichText)
{
    const QString room = copyOfRoom(QStringLiteral("Room"));
    QFile earnings(room + QStringLiteral("/earnings.csv"));
    ASSERT_TRUE(earnings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The company name carries markup and an ampersand, characters that a label would interpret if
    // it were left to guess the format.
    earnings.write("name,period,reported_ebitda,claimed_add_back\n<b>Bold</b> & Co,2023,9000000.00,600000.00\n");
    earnings.close();
    open(room);
    PEQoEDemoView &window = makeView();
    QLabel *title = find<QLabel>(QStringLiteral("case-title"));
    EXPECT_EQ(title->text(), QStringLiteral("<b>Bold</b> & Co"));
    // QLabel guesses the format by default, so each label in the window must be set to plain text,
    // whether or not it shows data from the room today.
    for (QLabel *label : window.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(UnderwritingWindowTest, TheFindingListsEveryConsultingEntryInLedgerOrder)
{
    open(copyOfRoom(QStringLiteral("Room")));
    PEQoEDemoView &window = makeView();
    find<QPushButton>(QStringLiteral("run-qoe"))->click();
    auto *bridge = find(QStringLiteral("ebitda-bridge"));
    QStringList amounts;
    // The labels come in the order they were added, so a caption must be followed by its own
    // amount.
    for (QLabel *label : bridge->findChildren<QLabel *>())
        amounts.append(label->text());
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("Reported EBITDA"), QStringLiteral("$9,000,000"),
                                    QStringLiteral("Consulting add-back"), QStringLiteral("$600,000"),
                                    QStringLiteral("Management adjusted"), QStringLiteral("$9,600,000")}));

    // Consulting rows of all three years, in ledger order (line 6 is blank); "none" rows are left out.
    auto *entries = find(QStringLiteral("consulting-entries"));
    QStringList rows;
    // Only direct children are rows; a deeper search would bring in the labels inside them.
    for (QWidget *row : entries->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        rows.append(row->objectName());
    // The numbers are lines of the file and not places in this list, so blank and skipped lines
    // leave gaps.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("ledger-row-2"), QStringLiteral("ledger-row-4"),
                                 QStringLiteral("ledger-row-7"), QStringLiteral("ledger-row-8")}));
    QStringList texts;
    for (QLabel *label : entries->findChild<QWidget *>(QStringLiteral("ledger-row-4"))->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("ledger.csv · row 4"), QStringLiteral("$210,000"),
                                  QStringLiteral("FY 2022 · Procurement program, phase one")}));
    for (DisclosureGroup *group : window.findChildren<DisclosureGroup *>()) {
        if (group->title() == QStringLiteral("Review consulting entries")) {
            // The rows above were found although the group is closed, so they are built before it
            // is opened.
            EXPECT_FALSE(group->isExpanded()); // closed at first
        }
    }
}

TEST_F(UnderwritingWindowTest, ANewErrorIsBroughtIntoViewAndShareStartsInTheDocumentsFolder)
{
    open(package());
    PEQoEDemoView &window = makeView();
    // A low window, so that the page has to scroll.
    window.resize(980, 520);
    window.show();
    // Laying out can queue further events, so one pass may not settle the sizes.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    auto *scroll = find<QScrollArea>(QStringLiteral("underwriting-scroll"));
    scroll->verticalScrollBar()->setValue(0);
    // If everything fitted, the error line would be in view without any scrolling and the test
    // would show nothing.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page must be taller than the window "
        << scroll->widget()->height() << " " << scroll->viewport()->height();

    const QString broken = copyOfRoom(QStringLiteral("Broken"));
    // A room without its ledger cannot be opened, which produces the new error.
    QFile::remove(broken + QStringLiteral("/ledger.csv"));
    open(broken);
    ASSERT_TRUE(model->errorMessage().has_value());
    ASSERT_TRUE(model->current().has_value()) << "the open case stays";
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    WarningLine *line = window.errorLine();
    // The line's rectangle in the viewport's coordinates; all of it has to be inside, not just an
    // edge.
    const QRect inViewport(line->mapTo(scroll->viewport(), QPoint(0, 0)), line->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport))
        << "error line at " << inViewport.y() << " in a viewport " << scroll->viewport()->height() << " high";

    // Share PDF's chooser opens in the documents folder, made when the desktop has none yet.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents).removeRecursively();
    EXPECT_EQ(memoShareStartPath(kMemoFileName), QDir(documents).filePath(kMemoFileName));
    // The folder was removed just before, so only the call above can have made it.
    EXPECT_TRUE(QFileInfo(documents).isDir());
}
