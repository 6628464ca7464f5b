/*
 * Turns a local folder holding earnings.csv and ledger.csv into a validated PEDataRoom. Each file
 * goes through readCSVFile: a check of the path, a bounded read, strict UTF-8 decoding, a header
 * match, then splitting and trimming line by line. loadDataRoom reads the earnings first, because
 * the ledger years are checked against the period found there. A failed check throws, so a caller
 * never receives a partly filled room. The functions share only constant strings and keep nothing
 * between calls.
 */
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"

#include "MarviskMac/LocalUnderwriting/Case/FileHandle.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include <QFileInfo>
#include <QSet>
#include <QTextBoundaryFinder>

#include <limits>

namespace mvk {

namespace {

const QString kEarnings = QStringLiteral("earnings.csv");
const QString kLedger = QStringLiteral("ledger.csv");

// Tab is named on its own because Unicode classes it as a control character, not a space
// separator. No-break spaces do count as space. A lone carriage return does not, so it stays in
// the field and makes a number there fail to parse.
bool isFieldSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// A field made only of spaces ends with begin equal to end and yields an empty string, which
// callers test with isEmpty. The result is a copy, independent of the line it was cut from.
QString trimField(QStringView field)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isFieldSpace(field[begin]))
        ++begin;
    while (end > begin && isFieldSpace(field[end - 1]))
        --end;
    return field.sliced(begin, end - begin).toString();
}

// Optional sign, then ASCII digits only, within the 64-bit range; leading zeros allowed.
std::optional<qint64> parseInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text and a lone sign stop here, as neither has a digit.
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so the full range (down to the minimum) fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Checks before multiplying, since signed overflow is undefined. Division truncates toward
        // zero, which gives the smallest value that still fits: with value -922337203685477580,
        // digit 8 passes and reaches the minimum exactly, while digit 9 gives a bound of
        // -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so "9223372036854775808" without a
        // minus is refused rather than negated.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

// Hand-written form of the pattern given in the header. "-12.50" and "7" match; "+5", ".5", "5.",
// "1,000" and "1.234" do not.
bool matchesAmountPattern(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto isDigit = [&](qsizetype at) { return text[at] >= u'0' && text[at] <= u'9'; };
    if (i < n && text[i] == u'-')
        ++i;
    const qsizetype integerStart = i;
    while (i < n && isDigit(i))
        ++i;
    const qsizetype integerDigits = i - integerStart;
    // Leading zeros count toward the sixteen digits.
    if (integerDigits < 1 || integerDigits > 16)
        return false;
    if (i == n)
        return true;
    if (text[i] != u'.')
        return false;
    ++i;
    const qsizetype fractionStart = i;
    while (i < n && isDigit(i))
        ++i;
    const qsizetype fractionDigits = i - fractionStart;
    // Requiring i == n refuses trailing text: "1.50x" stops at index 4 of 5.
    return i == n && fractionDigits >= 1 && fractionDigits <= 2;
}

