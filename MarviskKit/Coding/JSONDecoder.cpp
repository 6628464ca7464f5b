/*
 * Supplies the typed reads that coders are built from. Reads of a particular kind peek at the next
 * byte before the reader consumes it, so a wrong kind is reported by name with the cursor still at
 * the value. The reader enforces the syntax, and this layer adds type and range rules.
 */
#include "MarviskKit/Coding/JSONDecoder.h"

#include "MarviskKit/Coding/JSONValue.h"

#include <charconv>
#include <cmath>

namespace mvk {

void JSONDecoder::typeMismatch(const char *typeName)
{
    const char *found = m_reader.peekKindName();
    // Decided by the first byte alone, so the literal has not been checked at this point.
    if (m_reader.peek() == 'n')
        throw DecodingError(DecodingError::Kind::valueNotFound,
                            QStringLiteral("Expected %1 value but found null instead.").arg(QLatin1String(typeName)));
    throw DecodingError(DecodingError::Kind::typeMismatch,
                        QStringLiteral("Expected to decode %1 but found %2 instead.")
                            .arg(QLatin1String(typeName), QLatin1String(found)));
}

void JSONDecoder::corrupted(const QString &message)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, message);
}

void JSONDecoder::expect(bool ok, const char *typeName)
{
    if (!ok)
        typeMismatch(typeName);
}

void JSONDecoder::expectObject(const char *typeName)
{
    expect(m_reader.peek() == '{', typeName);
}

void JSONDecoder::expectArray(const char *typeName)
{
    expect(m_reader.peek() == '[', typeName);
}

bool JSONDecoder::readBool()
{
    const char c = m_reader.peek();
    expect(c == 't' || c == 'f', "Bool");
    return m_reader.readBool();
}

QByteArrayView JSONDecoder::readNumberText()
{
    const char c = m_reader.peek();
    expect(c == '-' || (c >= '0' && c <= '9'), "Number");
    return m_reader.readNumber();
}

QString JSONDecoder::readString()
{
    expect(m_reader.peek() == '"', "String");
    return m_reader.readString();
}

void JSONDecoder::readStringBytes(JSONReader::Key &text)
{
    expect(m_reader.peek() == '"', "String");
    m_reader.readStringBytes(text);
}

qint64 JSONDecoder::readInteger(qint64 min, qint64 max, const char *typeName)
{
    const char c = m_reader.peek();
    expect(c == '-' || (c >= '0' && c <= '9'), typeName);
    const QByteArrayView text = m_reader.readNumber();
    const char *b = text.data();
    const char *e = b + text.size();
    qint64 value = 0;
    const auto r = std::from_chars(b, e, value);
    // The whole text must be used up: for 1.0 the parse stops at the dot and the second attempt
    // follows. Integers beyond 64 bits get no second attempt, as a double would only round them.
    bool ok = r.ec == std::errc() && r.ptr == e;
    if (!ok && r.ec != std::errc::result_out_of_range) {
        // A fraction or exponent: only an exactly integral value is a whole number.
        double d = 0;
        const auto rd = std::from_chars(b, e, d);
        // 1.0 and 1e3 pass as 1 and 1000, while 1.5 fails the trunc test. The bound is 2 to the
        // power 53, up to which a double holds each whole number exactly.
        ok = rd.ec == std::errc() && std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0;
        value = ok ? qint64(d) : 0;
    }
    if (!ok || value < min || value > max)
        corrupted(QStringLiteral("Parsed JSON number <%1> does not fit in %2.")
                      .arg(QString::fromLatin1(text), QLatin1String(typeName)));
    return value;
}

double JSONDecoder::readDouble()
{
    const QByteArrayView text = readNumberText();
    double d = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    // A number such as 1e999 is valid JSON but too large for a double, and ends here.
    if (r.ec != std::errc())
        corrupted(QStringLiteral("Parsed JSON number <%1> does not fit in Double.").arg(QString::fromLatin1(text)));
    return d;
}

JSONValue JSONDecoder::readValue()
{
    return m_reader.readValue();
}

} // namespace mvk
