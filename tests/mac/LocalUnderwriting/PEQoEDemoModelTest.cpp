/*
 * Takes the model through a whole case: opening a folder, running the finding, adopting decisions
 * and saving scenarios, with the record on disk compared with the model's current case along the
 * way. Each test works on its own copy of the sample room, in a temporary workspace, under a clock
 * that moves one second per reading. The steps build on each other: a decision needs the finding
 * first, and a scenario belongs to the decision in force when it was saved. Refused or failed
 * steps must set an error message and leave the open case as it was. The last test carries a
 * sample package through to a PDF.
 */
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"
#include "MarviskMac/LocalUnderwriting/Memo/MemoBuilder.h"
#include "MarviskMac/LocalUnderwriting/Memo/MemoPDFWriter.h"
#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "support/DecimalLiteral.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mvk;

// Makes googletest print a QString as readable text in failure messages. It has to stand in the
// global namespace beside QString, where lookup by argument type finds it; inside the unnamed
// namespace below it would be missed.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using test::d;

// Copies only the files directly in the folder, not subfolders, and works for rooms and case
// packages alike. QFile::copy does not overwrite, so the target should be a new folder.
void copyRoom(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}

// One message covers both the amount and the rationale, so a test cannot tell from it which of the
// two was refused.
const QString kInvalidAdoption = QStringLiteral(
    "Enter an amount within the claim to the nearest cent and a rationale of 1–4,000 characters.");

class PEQoEDemoModelTest : public ::testing::Test
{
protected:
    PEQoEDemoModelTest()
    {
        copyRoom(test::examplePath("sample-data-room"), roomPath);
        // The first reading is 757382401.25 and each later one is a second more. A quarter is
        // exact in binary, so times can be compared with plain equality.
        model.setClock([this] { return ReferenceTime{757382400.25 + ++tick}; });
    }
    // Runs the opening to its end, so the outcome can be checked on the next line.
    void open(const QString &path) { test::run(model.openUnderwritingURL(QUrl::fromLocalFile(path))); }
    // No message reads as an empty string here; tests that need to know there is none ask
    // errorMessage() itself.
    QString error() const { return model.errorMessage().value_or(QString()); }
    // Opens the sample room, runs the finding and adopts one decision.
    void openAnalysed()
    {
        open(roomPath);
        model.runQoE();
        // Zero is a valid amount: nothing of the claim is accepted, and the decision is still
        // recorded.
        model.adoptDecision(d("0"), QStringLiteral("Recurring cost."));
        ASSERT_EQ(model.current()->decisions.size(), 1);
    }
    // Reads the record through a fresh CaseStore, so it shows what is on disk and not what the
    // model remembers. A case must be open, since its identifier names the record.
    CaseFile stored() const { return CaseStore(workspace).readCase(*model.caseIdentifier()); }

    // The order of these members matters: the paths are built from the folder, and the model takes
    // the workspace path when it is constructed.
    QTemporaryDir dir;
    QString workspace = dir.path() + QStringLiteral("/support/Marvisk/LocalQoEDemo/v1");
    QString roomPath = dir.path() + QStringLiteral("/room");
    PEQoEDemoModel model{workspace, QStringLiteral("jordan")};
    int tick = 0;
};

} // namespace

TEST_F(PEQoEDemoModelTest, OpensARoomFolderAndStoresTheCase)
{
    int busyChanges = 0;
    QObject::connect(&model, &PEQoEDemoModel::isBusyChanged, [&] { ++busyChanges; });
    // The task is kept unfinished so that the busy state can be seen; the model is already busy
    // when the call returns.
    auto task = model.openUnderwritingURL(QUrl::fromLocalFile(roomPath));
    EXPECT_TRUE(model.isBusy());
    // A second open while the first reads is ignored.
    test::run(model.openUnderwritingURL(QUrl::fromLocalFile(dir.path() + QStringLiteral("/elsewhere"))));
    test::run(std::move(task));
    // Once to busy and once back. The ignored second opening must not add a change.
    EXPECT_EQ(busyChanges, 2);
    EXPECT_FALSE(model.isBusy());
    EXPECT_FALSE(model.errorMessage());
    ASSERT_TRUE(model.current());
    EXPECT_EQ(model.current()->room, loadDataRoom(QUrl::fromLocalFile(roomPath)));
    EXPECT_FALSE(model.current()->analyzed);
    EXPECT_FALSE(model.finding());
    EXPECT_EQ(CaseStore(workspace).readLastCase(), model.caseIdentifier());
    EXPECT_EQ(stored(), *model.current());

    // Nothing to adopt before the finding.
    model.adoptDecision(d("0"), QStringLiteral("x"));
    EXPECT_TRUE(model.current()->decisions.isEmpty());
    model.runQoE();
    ASSERT_TRUE(model.finding());
    EXPECT_TRUE(model.finding()->isRecurring);
    EXPECT_TRUE(stored().analyzed);

    // A copy of the folder elsewhere, or a changed value, is a new empty case.
    const QString firstID = *model.caseIdentifier();
    // The contents are the same, so the new identifier can only come from the folder's path.
    copyRoom(roomPath, dir.path() + QStringLiteral("/copy"));
    open(dir.path() + QStringLiteral("/copy"));
    EXPECT_NE(*model.caseIdentifier(), firstID);
    EXPECT_FALSE(model.current()->analyzed);
    // A trailing slash names the same folder, so the first case comes back with its finding
    // already run.
    open(roomPath + QStringLiteral("/"));
    EXPECT_EQ(*model.caseIdentifier(), firstID);
    EXPECT_TRUE(model.current()->analyzed);
    EXPECT_TRUE(model.finding());
}

