// The forecast and memo tabs of the "Local underwriting" window.
#include "mac/LocalUnderwriting/Views/UnderwritingWindowFixture.h"
#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskMac/LocalUnderwriting/Views/CaseCardPane.h"
#include "MarviskMac/LocalUnderwriting/Views/ForecastPane.h"
#include "MarviskMac/LocalUnderwriting/Views/JudgmentPane.h"
#include "MarviskMac/LocalUnderwriting/Views/MemoPane.h"
#include "MarviskMac/LocalUnderwriting/Views/OperatingCasePane.h"
#include "MarviskMac/LocalUnderwriting/Views/PEUnderwritingView.h"
#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"
#include "MarviskMac/Widgets/SegmentedPicker.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>

#include <sys/stat.h>

using namespace mvk;
using mvk::test::UnderwritingWindowTest;

namespace {

// Drives the underwriting window through its own fields and buttons, then compares what the panes
// show with what the model stores. Typed assumptions feed the forecast cards, the table and the
// memo at once, while only the save button puts them in the model. decidedView() has to come
// first, since it prepares the case, adopts a decision and creates the view that forecast() and
// memo() reach into. Those two look the underwriting view up on each call, because a new decision
// replaces it. Tests that depend on number formats set the default locale and deliver the change
// event themselves.
class ForecastTabTest : public UnderwritingWindowTest
{
protected:
    // A case whose one decision rejects the add-back, shown on the forecast.
    PEUnderwritingView &decidedView()
    {
        // The decision is adopted before the view is made, so the underwriting side has a decision
        // to work from as soon as it is shown. Accepting zero of the add-back leaves an EBITDA of
        // 9,000,000, the base of the figures expected in the tests below.
        open(copyOfRoom(QStringLiteral("Room")));
        model->runQoE();
        model->adoptDecision(Decimal(), QStringLiteral("Recurs across three fiscal years."));
        makeView();
        return refreshedView();
    }

    PEUnderwritingView &refreshedView()
    {
        // Has to be called again after a new decision, since the reference returned earlier may
        // then belong to a view that was replaced. EXPECT is used because ASSERT cannot return
        // from a function that has a result.
        view->setShowsUnderwriting(true);
        EXPECT_NE(view->underwritingView(), nullptr);
        return *view->underwritingView();
    }

    ForecastPane *forecast() const { return view->underwritingView()->forecastPane(); }
    MemoPane *memo() const { return view->underwritingView()->memoPane(); }
    // Visibility is asked relative to the memo pane, so memo widgets can be checked while the
    // forecast tab is in front.
    bool memoShows(QWidget *widget) const { return shownIn(widget, memo()); }
};

} // namespace