// Splits one line. `standalone(i)` tells whether the ',' or '"' at i is a character of its
// own; one that carries a combining mark (or is joined to its neighbour) is ordinary text.
// Plain text between the special characters is copied in runs.
template <typename Standalone>
std::optional<QStringList> splitWith(QStringView line, Standalone standalone)
{
    const qsizetype n = line.size();
    // The character is compared first, so the costlier standalone test runs only for a comma or a
    // quote.
    const auto is = [&](qsizetype at, char16_t c) { return line[at].unicode() == c && standalone(at); };
    QStringList fields;
    qsizetype i = 0;
    for (;;) {
        // A quote opens a section only as the very first character of a field. With a space before
        // it, the field takes the plain path below and the line is refused at the quote.
        if (i < n && is(i, u'"')) {
            // Quoted section: "" is one literal quote, a single quote closes it.
            QString field;
            // run marks the start of text not yet copied. For "a ""b""" the copies are a and a
            // space, a quote, b, and another quote, and the ninth character closes the section,
            // leaving a "b" as the field.
            qsizetype run = ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // still open at the end of the line
                if (is(i, u'"')) {
                    field.append(line.sliced(run, i - run));
                    if (i + 1 < n && is(i + 1, u'"')) {
                        field.append(u'"');
                        i += 2;
                        run = i;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            fields.append(std::move(field));
            if (i == n)
                return fields;
            if (!is(i, u','))
                return std::nullopt; // text after the closing quote
            // The loop resumes even when this comma ends the line, so a trailing comma produces
            // one last empty field.
            ++i;
            continue;
        }
        const qsizetype run = i;
        while (i < n) {
            const char16_t c = line[i].unicode();
            if ((c == u',' || c == u'"') && standalone(i)) {
                if (c == u'"')
                    return std::nullopt; // a quote after text of the field
                break;
            }
            ++i;
        }
        // An empty run is still a field: a,,b gives three fields, and an empty line gives one.
        fields.append(line.sliced(run, i - run).toString());
        if (i == n)
            return fields;
        ++i; // the comma
    }
}

bool isASCII(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Amount pattern and exact conversion; the message is built only on failure.
std::optional<Decimal> amountOf(QStringView text)
{
    return matchesAmountPattern(text) ? Decimal::fromString(text) : std::nullopt;
}

QString amountMessage(const QString &label)
{
    return QStringLiteral("Enter USD dollars with up to two decimal places in %1.").arg(label);
}

QString rowMessage(const QString &file, qint64 row)
{
    return QStringLiteral("Malformed %1 row %2. Keep each record on one line.").arg(file).arg(row);
}

} // namespace

std::optional<QStringList> splitCSVRecord(QStringView line)
{
    // In ASCII every code unit is a character of its own (CR LF cannot occur in a line).
    if (isASCII(line))
        return splitWith(line, [](qsizetype) { return true; });
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
    // Both edges of the character must be grapheme boundaries. A comma followed by a combining
    // accent has a boundary before it but not after it, so it stays in the field instead of
    // splitting it.
    return splitWith(line, [&finder](qsizetype at) {
        finder.setPosition(at);
        if (!finder.isAtBoundary())
            return false;
        finder.setPosition(at + 1);
        return finder.isAtBoundary();
    });
}

Decimal parseUSDAmount(QStringView text, const QString &label)
{
    if (const auto value = amountOf(text))
        return *value;
    throw RoomError(amountMessage(label));
}

QList<CSVRecord> readCSVFile(const QString &folderPath, const QString &fileName,
                             const QStringList &columns)
{
    const QString path = folderPath + u'/' + fileName;
    const QString notRegular = QStringLiteral("The folder must contain a regular %1 file.").arg(fileName);
    const PathKind kind = inspectPath(path);
    if (!kind.exists || !kind.isRegularFile || kind.isSymbolicLink)
        throw RoomError(notRegular);

    QByteArray bytes;
    {
        // inspectPath looked at a path that may have changed since, so the type is tested again on
        // the open descriptor. The inner scope closes the file before decoding begins.
        FileHandle handle = FileHandle::open(path, FileHandle::Folder::notALink);
        if (!handle.isRegularFile()) // replaced since it was looked at
            throw RoomError(notRegular);
        // The one extra byte separates a file of exactly 1,048,576 bytes, which is accepted, from
        // a longer one, without reading the rest.
        bytes = handle.readUpTo(kCSVByteLimit + 1);
    }
    if (bytes.size() > kCSVByteLimit)
        throw RoomError(QStringLiteral("%1 exceeds the 1 MiB demo limit.").arg(fileName));

    std::optional<QString> decoded = decodeStrictUTF8(bytes);
    if (!decoded)
        throw RoomError(QStringLiteral("Save %1 as UTF-8 CSV.").arg(fileName));
    QString text = std::move(*decoded);
    // A kept byte-order mark would make the header comparison fail.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    const QStringView all(text);
    qsizetype lineStart = 0;
    qint64 row = 0;
    QList<CSVRecord> records;
    const QString header = columns.join(u',');
    // The bound includes size() so that the last line is read without a closing newline. After a
    // closing newline the extra pass sees an empty line and skips it. An empty file still gets one
    // pass, whose empty line fails the header check.
    while (lineStart <= all.size()) {
        qsizetype lineEnd = all.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = all.size();
        const QStringView line = all.sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++row;
        if (row == 1) {
            // The match is exact: spaces, quotes, letter case and column order all matter.
            if (line != header)
                throw RoomError(QStringLiteral("Expected %1 header: %2.").arg(fileName, header));
            continue;
        }
        // Skipped lines have already been counted, so row stays the physical line number used in
        // messages. A line holding only spaces is not empty and fails the field count instead.
        if (line.isEmpty())
            continue;
        const auto fields = splitCSVRecord(line);
        // Because the count is enforced here, loadDataRoom may index the fields of a record
        // without checking.
        if (!fields || fields->size() != columns.size())
            throw RoomError(rowMessage(fileName, row));
        CSVRecord record;
        record.row = row;
        record.fields.reserve(fields->size());
        for (const QString &field : *fields)
            record.fields.append(trimField(field));
        records.append(std::move(record));
    }
    return records;
}

PEDataRoom loadDataRoom(const QUrl &folder)
{
    // Cleaned, never resolved: a trailing separator must not make lstat follow a link.
    const std::optional<QString> local = localFilePath(folder);
    if (!local)
        throw RoomError(QStringLiteral("Choose a local data-room folder."));
    const QString &path = *local;
    const PathKind kind = inspectPath(path);
    if (!kind.exists)
        throw FileSystemError::fromErrno(kind.error, QFileInfo(path).fileName(), QStringLiteral("read"));
    if (!kind.isDirectory || kind.isSymbolicLink)
        throw RoomError(QStringLiteral("Choose the data-room folder itself."));

    const QList<CSVRecord> earnings = readCSVFile(
        path, kEarnings,
        {QStringLiteral("name"), QStringLiteral("period"), QStringLiteral("reported_ebitda"),
         QStringLiteral("claimed_add_back")});
    if (earnings.size() != 1 || earnings.first().row != 2)
        throw RoomError(QStringLiteral("earnings.csv must contain one earnings summary at row 2."));
    const QStringList &summary = earnings.first().fields;

    PEDataRoom room;
    room.name = summary[0];
    const auto period = parseInteger(summary[1]);
    // The bounds on the period also keep the later period - 2 far from overflow.
    if (room.name.isEmpty() || !period || *period < 1900 || *period > 9999)
        throw RoomError(QStringLiteral("Check the deal name and fiscal year in earnings.csv row 2."));
    room.period = *period;
    room.reportedEBITDA = parseUSDAmount(summary[2], QStringLiteral("earnings.csv row 2, reported_ebitda"));
    room.claimedAddBack = parseUSDAmount(summary[3], QStringLiteral("earnings.csv row 2, claimed_add_back"));
    if (!(room.claimedAddBack > Decimal()))
        throw RoomError(QStringLiteral("The claimed add-back must be positive."));

    const QList<CSVRecord> ledger = readCSVFile(
        path, kLedger,
        {QStringLiteral("year"), QStringLiteral("amount"), QStringLiteral("adjustment_code"),
         QStringLiteral("description")});
    // Holds distinct years, so repeated entries for one year count once.
    QSet<qint64> years;
    room.ledger.reserve(ledger.size());
    for (const CSVRecord &record : ledger) {
        const auto year = parseInteger(record.fields[0]);
        const QString &code = record.fields[2];
        // The missing year is tested first, because the comparisons after it dereference the
        // value. For period 2024 the accepted years are 2022 to 2024.
        if (!year || *year < room.period - 2 || *year > room.period ||
            (code != kManagementConsulting && code != u"none") || record.fields[3].isEmpty()) {
            throw RoomError(QStringLiteral("Check the fiscal year, adjustment code and description in "
                                           "ledger.csv row %1.")
                                .arg(record.row));
        }
        // Uses amountOf rather than parseUSDAmount so that the row label is built only on failure.
        // Either sign is accepted here.
        const auto amount = amountOf(record.fields[1]);
        if (!amount)
            throw RoomError(amountMessage(QStringLiteral("ledger.csv row %1").arg(record.row)));
        PELedgerRow row;
        row.physicalRow = record.row;
        row.year = *year;
        row.amount = *amount;
        row.adjustmentCode = code;
        row.description = record.fields[3];
        years.insert(row.year);
        room.ledger.append(std::move(row));
    }
    // Each year kept lies within a span of three, so three distinct values prove that none is
    // missing. Years 2022, 2022 and 2024 give two and are refused.
    if (years.size() != 3) {
        throw RoomError(QStringLiteral("Include ledger entries from FY%1 through FY%2.")
                            .arg(room.period - 2)
                            .arg(room.period));
    }
    return room;
}

} // namespace mvk
