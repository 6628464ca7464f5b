/*
 * Appends an incremental update to a finished PDF held in memory, leaving its existing bytes as
 * they are. The last trailer supplies the object count, the root reference and the optional ID,
 * and the text after it gives the offset of the previous xref section. From these the code writes
 * one new Info object, a one-entry xref section and a trailer that links back through /Prev.
 */
#include "MarviskMac/LocalUnderwriting/Memo/PDFInfoUpdate.h"

#include <QRegularExpression>

namespace mvk {

namespace {

bool isPDFName(const QByteArray &key)
{
    if (key.isEmpty())
        return false;
    for (char c : key) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Plain printable ASCII as a literal string (dates must be so); anything else as UTF-16BE
// with its byte-order mark, in hex so that no byte needs escaping.
QByteArray textString(const QString &text)
{
    bool plain = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A single character outside the plain set switches the whole string to hex, where "é"
        // becomes <FEFF00E9>. Parentheses and the backslash count as such because they have a
        // meaning inside a literal string.
        if (u < 0x20 || u > 0x7E || u == '(' || u == ')' || u == '\\')
            plain = false;
    }
    if (plain)
        return '(' + text.toLatin1() + ')';
    QByteArray utf16("\xFE\xFF", 2);
    for (QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

} // namespace

bool replacePDFInfo(QByteArray &pdf, const QList<std::pair<QByteArray, QString>> &entries)
{
    // The last trailer is ASCII and follows every object, so a search from the end finds it.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (trailer < 0 || startxref < trailer)
        return false;
    const QString trailerText = QString::fromLatin1(pdf.mid(trailer, startxref - trailer));
    const QString tail = QString::fromLatin1(pdf.mid(startxref));

    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootPattern(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression idPattern(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
    static const QRegularExpression prevPattern(QStringLiteral("^startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const auto size = sizePattern.match(trailerText);
    const auto root = rootPattern.match(trailerText);
    const auto prev = prevPattern.match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        return false;
    bool ok = false;
    // Object numbers start at 0, so /Size is the first unused one: with /Size 12 the new object
    // becomes 12 and the new trailer says 13.
    const qlonglong objectNumber = size.captured(1).toLongLong(&ok);
    if (!ok || objectNumber < 1)
        return false;
    // Keys are written without escaping, so a space or slash in one would break the dictionary.
    // The check comes before anything is built.
    for (const auto &entry : entries) {
        if (!isPDFName(entry.first))
            return false;
    }

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update += '\n';
    // Offsets count from the start of the file, so the line feed that may precede the object has
    // to be included.
    const qsizetype infoOffset = pdf.size() + update.size();
    update += QByteArray::number(objectNumber) + " 0 obj\n<<\n";
    for (const auto &[key, text] : entries)
        update += '/' + key + ' ' + textString(text) + '\n';
    update += ">>\nendobj\n";

    const qsizetype xrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(objectNumber) + " 1\n";
    // An xref entry is exactly 20 bytes, which is why the offset is padded to ten digits and a
    // space stands before the line feed: 4711 gives 0000004711.
    update += QByteArray::number(infoOffset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(objectNumber + 1) + "\n/Root " +
              root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(objectNumber) + " 0 R\n/Prev " +
              prev.captured(1).toLatin1() + '\n';
    const auto id = idPattern.match(trailerText);
    if (id.hasMatch())
        update += "/ID " + id.captured(1).toLatin1() + '\n';
    update += ">>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    // The only write to the caller's buffer, made after every check has passed.
    pdf += update;
    return true;
}

} // namespace mvk
