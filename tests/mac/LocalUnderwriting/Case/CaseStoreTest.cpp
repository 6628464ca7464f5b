/*
 * Checks how a case is identified, stored, encoded as JSON and read back, and which decision
 * archives are accepted for a data room. The helpers start from the sample room: decision builds a
 * decision that adds up against it, archivedCase wraps decisions into a case, package writes
 * encoded bytes beside copies of the two CSV files, and archiveError turns the reader's outcome
 * into text. Rejected archives are made by spoiling an acceptable one, so the expected message
 * belongs to the rule that was broken. Each test works in its own temporary folder.
 */
#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/LocalUnderwriting/Case/CaseStore.h"
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/LocalUnderwriting/Case/DecisionArchive.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"
#include "support/DecimalLiteral.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

using namespace mvk;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// with QString and not move into the unnamed one below. Failed comparisons then print the text
// itself.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using test::d;

// A file that cannot be opened reads as empty, so a comparison with expected content still fails.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void and leaves only this helper; the calling test
// carries on after a failed open.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

PEDataRoom sampleRoom()
{
    return loadDataRoom(QUrl::fromLocalFile(test::examplePath("sample-data-room")));
}

// The revised figure is computed from the room, so the decision reconciles by construction:
// 250000.00 on the reported 9000000 gives 9250000. The archive reader takes it only while accepted
// lies between 0 and the claimed 600000.
PEQoEDecision decision(const char *id, const char *accepted)
{
    const PEDataRoom room = sampleRoom();
    PEQoEDecision result;
    result.id = QUuid::fromString(QLatin1StringView(id));
    result.actor = QStringLiteral("jordan");
    // More digits than a double holds at this size; the nearest double is written as
    // 757382400.1234568, which the round-trip test looks for in the JSON.
    result.decidedAt = {757382400.123456789};
    result.rationale = QStringLiteral("Recurs every year.");
    result.accepted = d(accepted);
    result.revisedEBITDA = room.reportedEBITDA + result.accepted;
    return result;
}

class CaseStoreTest : public ::testing::Test
{
protected:
    // A package with the sample room and `archive` as its decision archive.
    QString package(const QByteArray &archive)
    {
        // The running number keeps packages apart, so one test can write several without
        // overwriting an earlier one.
        const QString path = dir.path() + QStringLiteral("/Case%1.mvkunderwriting").arg(++count);
        QDir().mkpath(path);
        for (const char *name : {"earnings.csv", "ledger.csv"})
            QFile::copy(test::examplePath(QStringLiteral("sample-data-room/") + QLatin1StringView(name)),
                        path + u'/' + QLatin1StringView(name));
        writeAll(path + QStringLiteral("/adopted-decisions.json"), archive);
        return path;
    }
    CaseFile archivedCase(QList<PEQoEDecision> decisions)
    {
        // Marked analyzed because the archive reader refuses a case that is not. Having no
        // scenarios leaves their key out of the JSON.
        return CaseFile{sampleRoom(), true, std::move(decisions), std::nullopt};
    }
    // Folds the outcome into one string: the reader's own message, a fixed text for content that
    // does not decode, or another for success. An archive that is wrongly accepted therefore shows
    // up as a plain mismatch.
    QString archiveError(const QString &path)
    {
        try {
            readDecisionArchive(QUrl::fromLocalFile(path), sampleRoom());
        } catch (const UnderwritingError &error) {
            return error.errorDescription();
        } catch (const DecodingError &) {
            return QStringLiteral("(decoding error)");
        }
        return QStringLiteral("(no error)");
    }
    QTemporaryDir dir;
    int count = 0;
};

// Expected when the case as a whole does not fit: it was not analyzed, its ledger rows are in
// another order, or it holds no decisions.
const QString kMismatch =
    QStringLiteral("The archived decision does not match earnings.csv and ledger.csv in this case.");
// Expected when a single decision breaks a rule on its amount, total, actor, rationale or
// identifier.
const QString kAttribution =
    QStringLiteral("A decision has missing attribution or does not reconcile to the source EBITDA bridge.");
const QString kNotAnArchive = QStringLiteral("The case must contain a local decision archive.");

} // namespace

