/*
 * Checks that a folder with earnings.csv and ledger.csv loads into the expected room, or is
 * refused with the exact message for the rule it breaks. The fixture writes raw bytes into a new
 * numbered folder and errorOf turns a load into its message, so byte order marks, line ends and
 * broken UTF-8 reach the reader unaltered. Cases replace or extend one of the valid base contents.
 * The CSV tests at the end call the record splitter and the amount parser directly, without files.
 */
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/LocalUnderwriting/Case/FileHandle.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mvk;

namespace {

// The reader compares headers exactly: one space after a comma is already refused, as a case below
// shows.
const QByteArray kEarningsHeader = "name,period,reported_ebitda,claimed_add_back\n";
const QByteArray kLedgerHeader = "year,amount,adjustment_code,description\n";
// Uses the header above and so has to be defined after it, because globals in one source file are
// initialized in the order of their definitions.
const QByteArray kGoodEarnings = kEarningsHeader + "Acme Co,2023,9000000,600000\n";
// One entry for each fiscal year from 2021 to 2023, the span the reader asks for when the period
// is 2023. Dropping the 2022 row alone is enough to have the room refused.
const QByteArray kGoodLedger = kLedgerHeader +
                               "2021,100,management_consulting,A\n"
                               "2022,100,management_consulting,B\n"
                               "2023,600000,management_consulting,C\n";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DataRoomReaderTest : public ::testing::Test
{
protected:
    QString room(const QByteArray &earnings, const QByteArray &ledger)
    {
        // Each call gets a new folder, so a test can hold several rooms at once and spoil one
        // without touching the others.
        const QString path = dir.path() + QStringLiteral("/room%1").arg(++count);
        QDir().mkpath(path);
        writeFile(path + "/earnings.csv", earnings);
        writeFile(path + "/ledger.csv", ledger);
        return path;
    }
    // A load that succeeds returns a fixed text, so a room that should have been refused shows up
    // as a mismatch. It builds a local file URL from the path, which is why the tests of other
    // URLs call loadDataRoom themselves.
    QString errorOf(const QString &path)
    {
        try {
            loadDataRoom(QUrl::fromLocalFile(path));
        } catch (const UnderwritingError &error) {
            return error.errorDescription();
        }
        return QStringLiteral("(no error)");
    }
    QTemporaryDir dir;
    int count = 0;
};

} // namespace

TEST_F(DataRoomReaderTest, ReadsTheSampleRoom)
{
    const PEDataRoom sample = loadDataRoom(QUrl::fromLocalFile(test::examplePath("sample-data-room")));
    EXPECT_EQ(sample.name, QStringLiteral("Harbor Point Logistics"));
    EXPECT_EQ(sample.period, 2023);
    EXPECT_EQ(sample.reportedEBITDA.toString(), QStringLiteral("9000000"));
    EXPECT_EQ(sample.claimedAddBack.toString(), QStringLiteral("600000"));
    ASSERT_EQ(sample.ledger.size(), 7);
    // The blank line keeps later rows on their true line numbers.
    EXPECT_EQ(sample.ledger[3].physicalRow, 5);
    EXPECT_EQ(sample.ledger[4].physicalRow, 7);
    // A field holding both a comma and quotes can only arrive quoted, with its inner quotes
    // doubled, so this covers unescaping through the whole reader.
    EXPECT_EQ(sample.ledger[4].description, QStringLiteral("Network redesign, \"Project Tide\" (Calder Advisory)"));
    // Ledger amounts may be negative; only the claimed add-back has to be positive.
    EXPECT_EQ(sample.ledger[3].amount.toString(), QStringLiteral("-12500"));
}

