/*
 * Parses JSON in place with one cursor that moves over the caller's bytes, building a tree only
 * when readValue() is asked for one. Containers are walked by a loop: beginObject() or
 * beginArray(), then nextMember() or nextElement() until it returns false, with one value consumed
 * in each round, after readKey() in objects. scanString() validates a string once, and the
 * decoding helpers rely on that and test no bounds themselves. Syntax errors end in fail(), which
 * throws a DecodingError with the byte position.
 */
#include "MarviskKit/Coding/JSONReader.h"

#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Coding/Utf8Text.h"

#include <QHash>

#include <array>

namespace mvk {

namespace {

// Bytes that may appear in a string as they are: printable ASCII except '"' and '\'.
constexpr std::array<bool, 256> plainStringBytes = [] {
    std::array<bool, 256> t{};
    // Bytes from 0x80 up stay false, so the fast loop in scanString stops at them and they get the
    // UTF-8 check. 0x7F is true, as JSON permits it unescaped.
    for (int c = 0x20; c < 0x80; ++c)
        t[c] = c != '"' && c != '\\';
    return t;
}();

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Reads four hex digits at p (already known to be inside the input).
int readHex4(const char *p)
{
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hexDigit(p[i]);
        // Four digits give at most 0xFFFF, so -1 cannot be mistaken for a value.
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

// Decodes one code point from validated UTF-8 at p and advances p.
char32_t decodeUtf8(const char *&p)
{
    const auto b0 = static_cast<unsigned char>(*p++);
    if (b0 < 0x80)
        return b0;
    // The lead byte alone gives the length: two bytes below 0xE0, three below 0xF0, otherwise
    // four. For C3 A9 this is (0x03 << 6) | 0x29 = 0xE9.
    if (b0 < 0xE0) {
        const char32_t cp = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(*p) & 0x3F);
        p += 1;
        return cp;
    }
    if (b0 < 0xF0) {
        const char32_t cp = ((b0 & 0x0F) << 12) | ((static_cast<unsigned char>(p[0]) & 0x3F) << 6)
                            | (static_cast<unsigned char>(p[1]) & 0x3F);
        p += 2;
        return cp;
    }
    const char32_t cp = ((b0 & 0x07) << 18) | ((static_cast<unsigned char>(p[0]) & 0x3F) << 12)
                        | ((static_cast<unsigned char>(p[1]) & 0x3F) << 6)
                        | (static_cast<unsigned char>(p[2]) & 0x3F);
    p += 3;
    return cp;
}

// Decodes one escape sequence of a validated string; p is on the backslash.
char32_t decodeEscape(const char *&p)
{
    ++p;
    const char c = *p++;
    switch (c) {
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'u': {
        const int unit = readHex4(p);
        p += 4;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // p now stands on the second backslash, so p + 2 is its first hex digit. For D83D and
            // DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const int low = readHex4(p + 2);
            p += 6;
            return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        }
        return char32_t(unit);
    }
    default:
        return static_cast<unsigned char>(c); // '"', '\\', '/'
    }
}

void appendUtf16(QString &out, char32_t cp)
{
    // Code points from 0x10000 up do not fit one QChar and become a surrogate pair.
    if (cp < 0x10000) {
        out.append(QChar(char16_t(cp)));
    } else {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    }
}

void appendUtf8(std::string &out, char32_t cp)
{
    // The reverse of decodeUtf8: 0xE9 is below 0x800 and gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
    // 0xA9.
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Keeps pointers into the caller's bytes, so the buffer must outlive the reader and the views it
// hands out.
JSONReader::JSONReader(QByteArrayView json)
    : m_start(json.data()), m_p(json.data()), m_end(json.data() + json.size())
{
    // A UTF-8 byte-order mark is tolerated, as the platform readers do.
    if (json.size() >= 3 && json.startsWith("\xEF\xBB\xBF"))
        m_p += 3;
}

void JSONReader::fail(const char *what) const
{
    // m_start stays at the first byte of the buffer, so the position counts a skipped byte-order
    // mark as well.
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        QStringLiteral("The given data was not valid JSON: %1 at byte %2.")
                            .arg(QLatin1String(what))
                            .arg(m_p - m_start));
}

const char *JSONReader::peekKindName()
{
    switch (peek()) {
    case '{':
        return "an object";
    case '[':
        return "an array";
    case '"':
        return "a string";
    case 't':
    case 'f':
        return "a boolean";
    case 'n':
        return "null";
    case '\0':
        return "the end of the data";
    default:
        return "a number";
    }
}

void JSONReader::enter()
{
    // skipValue() and readValue() recurse once per level, so this limit also bounds their use of
    // the stack. leave() is the counterpart at the closing bracket.
    if (++m_depth > maxDepth)
        fail("nesting too deep");
}

void JSONReader::skipLiteral(const char *word, int length)
{
    // The length is tested first so that the comparison stays inside the input. The byte after the
    // word is not looked at: nullx passes here and fails where a comma, bracket or the end is
    // expected.
    if (m_end - m_p < length || QByteArrayView(m_p, length) != QByteArrayView(word, length))
        fail("unexpected character");
    m_p += length;
}

bool JSONReader::consumeNull()
{
    if (peek() != 'n')
        return false;
    skipLiteral("null", 4);
    return true;
}

bool JSONReader::readBool()
{
    if (peek() == 't') {
        skipLiteral("true", 4);
        return true;
    }
    // Whatever does not begin with t is matched against false, so any other word ends in fail().
    skipLiteral("false", 5);
    return false;
}

// Returns the number's text as a view of the input, unconverted, so the caller picks the type and
// no digit is lost.
QByteArrayView JSONReader::readNumber()
{
    skipWhitespace();
    const char *begin = m_p;
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    if (m_p >= m_end || !isDigit(*m_p))
        fail("invalid number");
    // A leading zero must be the whole integer part: 0 and 0.5 pass, 01 fails.
    if (*m_p == '0') {
        ++m_p;
        if (m_p < m_end && isDigit(*m_p))
            fail("leading zero in number");
    } else {
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p < m_end && *m_p == '.') {
        ++m_p;
        if (m_p >= m_end || !isDigit(*m_p))
            fail("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        if (m_p >= m_end || !isDigit(*m_p))
            fail("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    return QByteArrayView(begin, m_p - begin);
}

// Validates the string and moves past it without copying. The span leaves out the quotes, and its
// flags tell the callers whether they can take the bytes as they stand.
JSONReader::StringSpan JSONReader::scanString()
{
    skipWhitespace();
    if (m_p >= m_end || *m_p != '"')
        fail("expected a string");
    ++m_p;
    StringSpan span{m_p, nullptr, false, true};
    for (;;) {
        while (m_p < m_end && plainStringBytes[static_cast<unsigned char>(*m_p)])
            ++m_p;
        if (m_p >= m_end)
            fail("unterminated string");
        const auto c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            span.end = m_p;
            ++m_p;
            return span;
        }
        if (c == '\\') {
            span.escapes = true;
            if (m_end - m_p < 2)
                fail("unterminated string");
            switch (m_p[1]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                m_p += 2;
                break;
            case 'u': {
                if (m_end - m_p < 6)
                    fail("invalid escape");
                const int unit = readHex4(m_p + 2);
                if (unit < 0)
                    fail("invalid escape");
                // The second half of a pair may not come first; in its proper place it is consumed
                // together with the first half below.
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    fail("unpaired surrogate");
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    // Two escapes of 6 bytes each make the 12 that must be present.
                    if (m_end - m_p < 12 || m_p[6] != '\\' || m_p[7] != 'u')
                        fail("unpaired surrogate");
                    const int low = readHex4(m_p + 8);
                    // A bad hex digit gives -1, which is below 0xDC00 and so fails here too.
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("unpaired surrogate");
                    m_p += 12;
                } else {
                    m_p += 6;
                }
                // The flag describes the decoded text, not the bytes: an escape is written in
                // ASCII but may stand for a character outside it.
                if (unit > 0x7F)
                    span.ascii = false;
                break;
            }
            default:
                fail("invalid escape");
            }
            continue;
        }
        if (c < 0x20)
            fail("control character in string");
        // A multi-byte UTF-8 sequence: shortest form only, no surrogates, at most U+10FFFF.
        span.ascii = false;
        const auto *u = reinterpret_cast<const unsigned char *>(m_p);
        const qsizetype left = m_end - m_p;
        int length = 0;
        // 0xC0 and 0xC1 could only begin overlong forms, and lead bytes above 0xF4 would pass
        // U+10FFFF, so they fall to the last branch, as does a stray continuation byte.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
        } else {
            fail("invalid UTF-8");
        }
        // Must precede the loop, which reads up to length bytes.
        if (left < length)
            fail("invalid UTF-8");
        for (int i = 1; i < length; ++i)
            if (!isContinuation(u[i]))
                fail("invalid UTF-8");
        // The second byte settles what the lead byte leaves open: E0 80 and F0 80 would be
        // overlong, ED A0 would begin the surrogate U+D800, and F4 90 would be U+110000.
        if ((c == 0xE0 && u[1] < 0xA0) || (c == 0xED && u[1] > 0x9F) || (c == 0xF0 && u[1] < 0x90)
            || (c == 0xF4 && u[1] > 0x8F))
            fail("invalid UTF-8");
        m_p += length;
    }
}

QString JSONReader::readString()
{
    const StringSpan s = scanString();
    const qsizetype n = s.end - s.begin;
    if (!s.escapes) {
        if (s.ascii)
            return QString::fromLatin1(s.begin, n);
        return utf8Text(QByteArrayView(s.begin, n)); // already validated: nothing gets replaced
    }
    QString out;
    // n bytes are enough room, since neither an escape nor a UTF-8 sequence yields more UTF-16
    // units than it has bytes.
    out.reserve(n);
    const char *p = s.begin;
    while (p < s.end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\\') {
            appendUtf16(out, decodeEscape(p));
        } else if (c < 0x80) {
            out.append(QChar(char16_t(c)));
            ++p;
        } else {
            appendUtf16(out, decodeUtf8(p));
        }
    }
    return out;
}