TEST_F(ForecastTabTest, TheFirstCardReadsSavedCaseOnlyWhileTheFieldsHoldTheSavedValues)
{
    PEUnderwritingView &underwriting = decidedView();
    // No saved scenario: the downside, written in the locale.
    EXPECT_EQ(underwriting.fields(),
              (ScenarioFields{QStringLiteral("-5"), QStringLiteral("600,000"), QStringLiteral("96,000,000")}));
    EXPECT_EQ(forecast()->currentCard()->title(), QStringLiteral("Current case"));
    EXPECT_EQ(forecast()->referenceCard()->title(), QStringLiteral("Reference case"));
    EXPECT_EQ(memo()->sourceLabel()->text(), QStringLiteral("Using the illustrative downside assumptions"));
    EXPECT_FALSE(memoShows(memo()->unsavedWarning()));
    EXPECT_EQ(forecast()->operatingCase()->cell(0, 0), QStringLiteral("2024")); // no grouping
    EXPECT_EQ(forecast()->operatingCase()->cell(4, 0), QStringLiteral("2028"));

    // Typing alone changes the working assumptions, not the model, so the memo warns at once that
    // it does not reflect what is in the fields.
    type(forecast()->growthField(), QStringLiteral("3"));
    EXPECT_TRUE(memoShows(memo()->unsavedWarning()));
    forecast()->saveButton()->click();
    ASSERT_TRUE(model->savedScenario().has_value());
    // Growth comes from the typed text and the other two values from the untouched downside
    // fields, grouping separators removed.
    EXPECT_EQ(model->savedScenario()->inputs, (PEForecastInputs{3, 600000, 96'000'000}));
    EXPECT_EQ(forecast()->currentCard()->title(), QStringLiteral("Saved case"));
    EXPECT_EQ(memo()->sourceLabel()->text(), QStringLiteral("Using the saved scenario"));
    EXPECT_FALSE(memoShows(memo()->unsavedWarning()));

    // The comparison with the saved scenario is by value: "3.0" and "3" are the same number, so
    // the title stays "Saved case" and no warning appears.
    type(forecast()->growthField(), QStringLiteral("3.0"));
    EXPECT_EQ(forecast()->currentCard()->title(), QStringLiteral("Saved case"));
    EXPECT_FALSE(memoShows(memo()->unsavedWarning()));
    type(forecast()->growthField(), QStringLiteral("3.5"));
    EXPECT_EQ(forecast()->currentCard()->title(), QStringLiteral("Current case"));
    EXPECT_TRUE(memoShows(memo()->unsavedWarning()));
    type(forecast()->growthField(), QStringLiteral(""));
    EXPECT_TRUE(memoShows(memo()->unsavedWarning())); // the memo stays, with the warning
    EXPECT_TRUE(memoShows(memo()->titleLabel()));
    // Typing the saved value again is enough to clear the warning; no second save is needed.
    type(forecast()->growthField(), QStringLiteral("3"));
    EXPECT_FALSE(memoShows(memo()->unsavedWarning()));

    // "Use reference inputs" gives two identical cards.
    forecast()->findChild<QPushButton *>(QStringLiteral("use-reference"))->click();
    for (const QString &label : {QStringLiteral("Entry multiple"), QStringLiteral("Value at 8×"),
                                 QStringLiteral("Minimum cash"), QStringLiteral("Sponsor MOIC"),
                                 QStringLiteral("Five-year IRR")})
        EXPECT_EQ(forecast()->currentCard()->value(label), forecast()->referenceCard()->value(label));
    // 96,000,000 divided by the adopted EBITDA of 9,000,000 is 10.666..., shown with two decimals.
    EXPECT_EQ(forecast()->currentCard()->value(QStringLiteral("Entry multiple")), QStringLiteral("10.67×"));
    // Eight times the adopted EBITDA of 9,000,000, which neither the growth nor the offer price
    // changes.
    EXPECT_EQ(forecast()->currentCard()->value(QStringLiteral("Value at 8×")), QStringLiteral("$72,000,000"));
}

TEST_F(ForecastTabTest, UnreadableOrRefusedInputsReplaceTheResultsWithTheirMessage)
{
    decidedView();
    // 30 is a readable number beyond the 25% limit, so it reaches the range check; an empty field
    // further down fails earlier and gets a different message.
    type(forecast()->growthField(), QStringLiteral("30"));
    EXPECT_FALSE(visible(forecast()->results()));
    EXPECT_EQ(forecast()->message()->text(), QStringLiteral("Enter growth between −25% and 25%, an offer between $60M "
                                                            "and $145M, and a nonnegative recurring expense within the "
                                                            "model range."));
    // The button depends on whether the fields can be read, not on whether the model accepts them.
    // A click with refused values therefore goes through to the model, which reports the reason.
    EXPECT_TRUE(forecast()->saveButton()->isEnabled());
    forecast()->saveButton()->click(); // the model records the same message and stores nothing
    EXPECT_FALSE(model->savedScenario().has_value());
    EXPECT_EQ(model->errorMessage(), forecast()->message()->text());

    type(forecast()->growthField(), QStringLiteral(""));
    EXPECT_EQ(forecast()->message()->text(), QStringLiteral("Enter a number for each scenario assumption."));
    EXPECT_FALSE(forecast()->saveButton()->isEnabled());
    // Refills the fields with valid text, which must bring back the results and the save button
    // without any other action.
    forecast()->findChild<QPushButton *>(QStringLiteral("restore-downside"))->click();
    EXPECT_TRUE(visible(forecast()->results()));
    EXPECT_FALSE(visible(forecast()->message()));
    EXPECT_TRUE(forecast()->saveButton()->isEnabled());
}