TEST_F(CaseStoreTest, IdentifiersFollowTheCleanedPathAndTheRoom)
{
    const PEDataRoom room = sampleRoom();
    const QString folder = dir.path() + QStringLiteral("/deal");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    const QString id = CaseStore::caseIdentifier(folder, room);
    EXPECT_EQ(id.size(), 64);
    EXPECT_EQ(id, id.toLower());
    // A trailing slash, a detour through "sub/.." and a doubled slash with "." all clean to the
    // same path, so the same folder keeps its stored case however it is spelled.
    EXPECT_EQ(CaseStore::caseIdentifier(folder + u'/', room), id);
    EXPECT_EQ(CaseStore::caseIdentifier(folder + QStringLiteral("/sub/.."), room), id);
    EXPECT_EQ(CaseStore::caseIdentifier(dir.path() + QStringLiteral("//./deal"), room), id);

    // Cleaning works on the text of the path and does not resolve links: the alias leads to the
    // same folder but gets an identifier of its own.
    ASSERT_TRUE(QFile::link(folder, dir.path() + QStringLiteral("/alias")));
    EXPECT_NE(CaseStore::caseIdentifier(dir.path() + QStringLiteral("/alias"), room), id);
    EXPECT_NE(CaseStore::caseIdentifier(dir.path() + QStringLiteral("/other"), room), id);
    PEDataRoom changed = room;
    changed.ledger[0].description += u'.';
    EXPECT_NE(CaseStore::caseIdentifier(folder, changed), id);
    // The room's decimals count by value: 600000 and 600000.00 are the same room.
    changed = room;
    changed.claimedAddBack = d("600000.000");
    EXPECT_EQ(CaseStore::caseIdentifier(folder, changed), id);
}