void JSONReader::readKey(Key &key)
{
    readStringBytes(key);
    skipWhitespace();
    if (m_p >= m_end || *m_p != ':')
        fail("expected ':'");
    ++m_p;
}

// Without escapes the result is a view of the input; with escapes it points into key.storage. It
// therefore holds only until the same Key is read into again.
void JSONReader::readStringBytes(Key &key)
{
    const StringSpan s = scanString();
    key.ascii = s.ascii;
    if (!s.escapes) {
        key.utf8 = QByteArrayView(s.begin, s.end - s.begin);
    } else {
        key.storage.clear();
        const char *p = s.begin;
        while (p < s.end) {
            if (*p == '\\') {
                appendUtf8(key.storage, decodeEscape(p));
            } else {
                // Bytes outside escapes are valid UTF-8 already and are copied one at a time,
                // multi-byte sequences included.
                key.storage.push_back(*p++);
            }
        }
        key.utf8 = QByteArrayView(key.storage.data(), qsizetype(key.storage.size()));
    }
}

void JSONReader::beginObject()
{
    if (peek() != '{')
        fail("expected an object");
    ++m_p;
    enter();
}

// Consumes the comma or the closing brace, but leaves the name to readKey(). first must be true on
// the first call alone: it lets the first member come without a comma.
bool JSONReader::nextMember(bool first)
{
    const char c = peek();
    if (c == '}') {
        ++m_p;
        leave();
        return false;
    }
    if (!first) {
        if (c != ',')
            fail("expected ',' or '}'");
        ++m_p;
        // A comma must be followed by another name, so {"a":1,} fails.
        if (peek() != '"')
            fail("expected a member name");
    } else if (c != '"') {
        fail("expected a member name");
    }
    return true;
}