TEST_F(ForecastTabTest, TheTableMarksNoRatioAndTheFirstBreach)
{
    decidedView();
    // Room and decision are taken from the model so that the expected breach is worked out from
    // the same data as the table on screen.
    const PEDataRoom room = model->current()->room;
    const PEQoEDecision decision = model->current()->decisions.last();

    // The downside breaches the leverage limit in a year with positive EBITDA.
    const PEForecast downside = runForecast(room, decision, downsideInputs(room));
    const std::optional<PEForecastYear> breach = firstBreachYear(downside);
    // The year must carry a leverage value, which rules out a breach caused by missing positive
    // EBITDA; that case has its own note and is tested below.
    ASSERT_TRUE(breach && breach->leverage);
    // Rows follow the modeled years in order, so the row is the distance from the first year: with
    // 2024 in row 0, a breach in 2026 would be row 2.
    const int row = int(breach->year - downside.years.first().year);
    // Column 5 turns negative once the limit is passed, and it is still written as a ratio with
    // the multiplication sign.
    EXPECT_TRUE(forecast()->operatingCase()->cell(row, 5).startsWith(QLatin1Char('-')));
    EXPECT_TRUE(forecast()->operatingCase()->cell(row, 5).endsWith(QChar(0x00D7)));
    EXPECT_EQ(forecast()->operatingCase()->note()->text(),
              QStringLiteral("FY ") + QString::number(breach->year) +
                  QStringLiteral(" is the first modeled year outside the illustrative 4.50× leverage limit. Check the "
                                 "executed financing terms before drawing a legal conclusion."));

    // A consulting cost above the margin leaves no positive EBITDA.
    type(forecast()->expenseField(), QStringLiteral("20,000,000"));
    // The high expense is still within the accepted range. The results stay on screen, and only
    // the ratios that need positive earnings are replaced.
    ASSERT_TRUE(visible(forecast()->results()));
    EXPECT_EQ(forecast()->operatingCase()->cell(0, 4), QStringLiteral("N/M"));
    EXPECT_EQ(forecast()->operatingCase()->cell(0, 5), QStringLiteral("N/M"));
    // The earnings note takes the place of the leverage note, because no leverage figure exists
    // for the year it names.
    EXPECT_EQ(forecast()->operatingCase()->note()->text(),
              QStringLiteral("FY 2024 EBITDA is zero or negative. Leverage and headroom cannot be calculated on a "
                             "positive earnings base."));

    // Reference inputs stay inside the limit: no note.
    forecast()->findChild<QPushButton *>(QStringLiteral("use-reference"))->click();
    EXPECT_FALSE(visible(forecast()->operatingCase()->note()));
}