// Each case breaks one rule; the messages come in the order the reader checks them.
TEST_F(DataRoomReaderTest, MessagesInOrderOfChecking)
{
    // Each row spoils one file and keeps the other valid, so the message can only come from the
    // spoiled one. Row numbers in the messages are physical lines: in the ledger that starts with
    // a blank line, the header is row 1, the blank row 2, and the 2020 entry is reported at row 3.
    const struct {
        QByteArray earnings;
        QByteArray ledger;
        const char *message;
    } cases[] = {
        {kEarningsHeader, kGoodLedger, "earnings.csv must contain one earnings summary at row 2."},
        {"\xEF\xBB\xBF" + kEarningsHeader + "\nAcme,2023,1,1\n", kGoodLedger,
         "earnings.csv must contain one earnings summary at row 2."},
        {kGoodEarnings + "Other,2023,1,1\n", kGoodLedger, "earnings.csv must contain one earnings summary at row 2."},
        {"name, period,reported_ebitda,claimed_add_back\nA,2023,1,1\n", kGoodLedger,
         "Expected earnings.csv header: name,period,reported_ebitda,claimed_add_back."},
        {kEarningsHeader + "\xC3\x28,2023,1,1\n", kGoodLedger, "Save earnings.csv as UTF-8 CSV."},
        // A sequence cut off at the very end is invalid too, not quietly dropped.
        {kGoodEarnings + "\xE2\x82", kGoodLedger, "Save earnings.csv as UTF-8 CSV."},
        {kEarningsHeader + " ,2023,1,1\n", kGoodLedger, "Check the deal name and fiscal year in earnings.csv row 2."},
        {kEarningsHeader + "A,1899,1,1\n", kGoodLedger, "Check the deal name and fiscal year in earnings.csv row 2."},
        {kEarningsHeader + "A,20x3,1,1\n", kGoodLedger, "Check the deal name and fiscal year in earnings.csv row 2."},
        {kEarningsHeader + "A,2023,\"9,000,000\",1\n", kGoodLedger,
         "Enter USD dollars with up to two decimal places in earnings.csv row 2, reported_ebitda."},
        {kEarningsHeader + "A,2023,-5,0.001\n", kGoodLedger,
         "Enter USD dollars with up to two decimal places in earnings.csv row 2, claimed_add_back."},
        {kEarningsHeader + "A,2023,0,0\n", kGoodLedger, "The claimed add-back must be positive."},
        {kGoodEarnings, "year,amount,adjustment_code,description,extra\n",
         "Expected ledger.csv header: year,amount,adjustment_code,description."},
        {kGoodEarnings, kLedgerHeader + "2023,1,none,A,\n", "Malformed ledger.csv row 2. Keep each record on one line."},
        {kGoodEarnings, kLedgerHeader + "\n2020,1,none,A\n",
         "Check the fiscal year, adjustment code and description in ledger.csv row 3."},
        {kGoodEarnings, kLedgerHeader + "2023,1,Management_Consulting,A\n",
         "Check the fiscal year, adjustment code and description in ledger.csv row 2."},
        {kGoodEarnings, kLedgerHeader + "2023,1,none,\"\"\n",
         "Check the fiscal year, adjustment code and description in ledger.csv row 2."},
        {kGoodEarnings, kLedgerHeader + "2022,1,none,A\n2023,1.001,none,B\n",
         "Enter USD dollars with up to two decimal places in ledger.csv row 3."},
        {kGoodEarnings, kLedgerHeader + "2021,1,none,A\n2023,1,none,B\n", "Include ledger entries from FY2021 through FY2023."},
        {kGoodEarnings, kLedgerHeader, "Include ledger entries from FY2021 through FY2023."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(room(c.earnings, c.ledger)), QString::fromUtf8(c.message)) << c.message;

    // Both files bad: only earnings.csv is reported.
    EXPECT_EQ(errorOf(room(kEarningsHeader, "bad")), QStringLiteral("earnings.csv must contain one earnings summary at row 2."));
    // Not a local folder (a file URL naming another host is not local either), not a
    // folder, a missing file.
    const QString good = room(kGoodEarnings, kGoodLedger);
    for (const QString &url : {QStringLiteral("https://example.invalid/room"), QStringLiteral("file://otherhost") + good}) {
        try {
            loadDataRoom(QUrl(url));
            // Reports a load that did not throw and lets the loop go on to the next URL.
            ADD_FAILURE() << url.toStdString();
        } catch (const RoomError &error) {
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Choose a local data-room folder."));
        }
    }
    // A file URL that names localhost means this machine, so it loads the same room as a URL
    // without a host.
    EXPECT_EQ(loadDataRoom(QUrl(QStringLiteral("file://localhost") + good)), loadDataRoom(QUrl::fromLocalFile(good)));
    EXPECT_EQ(errorOf(good + "/earnings.csv"), QStringLiteral("Choose the data-room folder itself."));
    // From here on the room is spoiled step by step, so checks that need it whole have to come
    // before this line. A missing ledger.csv and a folder of that name give the same message.
    QFile::remove(good + "/ledger.csv");
    EXPECT_EQ(errorOf(good), QStringLiteral("The folder must contain a regular ledger.csv file."));
    QDir().mkdir(good + "/ledger.csv");
    EXPECT_EQ(errorOf(good), QStringLiteral("The folder must contain a regular ledger.csv file."));
    // A folder that does not exist is reported as the file system's error, not with one of the
    // reader's own messages.
    EXPECT_THROW(loadDataRoom(QUrl::fromLocalFile(dir.path() + "/missing")), FileSystemError);
}

TEST_F(DataRoomReaderTest, SymbolicLinksAreRefused)
{
    const QString good = room(kGoodEarnings, kGoodLedger);
    // This room stays whole and serves as the target of both links, so a refusal comes from the
    // link and not from what it leads to.
    const QString other = room(kGoodEarnings, kGoodLedger);
    QFile::remove(good + "/earnings.csv");
    ASSERT_TRUE(QFile::link(other + "/earnings.csv", good + "/earnings.csv"));
    EXPECT_EQ(errorOf(good), QStringLiteral("The folder must contain a regular earnings.csv file."));

    const QString linkedRoom = dir.path() + "/linked-room";
    ASSERT_TRUE(QFile::link(other, linkedRoom));
    EXPECT_EQ(errorOf(linkedRoom), QStringLiteral("Choose the data-room folder itself."));
    // The system follows a link when its path ends in a slash, so this spelling would pass for a
    // real folder if the slash were kept for the check.
    EXPECT_EQ(errorOf(linkedRoom + "/"), QStringLiteral("Choose the data-room folder itself."));
    // A folder that passed its check and was then swapped for a link is refused at the open.
    EXPECT_THROW(FileHandle::open(linkedRoom + "/ledger.csv", FileHandle::Folder::notALink), FileSystemError);
    // The flag refuses only a linked folder: an ordinary folder opens with it, and the linked one
    // opens without it.
    EXPECT_TRUE(FileHandle::open(other + "/ledger.csv", FileHandle::Folder::notALink).isRegularFile());
    EXPECT_TRUE(FileHandle::open(linkedRoom + "/ledger.csv").isRegularFile());
}

TEST_F(DataRoomReaderTest, SizeLimitIsOnTheBytes)
{
    // Pad a valid ledger with blank lines to exactly the limit, then one byte more.
    QByteArray ledger = kGoodLedger;
    // Blank lines are skipped, so the padding adds bytes but no entries, and the three entries of
    // kGoodLedger are still what loads.
    ledger.append(QByteArray(kCSVByteLimit - ledger.size(), '\n'));
    // Confirms the padding itself, since the next two checks mean something only if the first
    // ledger is exactly at the limit.
    ASSERT_EQ(ledger.size(), kCSVByteLimit);
    EXPECT_EQ(loadDataRoom(QUrl::fromLocalFile(room(kGoodEarnings, ledger))).ledger.size(), 3);
    ledger.append('\n');
    EXPECT_EQ(errorOf(room(kGoodEarnings, ledger)), QStringLiteral("ledger.csv exceeds the 1 MiB demo limit."));
}

TEST_F(DataRoomReaderTest, ByteOrderMarkAndLineEnds)
{
    const PEDataRoom plain = loadDataRoom(QUrl::fromLocalFile(room(kGoodEarnings, kLedgerHeader +
        "2021,100,management_consulting,A\n\n2022,100,management_consulting,B\n2023,600000,management_consulting,C\n")));
    // The same ledger text as in the plain room with every line end turned into CRLF. The blank
    // line then holds a lone CR before its LF and still has to count as blank.
    QByteArray crlf = QByteArray(kLedgerHeader + "2021,100,management_consulting,A\n\n"
                                                 "2022,100,management_consulting,B\n2023,600000,management_consulting,C\n")
                          .replace("\n", "\r\n");
    const PEDataRoom windows = loadDataRoom(
        QUrl::fromLocalFile(room("\xEF\xBB\xBF" + QByteArray(kGoodEarnings).replace("\n", "\r\n"), "\xEF\xBB\xBF" + crlf)));
    EXPECT_EQ(plain, windows);
    EXPECT_EQ(windows.ledger[1].physicalRow, 4);

    // A lone CR is ordinary text: it stays inside the description.
    const PEDataRoom loneCR = loadDataRoom(QUrl::fromLocalFile(room(kGoodEarnings, kLedgerHeader +
        "2021,100,management_consulting,A\rB\n2022,100,management_consulting,B\n2023,600000,management_consulting,C\n")));
    EXPECT_EQ(loneCR.ledger[0].description, QStringLiteral("A\rB"));
    // Two marks: only one is removed, so the header no longer matches.
    EXPECT_EQ(errorOf(room("\xEF\xBB\xBF\xEF\xBB\xBF" + kGoodEarnings, kGoodLedger)),
              QStringLiteral("Expected earnings.csv header: name,period,reported_ebitda,claimed_add_back."));
}

TEST(CSVSplitTest, SplitsRecords)
{
    const struct {
        QString line;
        // No value means the record is malformed. That differs from an empty record, which is a
        // list with one empty field, just as "a," has an empty second field.
        std::optional<QStringList> fields;
    } cases[] = {
        {"a,b,c", QStringList{"a", "b", "c"}},
        {"a,", QStringList{"a", ""}},
        {"", QStringList{""}},
        {",,", QStringList{"", "", ""}},
        {"\"x, y\",z", QStringList{"x, y", "z"}},
        {"\"say \"\"hi\"\"\"", QStringList{"say \"hi\""}},
        {"\"\"", QStringList{""}},
        {" a ,b", QStringList{" a ", "b"}}, // trimming is the file reader's
        {"ab\"c", std::nullopt},
        {" \"a\"", std::nullopt},
        {"\"a\"b", std::nullopt},
        {"\"a\" ,b", std::nullopt},
        {"\"open", std::nullopt},
        // A comma or quote carrying a combining mark is ordinary text.
        {QStringLiteral("a,\u0301b"), QStringList{QStringLiteral("a,\u0301b")}},
        {QStringLiteral("a\u0301,b"), QStringList{QStringLiteral("a\u0301"), "b"}},
        {QStringLiteral("a\"\u0301b"), QStringList{QStringLiteral("a\"\u0301b")}},
        {QStringLiteral("caf\u00e9,\"d\u00e9j\u00e0, vu\""), QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("d\u00e9j\u00e0, vu")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitCSVRecord(c.line), c.fields) << c.line.toStdString();
}

TEST(CSVSplitTest, AmountPattern)
{
    // Up to 16 digits may stand before the point and one or two after it. A leading minus and
    // leading zeros are accepted.
    for (const char *good : {"600000", "-12.5", "0.01", "1234567890123456", "1234567890123456.99", "007"})
        EXPECT_NO_THROW(parseUSDAmount(QString::fromLatin1(good), "x")) << good;
    // The long number has 17 digits, one more than allowed. A point needs digits on both sides,
    // and spaces, plus signs, exponents, currency signs and thousands separators are refused, not
    // stripped.
    for (const char *bad : {"1,000", "$5", "+5", "1.001", "1e5", "12345678901234567", " 5", "5.", ".5", "-", ""}) {
        try {
            // The second argument is the place to name, and it ends the message word for word.
            parseUSDAmount(QString::fromLatin1(bad), QStringLiteral("ledger.csv row 9"));
            ADD_FAILURE() << bad;
        } catch (const RoomError &error) {
            EXPECT_EQ(error.errorDescription(),
                      QStringLiteral("Enter USD dollars with up to two decimal places in ledger.csv row 9."));
        }
    }
    // Amounts compare by value, so a trailing zero makes no difference.
    EXPECT_EQ(parseUSDAmount(QStringLiteral("2.50"), "x"), parseUSDAmount(QStringLiteral("2.5"), "x"));
}