void JSONReader::beginArray()
{
    if (peek() != '[')
        fail("expected an array");
    ++m_p;
    enter();
}

bool JSONReader::nextElement(bool first)
{
    const char c = peek();
    if (c == ']') {
        ++m_p;
        leave();
        return false;
    }
    if (!first) {
        if (c != ',')
            fail("expected ',' or ']'");
        ++m_p;
        const char next = peek();
        // Refuses a trailing comma as in [1,]. Other bytes that cannot begin a value are left for
        // the value's own read to refuse.
        if (next == ']' || next == '\0')
            fail("expected a value");
    }
    return true;
}

void JSONReader::skipValue()
{
    // Skipping runs the same scanners as reading, so broken JSON inside an ignored value still
    // fails.
    switch (peek()) {
    case '{': {
        beginObject();
        Key key;
        for (bool first = true; nextMember(first); first = false) {
            readKey(key);
            skipValue();
        }
        return;
    }
    case '[':
        beginArray();
        for (bool first = true; nextElement(first); first = false)
            skipValue();
        return;
    case '"':
        scanString();
        return;
    case 't':
    case 'f':
        readBool();
        return;
    case 'n':
        skipLiteral("null", 4);
        return;
    case '\0':
        fail("unexpected end of data");
    default:
        readNumber();
        return;
    }
}