TEST_F(ForecastTabTest, EachOpenPDFWritesAPrivateFileInAFolderOfItsOwn)
{
    QList<QUrl> opened;
    bool opens = true;
    QString copyTarget;
    // The callbacks hold the locals by reference, so later steps change the outcome simply by
    // assigning opens and copyTarget, without installing new callbacks.
    actions.open = [&](const QUrl &file) {
        opened.append(file);
        return opens;
    };
    actions.chooseCopyLocation = [&](QWidget *, const QString &suggested) {
        EXPECT_EQ(suggested, QStringLiteral("Investment Committee Memo.pdf"));
        return copyTarget;
    };
    PEUnderwritingView &underwriting = decidedView();
    underwriting.deliverablePicker()->segment(1)->click();
    ASSERT_EQ(underwriting.tab(), PEUnderwritingView::Tab::memo);
    // Sharing is offered only after an export has produced a file.
    EXPECT_FALSE(memoShows(memo()->shareButton()));
    EXPECT_TRUE(memo()->titleLabel()->text().startsWith(
        QStringLiteral("Investment Committee Underwriting Memorandum — Harbor Point Logistics")));
    screenshot(view.get(), QStringLiteral("local-underwriting-memo"));

    // Two clicks in a row with nothing changed in between: each must write its own file, not reuse
    // the first.
    memo()->openButton()->click();
    memo()->openButton()->click();
    ASSERT_EQ(opened.size(), 2);
    const QString root = PrivateDirectory::root();
    EXPECT_FALSE(underwriting.exportError().has_value());
    EXPECT_TRUE(memoShows(memo()->shareButton()));
    // The file on offer is the one from the latest export, here the second.
    EXPECT_EQ(underwriting.sharedFile(), opened.at(1).toLocalFile());

    QStringList folders;
    for (const QUrl &url : opened) {
        const QFileInfo file(url.toLocalFile());
        EXPECT_EQ(file.fileName(), QStringLiteral("Investment Committee Memo.pdf"));
        // The file's folder sits directly under the private root, with no further level between.
        EXPECT_EQ(file.dir().absolutePath(), QDir(root).filePath(file.dir().dirName()));
        // QUuid::fromString gives a null value for text that is not a UUID, so this also fails for
        // a folder with an ordinary name.
        EXPECT_FALSE(QUuid::fromString(file.dir().dirName()).isNull()) << file.dir().dirName().toStdString();
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(file.filePath()).constData(), &info), 0);
        // The mask removes the file type bits and leaves the permissions: read and write for the
        // owner, nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(file.dir().absolutePath()).constData(), &info), 0);
        // The folder also needs the owner's execute bit, without which the file inside could not
        // be reached.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        QFile pdf(file.filePath());
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        // A PDF starts with these five bytes, so an empty file or one of another format is
        // noticed.
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
        folders.append(file.dir().absolutePath());
    }
    EXPECT_NE(folders.at(0), folders.at(1));

    // Nothing opens it: the file is still offered, with the message.
    opens = false;
    memo()->openButton()->click();
    EXPECT_TRUE(memoShows(memo()->shareButton()));
    // The export itself succeeded, so this message is a direction to the share button, and the new
    // file stays available.
    EXPECT_EQ(underwriting.exportError(), QStringLiteral("The PDF is ready. Use Share PDF to save a copy."));
    EXPECT_EQ(underwriting.exportErrorLine()->text(), QStringLiteral("The PDF is ready. Use Share PDF to save a copy."));
    underwriting.deliverablePicker()->segment(0)->click(); // shown under either tab
    EXPECT_TRUE(visible(underwriting.exportErrorLine()));
    underwriting.deliverablePicker()->segment(1)->click();

    // A failed export shows its reason and leaves the earlier file on offer.
    const QString shared = *underwriting.sharedFile();
    // Moves the root aside and puts a regular file under its name. No folder can be created
    // beneath a file, so the next export fails without any change of permissions.
    ASSERT_TRUE(QDir().rename(root, root + QStringLiteral(".away")));
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    memo()->openButton()->click();
    // Still the three calls made so far: a failed export must not ask for anything to be opened.
    EXPECT_EQ(opened.size(), 3);
    ASSERT_TRUE(underwriting.exportError().has_value());
    EXPECT_NE(*underwriting.exportError(), QStringLiteral("The PDF is ready. Use Share PDF to save a copy."));
    // The path is kept as it was, though the file it names is out of reach until the root is moved
    // back.
    EXPECT_EQ(underwriting.sharedFile(), shared);
    EXPECT_TRUE(memoShows(memo()->shareButton()));
    // The blocking file has to go first to free the name for the rename. The share steps below
    // read the earlier file at its original path, so they need the root in place again.
    ASSERT_TRUE(QFile::remove(root) && QDir().rename(root + QStringLiteral(".away"), root));

    // "Share PDF" saves a copy where the user chose; cancelling does nothing.
    memo()->shareButton()->click();
    // From here on the callback returns a path; the click before it returned none and stood for a
    // cancelled dialog.
    copyTarget = QDir(test::testHome()).filePath(QStringLiteral("copy.pdf"));
    memo()->shareButton()->click();
    QFile copy(copyTarget), source(*underwriting.sharedFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    // The copy is compared byte by byte with the exported file, so a shortened copy or a newly
    // generated PDF with another time would not pass.
    EXPECT_EQ(copy.readAll(), source.readAll());

    // A save with new values starts the export afresh.
    const QDateTime before = underwriting.generatedAt();
    type(forecast()->growthField(), QStringLiteral("2"));
    forecast()->saveButton()->click();
    // The earlier PDF describes the old assumptions, so the save withdraws it together with its
    // error message.
    EXPECT_FALSE(underwriting.sharedFile().has_value());
    EXPECT_FALSE(underwriting.exportError().has_value());
    EXPECT_FALSE(memoShows(memo()->shareButton()));
    EXPECT_FALSE(visible(underwriting.exportErrorLine()));
    EXPECT_NE(underwriting.generatedAt(), before); // the time of the save, from the injected clock
    EXPECT_EQ(memo()->sourceLabel()->text(), QStringLiteral("Using the saved scenario"));
}

