/*
 * Appends JSON scalars and strings to one UTF-8 buffer, m_out. Both string writers share
 * needsEscape() and appendEscape(), and differ in whether their input is UTF-16 or already UTF-8.
 * Doubles are laid out by formatDouble(), which JSONValue also uses to fix a number's text at
 * construction. Commas, colons and brackets are up to the caller.
 */
#include "MarviskKit/Coding/JSONWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace mvk {

namespace {

// Char must be unsigned in effect: as a signed char, a byte above 0x7f would be negative and pass
// c < 0x20.
template <typename Char> bool needsEscape(Char c, bool escapeSlashes)
{
    return c < 0x20 || c == '"' || c == '\\' || (escapeSlashes && c == '/');
}

void appendEscape(QByteArray &out, char16_t c)
{
    switch (c) {
    case '"':
        out.append("\\\"", 2);
        return;
    case '\\':
        out.append("\\\\", 2);
        return;
    case '/':
        out.append("\\/", 2);
        return;
    case '\b':
        out.append("\\b", 2);
        return;
    case '\f':
        out.append("\\f", 2);
        return;
    case '\n':
        out.append("\\n", 2);
        return;
    case '\r':
        out.append("\\r", 2);
        return;
    case '\t':
        out.append("\\t", 2);
        return;
    default: {
        static const char hex[] = "0123456789abcdef";
        const char buf[6] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
        out.append(buf, 6);
    }
    }
}

} // namespace

void JSONWriter::integer(qint64 i)
{
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no check.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    m_out.append(buf, r.ptr - buf);
}

void JSONWriter::unsignedInteger(quint64 i)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    m_out.append(buf, r.ptr - buf);
}

// `d` must be finite, since the layout depends on finding an 'e' in the text. 1234.5 becomes
// "1.2345e+03", which splits into the digits 12345 and the exponent 3.
QByteArray JSONWriter::formatDouble(double d)
{
    // Zero compares equal to -0.0, so the sign has to be read from the sign bit.
    if (d == 0)
        return std::signbit(d) ? QByteArray("-0") : QByteArray("0");
    // Shortest round-trip digits in scientific form, then laid out by magnitude.
    char sci[32] = {}; // to_chars does not terminate; atoi below needs the zeros
    const auto r = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    const QByteArrayView text(sci, r.ptr - sci);
    const qsizetype ePos = text.indexOf('e');
    const int exponent = std::atoi(sci + ePos + 1);
    QByteArray digits;
    bool negative = false;
    for (qsizetype i = 0; i < ePos; ++i) {
        if (sci[i] == '-')
            negative = true;
        else if (sci[i] != '.')
            digits.append(sci[i]);
    }
    QByteArray out;
    if (negative)
        out.append('-');
    // 1e16 gives "1e+16" and 0.000001 gives "1e-06", the exponent padded to two digits; 1e15 and
    // 0.00001 are still written out in full.
    if (exponent >= 16 || exponent < -5) {
        out.append(digits.at(0));
        if (digits.size() > 1) {
            out.append('.');
            out.append(digits.mid(1));
        }
        out.append('e');
        out.append(exponent < 0 ? '-' : '+');
        const int a = std::abs(exponent);
        if (a < 10)
            out.append('0');
        out.append(QByteArray::number(a));
    } else if (exponent < 0) {
        out.append("0.");
        // 0.00125 has digits 125 and exponent -3, so two zeros follow the point.
        out.append(QByteArray(-exponent - 1, '0'));
        out.append(digits);
    } else if (digits.size() <= exponent + 1) {
        out.append(digits);
        // 1200 has digits 12 and exponent 3, so two zeros fill the places up to the units.
        out.append(QByteArray(exponent + 1 - digits.size(), '0'));
    } else {
        // For 1234.5 the first four digits go before the point. At least one digit is left for
        // after it.
        out.append(digits.left(exponent + 1));
        out.append('.');
        out.append(digits.mid(exponent + 1));
    }
    return out;
}

void JSONWriter::number(double d)
{
    m_out.append(formatDouble(d));
}

void JSONWriter::string(QStringView s)
{
    m_out.append('"');
    const char16_t *p = s.utf16();
    const char16_t *end = p + s.size();
    // Runs of plain ASCII go in unconverted; anything else goes through UTF-8 conversion.
    while (p < end) {
        const char16_t *run = p;
        while (p < end && *p < 0x80 && !needsEscape(*p, m_escapeSlashes))
            ++p;
        if (p > run) {
            const qsizetype n = p - run;
            const qsizetype at = m_out.size();
            m_out.resize(at + n);
            // Taken after the resize, which may move the buffer.
            char *dst = m_out.data() + at;
            for (qsizetype i = 0; i < n; ++i)
                dst[i] = char(run[i]);
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            appendEscape(m_out, *p++);
            continue;
        }
        const char16_t *wide = p;
        // Both halves of a surrogate pair are above 0x80, so a pair stays within one run and is
        // converted whole.
        while (p < end && *p >= 0x80)
            ++p;
        m_out.append(QStringView(wide, p - wide).toUtf8());
    }
    m_out.append('"');
}

// Bytes from 0x80 up are copied as they are, so multi-byte characters pass through intact; the
// caller must supply valid UTF-8.
void JSONWriter::stringUtf8(QByteArrayView utf8)
{
    m_out.append('"');
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && needsEscape(char16_t(c), m_escapeSlashes))
            appendEscape(m_out, c);
        else
            m_out.append(ch);
    }
    m_out.append('"');
}

} // namespace mvk
