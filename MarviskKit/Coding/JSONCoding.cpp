/*
 * Converts dates and UUIDs between JSON and Qt types, and holds two helpers for type names and
 * error order. For dates the coder's options choose between a number of seconds and API text, so
 * reading and writing need the same style.
 */
#include "MarviskKit/Coding/JSONCoding.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace mvk {

QString codingTypeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so std::free releases it; if demangling fails,
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    name.remove(QStringLiteral("mvk::"));
    return name;
}

// Must run inside a catch handler, as the bare throw rethrows the error in flight. If the reader
// throws while going over the whole text, that error replaces it.
void detail::rethrowWithSyntaxPrecedence(QByteArrayView json)
{
    JSONReader check(json);
    check.skipValue();
    check.finish();
    throw;
}

QDateTime JSONCoder<QDateTime>::decode(JSONDecoder &d)
{
    if (d.options().dates == Options::DateStyle::secondsSince2001) {
        const double seconds = d.readDouble();
        const std::optional<QDateTime> date = dateFromSecondsSince2001(seconds);
        if (!date)
            JSONDecoder::corrupted(QStringLiteral("Date is out of range: %1").arg(seconds));
        return *date;
    }
    JSONReader::Key text;
    d.readStringBytes(text);
    const std::optional<QDateTime> date = parseAPIDate(text.utf8);
    if (!date)
        JSONDecoder::corrupted(QStringLiteral("Cannot decode date: ") + QString::fromUtf8(text.utf8));
    return *date;
}

void JSONCoder<QDateTime>::encode(JSONEncoder &e, const QDateTime &date)
{
    if (!date.isValid())
        throw EncodingError(QStringLiteral("Cannot encode an invalid date."));
    if (e.options().dates == Options::DateStyle::secondsSince2001) {
        e.writeDouble(secondsSince2001(date));
        return;
    }
    const std::optional<QByteArray> text = formatAPIDate(date);
    if (!text)
        throw EncodingError(QStringLiteral("Cannot encode a date outside the years 0000-9999."));
    e.writer().stringUtf8(*text);
}

QUuid JSONCoder<QUuid>::decode(JSONDecoder &d)
{
    const QString text = d.readString();
    // Only the canonical hyphenated form, in either case; no braces.
    const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    // QUuid::fromString reports failure as the null UUID, which is also the value of the all-zero
    // text, so that text is let through by comparison.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        JSONDecoder::corrupted(QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return id;
}

void JSONCoder<QUuid>::encode(JSONEncoder &e, const QUuid &id)
{
    // Lower-case input is accepted by decode but written back in upper case.
    e.writer().string(id.toString(QUuid::WithoutBraces).toUpper());
}

} // namespace mvk