TEST_F(ForecastTabTest, TheMessageAfterOpenPDFIsBroughtIntoView)
{
    PEUnderwritingView &underwriting = decidedView(); // nothing opens the file
    // The window is kept low so that the memo overflows and the message can really lie outside the
    // visible part.
    view->resize(980, 520);
    view->show();
    underwriting.deliverablePicker()->segment(1)->click();
    const auto settle = [] {
        // Handling one batch of events can post more, such as a layout followed by a scroll, so a
        // single pass might stop too early.
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    };
    settle();
    auto *scroll = find<QScrollArea>(QStringLiteral("underwriting-scroll"));
    WarningLine *line = underwriting.exportErrorLine();
    const auto lineInView = [&] {
        // Translates the line's rectangle into viewport coordinates; the whole line must fit
        // inside, not just its top edge.
        const QRect inViewport(line->mapTo(scroll->viewport(), QPoint(0, 0)), line->size());
        return scroll->viewport()->rect().contains(inViewport);
    };
    // The same message after a second try is brought into view again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        scroll->ensureWidgetVisible(memo()->openButton()); // the user scrolled to the button
        // With nothing to scroll, the final check would pass without proving anything.
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the memo must be taller than the window";
        // The message must start hidden or out of view. On the second round it is already showing
        // but has been scrolled away, so only a new scroll can bring it back.
        ASSERT_FALSE(visible(line) && lineInView());
        memo()->openButton()->click();
        settle();
        // The text is the same after both attempts, so scrolling cannot depend on the message
        // having changed.
        ASSERT_EQ(underwriting.exportError(), QStringLiteral("The PDF is ready. Use Share PDF to save a copy."));
        EXPECT_TRUE(lineInView()) << "message at " << line->mapTo(scroll->viewport(), QPoint(0, 0)).y()
                                  << " in a viewport " << scroll->viewport()->height() << " high";
    }
}

TEST_F(ForecastTabTest, ANewDecisionMakesAFreshForecastViewFromItsOwnScenario)
{
    PEUnderwritingView &first = decidedView();
    type(forecast()->growthField(), QStringLiteral("2"));
    forecast()->saveButton()->click();
    // Copied as a value, because the first view may be gone by the time the identities are
    // compared.
    const QString firstIdentity = first.identity();
    ASSERT_FALSE(firstIdentity.isEmpty());

    // The same identity keeps the view and its state.
    view->setShowsUnderwriting(false);
    // Hiding and showing again with the same decision must not rebuild the view, so the typed
    // growth of 2 is still in its field.
    PEUnderwritingView &same = refreshedView();
    EXPECT_EQ(same.identity(), firstIdentity);
    EXPECT_EQ(same.fields().growth, QStringLiteral("2"));

    // Accepting part of the add-back creates another decision, and the identity follows the
    // decision, not the case.
    model->adoptDecision(Decimal(250000), QStringLiteral("Interim CFO services ended."));
    PEUnderwritingView &second = refreshedView();
    EXPECT_NE(second.identity(), firstIdentity);
    EXPECT_EQ(second.fields().growth, QStringLiteral("-5")); // the earlier decision's scenario is not used
    EXPECT_EQ(second.tab(), PEUnderwritingView::Tab::forecast);
}