TEST_F(PEQoEDemoModelTest, OpenFailuresKeepTheOpenCase)
{
    open(roomPath);
    // A copy, not a reference, so the comparisons below would notice a change to the open case.
    const auto before = model.current();
    open(dir.path() + QStringLiteral("/missing-room"));
    EXPECT_TRUE(model.errorMessage());
    EXPECT_FALSE(model.isBusy());
    EXPECT_EQ(model.current(), before);

    // A stored record edited so that its room no longer matches its folder.
    CaseFile edited = stored();
    // The changed record goes back under its old identifier, so opening the folder finds it and
    // sees that its room differs from the one just read.
    edited.room.name = QStringLiteral("Someone else");
    CaseStore(workspace).storeCase(edited, *model.caseIdentifier());
    open(roomPath);
    EXPECT_EQ(error(), CorruptFileError().errorDescription());
    EXPECT_EQ(model.current(), before);

    // An archive that does not decode: a sentence for the user, not the decoder's log text.
    const QString packagePath = dir.path() + QStringLiteral("/Broken.mvkunderwriting");
    copyRoom(test::examplePath("Sample.mvkunderwriting"), packagePath);
    // The first archive is well-formed JSON without the expected fields, the second is cut off in
    // the middle; each has its own sentence.
    const struct {
        QByteArray archive;
        QString message;
    } unreadable[] = {
        {"{}", QStringLiteral("The data couldn’t be read because it is missing.")},
        {"{\"room\":", QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")},
    };
    for (const auto &c : unreadable) {
        QFile archive(packagePath + QStringLiteral("/adopted-decisions.json"));
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archive.write(c.archive);
        // Closing writes the bytes out before the package is read.
        archive.close();
        open(packagePath);
        EXPECT_EQ(error(), c.message);
        EXPECT_EQ(model.current(), before);
    }

    // A room whose ledger does not tie out opens, but the finding says why it cannot run.
    QFile ledger(roomPath + QStringLiteral("/ledger.csv"));
    // The extra row changes the room's contents and with them the case identifier, so this opening
    // does not meet the mismatched record stored above. It adds 1 to the 600000 of 2023, which
    // gives the 600001 in the message.
    ASSERT_TRUE(ledger.open(QIODevice::Append));
    ledger.write("2023,1.00,management_consulting,Late invoice\n");
    ledger.close();
    open(roomPath);
    EXPECT_FALSE(model.errorMessage());
    model.runQoE();
    EXPECT_EQ(error(), QStringLiteral("FY2023 consulting entries total 600001 USD. The management claim is 600000 USD. "
                                      "Reconcile the source files before adoption."));
    EXPECT_FALSE(model.finding());
}

TEST_F(PEQoEDemoModelTest, AdoptsValidDecisionsOnce)
{
    open(roomPath);
    model.runQoE();
    const QString reason = QStringLiteral("Recurring cost.");
    // In turn: finer than a cent, below zero, one cent above the claim, a rationale that is empty
    // once trimmed, and one a single character too long.
    const struct {
        const char *amount;
        QString rationale;
    } refused[] = {
        {"0.005", reason}, {"-1", reason}, {"600000.01", reason}, {"0", QStringLiteral(" \n\t ")},
        {"0", QString(4001, u'x')},
    };
    for (const auto &c : refused) {
        model.adoptDecision(d(c.amount), c.rationale);
        EXPECT_EQ(error(), kInvalidAdoption) << c.amount;
    }
    model.adoptDecision(Decimal::notANumber(), reason);
    EXPECT_EQ(error(), kInvalidAdoption);
    EXPECT_TRUE(model.current()->decisions.isEmpty());

    // The rationale is stored trimmed. The repeat below is recognised by value, as 12.50 equals
    // 12.5 and the trimmed reasons are the same.
    model.adoptDecision(d("12.50"), QStringLiteral("  ") + reason + QStringLiteral("\n"));
    EXPECT_FALSE(model.errorMessage());
    model.adoptDecision(d("12.5"), reason); // the same decision again records nothing
    ASSERT_EQ(model.current()->decisions.size(), 1);
    // This refers into the model's own list, so it is read before the next adoption can change
    // that list.
    const PEQoEDecision &first = model.current()->decisions[0];
    EXPECT_EQ(first.rationale, reason);
    EXPECT_EQ(first.actor, QStringLiteral("jordan"));
    EXPECT_EQ(first.revisedEBITDA, d("9000012.5"));
    // The sum is 757382401.25, the clock's first reading, so neither the opening nor the refused
    // attempts took one.
    EXPECT_EQ(first.decidedAt.seconds, 757383400.25 - 999); // the injected clock, fraction kept

    // Both upper limits are allowed: the whole claim of 600000 and a rationale of exactly 4,000
    // characters.
    model.adoptDecision(d("600000"), QString(4000, u'y'));
    // Same reason as the first decision but another amount, so it counts as a new one.
    model.adoptDecision(d("0"), reason);
    EXPECT_EQ(model.current()->decisions.size(), 3);
    EXPECT_EQ(stored(), *model.current());
}

TEST_F(PEQoEDemoModelTest, SavesScenariosForTheLatestDecision)
{
    openAnalysed();
    // Growth of 30% lies beyond the limit of 25%; the other two values are the ones accepted
    // below.
    model.saveScenario(30, 600000, 100000000);
    EXPECT_EQ(error(), QStringLiteral("Enter growth between −25% and 25%, an offer between $60M and $145M, and a "
                                      "nonnegative recurring expense within the model range."));
    EXPECT_FALSE(model.current()->scenarios);

    // Saving the same inputs twice for one decision keeps a single scenario.
    model.saveScenario(5, 600000, 100000000);
    model.saveScenario(5, 600000, 100000000);
    EXPECT_FALSE(model.errorMessage());
    ASSERT_EQ(model.current()->scenarios->size(), 1);
    ASSERT_TRUE(model.savedScenario());
    EXPECT_EQ(model.savedScenario()->inputs, (PEForecastInputs{5, 600000, 100000000}));
    EXPECT_EQ(model.savedScenario()->decisionID, model.current()->decisions.last().id);
    EXPECT_EQ(stored(), *model.current());

    // The new decision has no scenario yet, so none is offered, while the one saved for the
    // earlier decision stays in the record.
    model.adoptDecision(d("250000"), QStringLiteral("Interim CFO ended."));
    EXPECT_FALSE(model.savedScenario());
    EXPECT_EQ(model.current()->scenarios->size(), 1);
}

TEST_F(PEQoEDemoModelTest, ReopensTheLastCase)
{
    openAnalysed();
    model.saveScenario(5, 600000, 100000000);
    const CaseFile saved = *model.current();

    // A second model over the same workspace stands for a new start of the application; all it
    // knows comes from disk.
    PEQoEDemoModel again(workspace, QStringLiteral("jordan"));
    again.reopenLastCase();
    ASSERT_TRUE(again.current());
    EXPECT_EQ(*again.current(), saved);
    EXPECT_EQ(again.caseIdentifier(), model.caseIdentifier());
    EXPECT_TRUE(again.finding());

    // A malformed marker: the reopen text followed by the corrupt-file description.
    for (const QByteArray &marker : {model.caseIdentifier()->toUtf8() + '\n', model.caseIdentifier()->toUpper().toUtf8()}) {
        QFile file(workspace + QStringLiteral("/last-case"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(marker);
        file.close();
        PEQoEDemoModel fresh(workspace, QStringLiteral("jordan"));
        fresh.reopenLastCase();
        EXPECT_EQ(fresh.errorMessage(),
                  QStringLiteral("Couldn’t reopen the saved demo. ") + CorruptFileError().errorDescription());
        EXPECT_FALSE(fresh.current());
    }
    // No marker: nothing happens, no message.
    PEQoEDemoModel empty(dir.path() + QStringLiteral("/nothing-here"), QStringLiteral("jordan"));
    empty.reopenLastCase();
    EXPECT_FALSE(empty.current() || empty.errorMessage());
}

TEST_F(PEQoEDemoModelTest, MergesPackageDecisionsByPrefix)
{
    // The sample package's archive holds A, B. Stored histories are arranged beside it.
    const QString packagePath = dir.path() + QStringLiteral("/Sample.mvkunderwriting");
    copyRoom(test::examplePath("Sample.mvkunderwriting"), packagePath);
    const PEDataRoom room = loadDataRoom(QUrl::fromLocalFile(packagePath));
    const QList<PEQoEDecision> archived =
        decodeCaseFile([&] {
            QFile f(packagePath + QStringLiteral("/adopted-decisions.json"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }()).decisions;
    ASSERT_EQ(archived.size(), 2);
    // Differs from B in identifier and rationale, so it can serve as a later third decision or as
    // a rival second one.
    PEQoEDecision extra = archived[1];
    extra.id = QUuid::createUuid();
    extra.rationale = QStringLiteral("Later view.");

    const QString id = CaseStore::caseIdentifier(packagePath, room);
    const CaseStore store(workspace);
    // The longer history wins when the other is its beginning. Nothing or A alone is extended to
    // A, B; A, B and the extra one stay as stored; A followed by the extra one parts from the
    // archive at the second place and is a conflict.
    const struct {
        QList<PEQoEDecision> storedDecisions;
        QList<PEQoEDecision> expected; // empty: the conflict
    } cases[] = {
        {{}, archived},
        {{archived[0]}, archived},
        {archived + QList{extra}, archived + QList{extra}},
        {{archived[0], extra}, {}},
    };
    for (const auto &c : cases) {
        // Stored as not analysed, so the finding expected below must come from the opening itself.
        store.storeCase({room, false, c.storedDecisions, std::nullopt}, id);
        PEQoEDemoModel fresh(workspace, QStringLiteral("jordan"));
        test::run(fresh.openUnderwritingURL(QUrl::fromLocalFile(packagePath)));
        if (c.expected.isEmpty()) {
            EXPECT_EQ(fresh.errorMessage(), QStringLiteral("The imported decisions conflict with this case’s saved history."));
            EXPECT_FALSE(fresh.current());
            // A conflict must leave the stored history untouched.
            EXPECT_EQ(store.readCase(id).decisions, c.storedDecisions);
            continue;
        }
        EXPECT_FALSE(fresh.errorMessage());
        ASSERT_TRUE(fresh.current());
        EXPECT_EQ(fresh.current()->decisions, c.expected);
        EXPECT_TRUE(fresh.current()->analyzed);
        EXPECT_TRUE(fresh.finding());
        EXPECT_EQ(store.readCase(id), *fresh.current());
    }
}

TEST_F(PEQoEDemoModelTest, ReportsImportErrorsButNotCancellation)
{
    model.reportImportError(CancellationError());
    EXPECT_FALSE(model.errorMessage());
    model.reportImportError(RoomError(QStringLiteral("The chooser failed.")));
    EXPECT_EQ(error(), QStringLiteral("The chooser failed."));
}

TEST_F(PEQoEDemoModelTest, StoreFailureLeavesTheModelAsItWas)
{
    openAnalysed();
    const CaseFile before = *model.current();
    // A folder where the record belongs: the atomic replace fails, even for root.
    const QString record = workspace + u'/' + *model.caseIdentifier() + QStringLiteral(".json");
    // The record's file has to go first, since a folder cannot be made under a name already in
    // use.
    ASSERT_TRUE(QFile::remove(record));
    ASSERT_TRUE(QDir().mkdir(record));
    model.adoptDecision(d("1"), QStringLiteral("Another view."));
    EXPECT_TRUE(error().startsWith(QStringLiteral("The file “"))) << error().toStdString();
    // The adoption could not be stored, so the case in memory must not hold it either.
    EXPECT_EQ(*model.current(), before);
    model.saveScenario(5, 600000, 100000000);
    EXPECT_FALSE(model.current()->scenarios);
}

// The offline road end to end: a case package opened, a scenario saved, its memo drawn.
TEST_F(PEQoEDemoModelTest, SamplePackageReachesAMemoPDF)
{
    const QString packagePath = dir.path() + QStringLiteral("/Sample.mvkunderwriting");
    copyRoom(test::examplePath("Sample.mvkunderwriting"), packagePath);
    open(packagePath);
    ASSERT_FALSE(model.errorMessage()) << error().toStdString();
    ASSERT_TRUE(model.finding());
    model.saveScenario(5, 600000, 100000000);
    ASSERT_TRUE(model.savedScenario());

    // The memo takes the latest decision, the one the saved scenario belongs to, so its forecast
    // and its adopted amount fit together.
    const PEInvestmentMemo memo = buildInvestmentMemo(model.current()->room, model.current()->decisions.last(),
                                                      QDateTime(QDate(2025, 1, 2), QTime(9, 30), Qt::UTC),
                                                      model.savedScenario()->inputs);
    EXPECT_EQ(memo.title, QStringLiteral("Investment Committee Underwriting Memorandum — Harbor Point Logistics"));
    EXPECT_EQ(memo.sections.size(), 9);
    EXPECT_TRUE(renderMemoPDF(memo).startsWith("%PDF-"));
}