TEST_F(CaseStoreTest, StoreCreatesOwnerOnlyFoldersAndExactMarker)
{
    const QString workspace = dir.path() + QStringLiteral("/support/Marvisk/LocalQoEDemo/v1");
    const CaseStore store(workspace);
    const QString id = CaseStore::caseIdentifier(dir.path(), sampleRoom());
    // With no marker written yet the last case is simply absent. Only a marker that exists and is
    // malformed throws, as the end of this test shows.
    EXPECT_FALSE(store.readLastCase().has_value());
    store.storeCase(archivedCase({}), id);
    store.writeLastCase(id);

    // Every level the store had to create is checked, not just the innermost. The mask 0777 drops
    // the file type bits, and 0700 leaves group and others without access.
    for (const char *level : {"/support", "/support/Marvisk", "/support/Marvisk/LocalQoEDemo", "/support/Marvisk/LocalQoEDemo/v1"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.path() + QLatin1StringView(level)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << level;
    }
    EXPECT_EQ(readAll(workspace + QStringLiteral("/last-case")), id.toUtf8());
    EXPECT_EQ(store.readLastCase(), id);
    EXPECT_EQ(store.readCase(id), archivedCase({}));
    EXPECT_EQ(QDir(workspace).entryList(QDir::Files), (QStringList{id + QStringLiteral(".json"), "last-case"}));

    // A trailing line break, capitals, 63 characters, an empty file and a lone lead byte of a
    // longer UTF-8 sequence all count as corruption. The reader neither trims nor repairs the
    // marker.
    for (const QByteArray &bad :
         {id.toUtf8() + '\n', id.toUpper().toUtf8(), id.left(63).toUtf8(), QByteArray(), id.toUtf8() + "\xE2"}) {
        writeAll(workspace + QStringLiteral("/last-case"), bad);
        EXPECT_THROW(store.readLastCase(), CorruptFileError);
    }
}

TEST_F(CaseStoreTest, CaseFileRoundTripsExactly)
{
    CaseFile original = archivedCase({decision("6f1c2a7e-3b4d-4e8f-9a10-2b3c4d5e6f70", "250000.00")});
    // Eighteen significant digits survive only if the amount stays decimal all the way: doubles of
    // this size are 0.25 apart, so one would turn .78 into .75.
    original.room.reportedEBITDA = d("1234567890123456.78");
    // The decision was built on the sample's figure, so its total is recomputed for the new one:
    // 1234567890123456.78 + 250000.00 = 1234567890373456.78.
    original.decisions[0].revisedEBITDA = original.room.reportedEBITDA + original.decisions[0].accepted;
    // Doubles that shortened output would change: 0.1 + 0.2 needs 17 digits (0.30000000000000004),
    // and nextafter gives the double just below 757382400.5. That is why the comparisons below are
    // exact and allow no tolerance.
    original.scenarios = QList<ScenarioRevision>{
        {original.decisions[0].id, {0.1 + 0.2, 100.0 / 3.0, 96000000.000000015}, QStringLiteral("jordan"),
         {std::nextafter(757382400.5, 0.0)}}};

    const QByteArray json = encodeCaseFile(original);
    const CaseFile back = decodeCaseFile(json);
    EXPECT_EQ(back, original) << json.constData();
    EXPECT_EQ(back.room.reportedEBITDA.toString(), QStringLiteral("1234567890123456.78"));
    EXPECT_EQ(back.decisions[0].decidedAt.seconds, 757382400.123456789);
    EXPECT_EQ(back.scenarios->at(0).inputs.growthPercent, 0.1 + 0.2);
    EXPECT_EQ(back.scenarios->at(0).inputs.annualExpense, 100.0 / 3.0);
    EXPECT_EQ(back.scenarios->at(0).savedAt.seconds, std::nextafter(757382400.5, 0.0));

    // Keys in declaration order, exact digits, capital UUIDs, compact.
    EXPECT_TRUE(json.startsWith(R"({"room":{"name":"Harbor Point Logistics","reportedEBITDA":1234567890123456.78,)"
                                R"("claimedAddBack":600000,"period":2023,"ledger":[{"physicalRow":2,"year":2021,)"
                                R"("amount":185000,"adjustmentCode":"management_consulting","description":)"))
        << json.left(300).constData();
    EXPECT_TRUE(json.contains(R"(]},"analyzed":true,"decisions":[{"id":"6F1C2A7E-3B4D-4E8F-9A10-2B3C4D5E6F70",)"
                              R"("actor":"jordan","decidedAt":757382400.1234568,"rationale":)"))
        << json.constData();
    EXPECT_TRUE(json.contains(R"("accepted":250000,"revisedEBITDA":1234567890373456.78}],"scenarios":[{"decisionID":)"));
    EXPECT_FALSE(json.contains('\n'));
    // Absent scenarios leave the key out instead of writing null, though the reader takes null as
    // absent too.
    EXPECT_FALSE(encodeCaseFile(archivedCase({})).contains("scenarios"));
}

TEST_F(CaseStoreTest, ReadingAcceptsAnyKeyOrderAndRequiresKeys)
{
    // The room's text comes from a real encoding, so the hand-written JSON below can only go wrong
    // in what surrounds it.
    const QByteArray room = JSONValue::parse(encodeCaseFile(archivedCase({})))[u"room"].serialize();
    // Unknown keys are ignored at both levels, a lower-case id is accepted, and 9000000.00 reads
    // as equal to 9000000.
    const QByteArray reordered = R"({"extra":[1,{"x":null}],"decisions":[{"revisedEBITDA":9000000.00,"accepted":0,)"
                                 R"("rationale":"r","decidedAt":1.5,"actor":"a","id":"6f1c2a7e-3b4d-4e8f-9a10-2b3c4d5e6f70",)"
                                 R"("note":"x"}],"scenarios":null,"analyzed":false,"room":)" + room + "}";
    const CaseFile read = decodeCaseFile(reordered);
    EXPECT_EQ(read.room, sampleRoom());
    EXPECT_FALSE(read.scenarios.has_value());
    EXPECT_EQ(read.decisions[0].id, QUuid::fromString(QStringLiteral("6F1C2A7E-3B4D-4E8F-9A10-2B3C4D5E6F70")));
    EXPECT_EQ(read.decisions[0].revisedEBITDA, d("9000000"));

    // After the two missing keys come a number in place of a Boolean, an object in place of the
    // scenario list, a decision with nothing but an id in braces, no bytes at all, and an array at
    // the top level.
    for (const QByteArray &bad : {
             QByteArray(R"({"decisions":[],"room":)" + room + "}"),       // no analyzed
             QByteArray(R"({"analyzed":true,"room":)" + room + "}"),      // no decisions
             QByteArray(R"({"analyzed":1,"decisions":[],"room":)" + room + "}"),
             QByteArray(R"({"analyzed":true,"decisions":[],"scenarios":{},"room":)" + room + "}"),
             QByteArray(R"({"analyzed":true,"decisions":[{"id":"{6f1c2a7e-3b4d-4e8f-9a10-2b3c4d5e6f70}"}],"room":)" + room + "}"),
             QByteArray(""), QByteArray("[]")}) {
        EXPECT_THROW(decodeCaseFile(bad), DecodingError) << bad.constData();
    }
}

TEST_F(CaseStoreTest, DecisionArchiveChecks)
{
    // These two sit at the ends of the accepted range: none of the claim, and all 600000 of it.
    const PEQoEDecision a = decision("6F1C2A7E-3B4D-4E8F-9A10-2B3C4D5E6F70", "0");
    const PEQoEDecision whole = decision("8A2D3B4C-5E6F-4A7B-8C9D-0E1F2A3B4C5D", "600000");
    EXPECT_EQ(readDecisionArchive(QUrl::fromLocalFile(test::examplePath("Sample.mvkunderwriting")), sampleRoom()).size(), 2);
    EXPECT_EQ(readDecisionArchive(QUrl::fromLocalFile(package(encodeCaseFile(archivedCase({a, whole})))), sampleRoom()),
              (QList<PEQoEDecision>{a, whole}));

    // Size limit on the bytes read: exactly the limit passes, one more fails.
    QByteArray padded = encodeCaseFile(archivedCase({a}));
    // Trailing spaces are valid JSON white space, so the padding changes the size and not the
    // content.
    padded.append(QByteArray(kDecisionArchiveByteLimit - padded.size(), ' '));
    EXPECT_EQ(archiveError(package(padded)), QStringLiteral("(no error)"));
    padded.append(' ');
    EXPECT_EQ(archiveError(package(padded)), QStringLiteral("The local decision archive is too large."));

    // Missing: the file system's own error; a folder or link in its place: the archive text.
    const QString missing = package({});
    QFile::remove(missing + QStringLiteral("/adopted-decisions.json"));
    try {
        readDecisionArchive(QUrl::fromLocalFile(missing), sampleRoom());
        ADD_FAILURE();
    } catch (const FileSystemError &error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
    QDir().mkdir(missing + QStringLiteral("/adopted-decisions.json"));
    EXPECT_EQ(archiveError(missing), kNotAnArchive);
    const QString linked = package({});
    QFile::remove(linked + QStringLiteral("/adopted-decisions.json"));
    // The link's target is an archive that was accepted above, so only the link itself can be the
    // reason for refusal.
    QFile::link(test::examplePath("Sample.mvkunderwriting/adopted-decisions.json"),
                linked + QStringLiteral("/adopted-decisions.json"));
    EXPECT_EQ(archiveError(linked), kNotAnArchive);
    // An empty regular file passes the checks on the file and fails only when it is decoded.
    EXPECT_EQ(archiveError(package({})), QStringLiteral("(decoding error)"));

    CaseFile notAnalysed = archivedCase({a});
    notAnalysed.analyzed = false;
    CaseFile reordered = archivedCase({a});
    std::swap(reordered.room.ledger[0], reordered.room.ledger[1]);
    for (const CaseFile &c : {notAnalysed, reordered, archivedCase({})})
        EXPECT_EQ(archiveError(package(encodeCaseFile(c))), kMismatch);

    // Starts from the acceptable decision for the whole claim, so only the change passed in can
    // make it invalid.
    const auto with = [&](auto change) {
        PEQoEDecision bad = whole;
        change(bad);
        return bad;
    };
    // In order: three decimal places, a negative amount, a cent above the claim, a total one cent
    // off, a blank actor, a blank rationale, 4001 characters, and one id used twice. Where the
    // amount changes the total follows it (9000000 + 100.005 = 9000100.005), so the sum is not
    // what fails.
    const QList<PEQoEDecision> invalid[] = {
        {with([](PEQoEDecision &x) { x.accepted = d("100.005"); x.revisedEBITDA = d("9000100.005"); })},
        {with([](PEQoEDecision &x) { x.accepted = d("-1"); x.revisedEBITDA = d("8999999"); })},
        {with([](PEQoEDecision &x) { x.accepted = d("600000.01"); x.revisedEBITDA = d("9600000.01"); })},
        {with([](PEQoEDecision &x) { x.revisedEBITDA = d("9600000.01"); })},
        {with([](PEQoEDecision &x) { x.actor = QStringLiteral(" \n\t"); })},
        {with([](PEQoEDecision &x) { x.rationale = QStringLiteral("  \n"); })},
        {with([](PEQoEDecision &x) { x.rationale = QString(4001, u'x'); })},
        {a, with([&](PEQoEDecision &x) { x.id = a.id; })},
    };
    for (const auto &decisions : invalid)
        EXPECT_EQ(archiveError(package(encodeCaseFile(archivedCase(decisions)))), kAttribution);

    // 4,000 user-perceived characters as stored (each accented letter two code units), a
    // leading space among them, pass.
    const PEQoEDecision longest = with([](PEQoEDecision &x) {
        // One space and 3999 pairs make 7999 code units, so a limit on QString::size() would
        // refuse this text.
        x.rationale = QStringLiteral(" ") + QString(3999, u'e').replace(u'e', QStringLiteral("e\u0301"));
    });
    EXPECT_EQ(archiveError(package(encodeCaseFile(archivedCase({longest})))), QStringLiteral("(no error)"));
}