TEST_F(ForecastTabTest, NumbersAreTypedAndShownInTheCurrentLocaleAndFollowItsChanges)
{
    // Set before the view exists, so the fields are filled with German grouping from the start.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    decidedView();
    EXPECT_EQ(forecast()->fields(),
              (ScenarioFields{QStringLiteral("-5"), QStringLiteral("600.000"), QStringLiteral("96.000.000")}));
    type(forecast()->growthField(), QStringLiteral("3,5"));
    ASSERT_TRUE(visible(forecast()->results()));
    // Only the start is compared because German puts the currency after the number.
    EXPECT_TRUE(forecast()->currentCard()->value(QStringLiteral("Value at 8×")).startsWith(QStringLiteral("72.000.000")));
    forecast()->saveButton()->click();
    ASSERT_TRUE(model->savedScenario().has_value());
    EXPECT_EQ(model->savedScenario()->inputs.growthPercent, 3.5);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QEvent change(QEvent::LocaleChange);
    // Changing the default locale does not by itself notify this view, so the event is delivered
    // directly; sendEvent returns after it has been handled.
    QCoreApplication::sendEvent(view.get(), &change);
    // The fields are rewritten from their values, not reread: "3,5" becomes "3.5". Reading the old
    // text by English rules would give another number, since the comma groups there.
    EXPECT_EQ(forecast()->fields(),
              (ScenarioFields{QStringLiteral("3.5"), QStringLiteral("600,000"), QStringLiteral("96,000,000")}));
    // The rewritten texts still stand for the saved values, so a change of locale does not count
    // as an edit.
    EXPECT_EQ(forecast()->currentCard()->title(), QStringLiteral("Saved case"));
    EXPECT_EQ(forecast()->currentCard()->value(QStringLiteral("Value at 8×")), QStringLiteral("$72,000,000"));
    EXPECT_EQ(forecast()->referenceCard()->value(QStringLiteral("Value at 8×")), QStringLiteral("$72,000,000"));

    // The judgment form's amount is typed with a full stop in every locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The event can be sent a second time because sendEvent does not take ownership of it.
    QCoreApplication::sendEvent(view.get(), &change);
    view->workspacePicker()->segment(0)->click();
    view->findChild<QPushButton *>(QStringLiteral("revise-judgment"))->click();
    JudgmentPane *form = view->judgmentPane();
    // Segment 1 is "Accept part", the one disposition that uses the typed amount.
    form->picker()->segment(1)->click();
    type(form->amountField(), QStringLiteral("250000.50"));
    form->rationaleField()->setPlainText(QStringLiteral("Part of it ended."));
    // 9,000,000 plus the accepted 250,000.50 gives 9,250,000.50. The input uses a full stop, but
    // the result is written in German with a decimal comma and no trailing zero.
    EXPECT_EQ(form->preview()->text(), QStringLiteral("Revised EBITDA  9.250.000,5\u00A0US$"));
    // The comma is refused even under the German locale, which leaves the form without an amount
    // to adopt.
    type(form->amountField(), QStringLiteral("250000,50"));
    EXPECT_FALSE(form->adoptButton()->isEnabled());
}

TEST_F(ForecastTabTest, EveryTextIsSizedInScreenPixelsSerifIncluded)
{
    decidedView();
    // Opens the receipt as well, so that its title and amounts exist among the labels searched
    // below.
    view->showReceipt(model->current()->decisions.last());
    // Searches the whole view and returns the first label whose text matches, or null if there is
    // none. Labels without an object name can be found this way.
    const auto label = [this](const std::function<bool(const QString &)> &matches) -> QLabel * {
        for (QLabel *candidate : view->findChildren<QLabel *>())
            if (matches(candidate->text()))
                return candidate;
        return nullptr;
    };
    // The wanted text is captured by value because the returned predicate outlives this call.
    const auto text = [](const QString &wanted) { return [wanted](const QString &t) { return t == wanted; }; };
    struct Row { const char *name; QLabel *label; int pixels; };
    const Row rows[] = {
        {"case title", find<QLabel>(QStringLiteral("case-title")), 34},
        {"receipt title", label(text(QStringLiteral("Decision and evidence"))), 26},
        {"memo title", memo()->titleLabel(), 24},
        {"adopted EBITDA", label([](const QString &t) { return t.endsWith(QStringLiteral(" EBITDA")) && t.startsWith('$'); }), 22},
        {"amount", label([](const QString &t) { return t == QStringLiteral("$9,000,000"); }), 21},
        {"heading", label(text(QStringLiteral("Scenario assumptions"))), 18},
        {"body", label(text(QStringLiteral("Decision and ledger"))), 13},
        {"caption", label(text(QStringLiteral("From the adopted QoE decision"))), 12},
    };
    for (const Row &row : rows) {
        // A label that was not found stops the test with the name of its row instead of being
        // dereferenced.
        ASSERT_NE(row.label, nullptr) << row.name;
        // QFontInfo reports the font actually used, in pixels. QFont::pixelSize would give -1 for
        // a font sized in points.
        EXPECT_EQ(QFontInfo(row.label->font()).pixelSize(), row.pixels) << row.name;
    }
}