JSONValue JSONReader::readValue()
{
    switch (peek()) {
    case '{': {
        beginObject();
        JSONValue::Object members;
        QHash<QString, qsizetype> index; // only for large objects
        Key key;
        for (bool first = true; nextMember(first); first = false) {
            readKey(key);
            QString name = key.ascii ? QString::fromLatin1(key.utf8.data(), key.utf8.size())
                                     : utf8Text(key.utf8);
            JSONValue value = readValue();
            qsizetype existing = -1;
            // Small objects are searched one by one. From 16 members on a hash takes over; it is
            // filled once with the members so far and then gains each new name.
            if (members.size() < 16) {
                for (qsizetype i = 0; i < members.size(); ++i)
                    if (members[i].first == name) {
                        existing = i;
                        break;
                    }
            } else {
                if (index.isEmpty())
                    for (qsizetype i = 0; i < members.size(); ++i)
                        index.insert(members[i].first, i);
                existing = index.value(name, -1);
                // Has to come before the append below, while members.size() is still the position
                // the new member will get.
                if (existing < 0)
                    index.insert(name, members.size());
            }
            // A repeated name keeps its first position and takes the last value:
            // {"a":1,"b":2,"a":3} gives a = 3, then b = 2.
            if (existing >= 0)
                members[existing].second = std::move(value);
            else
                members.append({std::move(name), std::move(value)});
        }
        JSONValue v;
        v.m_data = std::make_shared<JSONValue::Object>(std::move(members));
        return v;
    }
    case '[': {
        beginArray();
        JSONValue::Array elements;
        for (bool first = true; nextElement(first); first = false)
            elements.append(readValue());
        JSONValue v;
        v.m_data = std::make_shared<JSONValue::Array>(std::move(elements));
        return v;
    }
    case '"':
        return JSONValue(readString());
    case 't':
    case 'f':
        return JSONValue(readBool());
    case 'n':
        skipLiteral("null", 4);
        return JSONValue();
    case '\0':
        fail("unexpected end of data");
    default:
        // The number is kept as text, so long decimals are not rounded. toByteArray() copies it,
        // which frees the tree from the input buffer.
        return JSONValue(JSONValue::Number{readNumber().toByteArray()});
    }
}

void JSONReader::finish()
{
    skipWhitespace();
    // Also catches what a literal or number left behind at the top level, such as the x in nullx.
    if (m_p != m_end)
        fail("unexpected data after the value");
}

} // namespace mvk
