/*
 * Turns JSON bytes into C++ values and back, choosing a coder for each type at compile time.
 * decode() sets up a JSONDecoder over the bytes and calls decodeNext, which dispatches to a
 * JSONCoder, fromJSON, a declared record or a declared enumeration; containers and records call it
 * again for their parts. encode() mirrors this with encodeNext and a JSONEncoder whose writer
 * collects the text. The coders of one run share that decoder or encoder, and each must read or
 * write exactly one JSON value. Errors are exceptions, and each list, map or record they pass
 * through puts its index or key on the path.
 */
#pragma once
// The kit's JSON coding layer (namespace mvk).
//
//     Deal d = mvk::decode<Deal>(bytes);                          // API mode
//     QByteArray body = mvk::encode(request);                      // API mode
//     auto snap = mvk::decode<Snapshot>(bytes, mvk::Options::plain());
//     mvk::JSONValue tree = mvk::decode<mvk::JSONValue>(bytes);    // any JSON
//
// Records and enumerations declare their form in CodingFields.h. Built in: bool, signed
// integers (range-checked), double, QString, QDateTime (by the mode's date form), QUuid
// (canonical text, written in upper case), QList<T>, LenientList<T>, QMap<QString, T>
// (member names kept as sent), std::optional<T> (null), JSONValue (member names kept as
// sent) and EmptyResponse.
//
// Plugging in another type, two ways:
//   1. Through a JSONValue (simplest; an exact decimal reads `numberText()` and writes
//      `JSONValue::numberFromText(digits)`):
//          static T fromJSON(const mvk::JSONValue &);   // throw mvk::DecodingError on failure
//          mvk::JSONValue toJSON() const;               // throw mvk::EncodingError on failure
//   2. Streaming, for types that need the options or speed: specialise
//          template <> struct mvk::JSONCoder<T> {
//              static T decode(mvk::JSONDecoder &);
//              static void encode(mvk::JSONEncoder &, const T &);
//          };
// A coder throws its DecodingError without a path; the layer adds the path on the way out.
#include "MarviskKit/Coding/APIDate.h"
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Coding/CodingOptions.h"
#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Coding/JSONDecoder.h"
#include "MarviskKit/Coding/JSONEncoder.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Coding/KeyConversion.h"
#include "MarviskKit/Coding/Utf8Text.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QUuid>

#include <bitset>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace mvk {

// Having no decode or encode here makes StreamCoded false for a type without a specialisation, so
// dispatch goes on to the other forms. A specialisation must be visible before the type is first
// coded, because the language allows none after the primary template was instantiated for that
// type.
template <typename T> struct JSONCoder
{
};

// Declared ahead because lists, maps, optionals and records recurse through it, while its
// definition at the end of the header needs their coders in turn.
template <typename T> T decodeNext(JSONDecoder &decoder);
template <typename T> void encodeNext(JSONEncoder &encoder, const T &value);

// Both directions are required, with these exact result types: a type with fromJSON but no toJSON
// does not count as value coded, not even for decoding.
template <typename T>
concept ValueCoded = requires(const JSONValue &v, const T &t) {
    { T::fromJSON(v) } -> std::same_as<T>;
    { t.toJSON() } -> std::same_as<JSONValue>;
};

template <typename T>
concept StreamCoded = requires(JSONDecoder &d, JSONEncoder &e, const T &t) {
    { JSONCoder<T>::decode(d) } -> std::same_as<T>;
    JSONCoder<T>::encode(e, t);
};

// ---- the public entry points ----

namespace detail {
// Reading stops at the first bad value; a syntax error anywhere in the document still
// takes precedence, so a cut-off answer reports as invalid JSON, not as a missing key.
[[noreturn]] void rethrowWithSyntaxPrecedence(QByteArrayView json);
} // namespace detail

namespace detail {
template <typename T> T decodeAll(JSONDecoder &decoder)
{
    T value = decodeNext<T>(decoder);
    // Runs after the value is complete and refuses anything but white space behind it, so the text
    // "1 2" fails instead of giving 1.
    decoder.finish();
    return value;
}
} // namespace detail

template <typename T> T decode(QByteArrayView json, const Options &options = Options::api())
{
    JSONDecoder decoder(json, options);
    try {
        return detail::decodeAll<T>(decoder);
    } catch (const DecodingError &) {
        // Called inside the handler, so the caught error is still the current exception. It never
        // returns, which is why no value follows the catch.
        detail::rethrowWithSyntaxPrecedence(json);
    }
}

template <typename T> QByteArray encode(const T &value, const Options &options = Options::api())
{
    JSONEncoder encoder(options);
    // When a coder throws, take() is not reached and the half-written text is dropped together
    // with the encoder.
    encodeNext(encoder, value);
    return encoder.take();
}

template <typename T> T decodeValue(const JSONValue &value, const Options &options = Options::api())
{
    // The tree is serialised and read again, so it meets the same key style, range checks and
    // errors as bytes do, at the cost of a second parse. The temporary byte array lives until
    // decode returns, which the view held by the decoder needs.
    return decode<T>(value.serialize(), options);
}

template <typename T> JSONValue encodeValue(const T &value, const Options &options = Options::api())
{
    // Parsing the encoded text back means the tree holds the member names as the options wrote
    // them, not as the record declares them.
    return JSONValue::parse(encode(value, options));
}

// The type's name for logs, without namespaces ("Deal", "QList<Deal>").
QString codingTypeName(const std::type_info &type);
template <typename T> QString codingTypeName()
{
    return codingTypeName(typeid(T));
}

// ---- built-in coders ----

template <> struct JSONCoder<bool>
{
    static bool decode(JSONDecoder &d) { return d.readBool(); }
    static void encode(JSONEncoder &e, bool b) { e.writer().boolean(b); }
};

// bool is not signed for std::is_signed_v, so it does not clash with its own coder. char is shut
// out by name because its signedness depends on the platform; signed char is accepted.
template <typename I>
    requires(std::is_integral_v<I> && std::is_signed_v<I> && !std::is_same_v<I, char>)
struct JSONCoder<I>
{
    // Chosen by size, not by type, so long and long long share one name in error texts wherever
    // both have 8 bytes.
    static const char *name()
    {
        if constexpr (sizeof(I) == 8)
            return "Int64";
        else if constexpr (sizeof(I) == 4)
            return "Int32";
        else if constexpr (sizeof(I) == 2)
            return "Int16";
        else
            return "Int8";
    }
    static I decode(JSONDecoder &d)
    {
        // The range is checked in 64 bits before the cast, so the narrowing loses nothing: 300 for
        // an 8-bit type throws, because its limits are -128 and 127.
        return I(d.readInteger(std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), name()));
    }
    static void encode(JSONEncoder &e, I i) { e.writer().integer(i); }
};

template <> struct JSONCoder<double>
{
    static double decode(JSONDecoder &d) { return d.readDouble(); }
    static void encode(JSONEncoder &e, double v) { e.writeDouble(v); }
};

template <> struct JSONCoder<QString>
{
    static QString decode(JSONDecoder &d) { return d.readString(); }
    static void encode(JSONEncoder &e, const QString &s) { e.writer().string(s); }
};

template <> struct JSONCoder<QDateTime>
{
    static QDateTime decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const QDateTime &date);
};

template <> struct JSONCoder<QUuid>
{
    static QUuid decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const QUuid &id);
};

template <> struct JSONCoder<JSONValue>
{
    static JSONValue decode(JSONDecoder &d) { return d.readValue(); }
    static void encode(JSONEncoder &e, const JSONValue &v) { e.writeValue(v); }
};

template <typename T> struct JSONCoder<std::optional<T>>
{
    static std::optional<T> decode(JSONDecoder &d)
    {
        // null has to be tried first, since a required read such as readBool throws on it.
        if (d.consumeNull())
            return std::nullopt;
        return decodeNext<T>(d);
    }
    // In a list or map an absent value is written as null, which keeps the element's place; as a
    // record field encodeField leaves the whole member out instead.
    static void encode(JSONEncoder &e, const std::optional<T> &v)
    {
        if (v)
            encodeNext(e, *v);
        else
            e.writer().null();
    }
};

namespace detail {

// Strict and lenient lists share this loop, and the flag settles at compile time what a bad
// element does. Reading [1,"x",3] as integers, the strict form throws with index 1 on the path,
// while the lenient form returns 1 and 3.
template <typename L, bool lenient> L decodeList(JSONDecoder &d)
{
    using T = typename L::value_type;
    d.expectArray("Array");
    JSONReader &r = d.reader();
    r.beginArray();
    L out;
    qsizetype index = 0;
    for (bool first = true; r.nextElement(first); first = false, ++index) {
        // Taken after nextElement has consumed the comma, so going back to it and skipping one
        // value leaves the reader just where a successful decode would have.
        const JSONReader::Mark start = r.mark();
        try {
            out.append(decodeNext<T>(d));
        } catch (DecodingError &e) {
            if constexpr (lenient) {
                // Skip the element; skipping re-reads it, so broken JSON still fails.
                r.reset(start);
                r.skipValue();
                continue;
            }
            // Each level puts its own step in front while the exception travels outwards, so the
            // path is built from the innermost part to the outermost.
            e.prependIndex(index);
            throw;
        }
    }
    return out;
}

template <typename L> void encodeList(JSONEncoder &e, const L &list)
{
    JSONWriter &w = e.writer();
    w.raw('[');
    qsizetype index = 0;
    for (const auto &element : list) {
        if (index > 0)
            w.raw(',');
        try {
            encodeNext(e, element);
        } catch (EncodingError &err) {
            err.prependIndex(index);
            throw;
        }
        ++index;
    }
    w.raw(']');
}

} // namespace detail

template <typename T> struct JSONCoder<QList<T>>
{
    static QList<T> decode(JSONDecoder &d) { return detail::decodeList<QList<T>, false>(d); }
    static void encode(JSONEncoder &e, const QList<T> &l) { detail::encodeList(e, l); }
};

template <typename T> struct JSONCoder<LenientList<T>>
{
    static LenientList<T> decode(JSONDecoder &d) { return detail::decodeList<LenientList<T>, true>(d); }
    static void encode(JSONEncoder &e, const LenientList<T> &l) { detail::encodeList(e, l); }
};

template <typename T> struct JSONCoder<QMap<QString, T>>
{
    static QMap<QString, T> decode(JSONDecoder &d)
    {
        d.expectObject("Dictionary");
        JSONReader &r = d.reader();
        r.beginObject();
        QMap<QString, T> out;
        JSONReader::Key key;
        for (bool first = true; r.nextMember(first); first = false) {
            r.readKey(key);
            QString name = utf8Text(key.utf8);
            try {
                // insert replaces an earlier entry, so for a repeated name the last value wins.
                out.insert(name, decodeNext<T>(d));
            } catch (DecodingError &e) {
                // The key is still intact after the nested decode, because each level has a Key of
                // its own and this one is refilled only by the next round of this loop.
                e.prependKey(key.utf8);
                throw;
            }
        }
        return out;
    }
    static void encode(JSONEncoder &e, const QMap<QString, T> &map)
    {
        JSONWriter &w = e.writer();
        w.raw('{');
        bool first = true;
        // QMap iterates in key order, so the text does not depend on the order of insertion. The
        // keys are written unchanged in either key style.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!first)
                w.raw(',');
            first = false;
            w.string(it.key());
            w.raw(':');
            try {
                encodeNext(e, it.value());
            } catch (EncodingError &err) {
                err.prependKey(it.key().toUtf8());
                throw;
            }
        }
        w.raw('}');
    }
};

// ---- enumerations ----

namespace detail {

template <CodedEnum E> E decodeEnum(JSONDecoder &d)
{
    // The table is worked out at compile time; the E{} argument selects the codingCases overload
    // for this enumeration.
    static constexpr auto table = codingCases(E{});
    JSONReader::Key text;
    d.readStringBytes(text);
    for (const auto &c : table.cases) {
        const auto n = qsizetype(std::char_traits<char>::length(c.raw));
        // The match is exact, case included. Comparing the length first lets memcmp stay within
        // both texts and tells a raw value from a longer text that begins with it.
        if (n == text.utf8.size() && std::memcmp(c.raw, text.utf8.data(), size_t(n)) == 0)
            return c.value;
    }
    // With a fallback an unknown text is accepted, and the text received is not kept. The fallback
    // covers unknown texts only: null or another JSON kind has already thrown in readStringBytes.
    if (table.fallback)
        return *table.fallback;
    JSONDecoder::corrupted(QStringLiteral("Cannot initialize %1 from invalid String value %2")
                               .arg(QLatin1String(table.typeName), QString::fromUtf8(text.utf8)));
}

template <CodedEnum E> void encodeEnum(JSONEncoder &e, E value)
{
    static constexpr auto table = codingCases(E{});
    // The first case with an equal value decides the text. A value outside the table, such as one
    // cast from an integer, reaches the throw below.
    for (const auto &c : table.cases) {
        if (c.value == value) {
            e.writer().stringUtf8(c.raw);
            return;
        }
    }
    throw EncodingError(QStringLiteral("%1 has no raw value for case %2")
                            .arg(QLatin1String(table.typeName))
                            .arg(qint64(value)));
}

// ---- records ----

struct RecordKey
{
    QByteArray name;  // the coding key, as declared
    QByteArray snake; // its snake_case form
};

struct RecordKeys
{
    // A key's position here is also its field's position in codingFields(), in the decoder table
    // and in the seen bits of decodeRecord, so they must keep the same order.
    std::vector<RecordKey> keys;

    // hint may equal the number of keys once the last field has matched, hence the bound check
    // before indexing. With fields a, b, c and members a, c, the hint after a is 1, which is b;
    // the scan then finds c at 2 and the next hint is 3.
    int find(QByteArrayView name, int hint) const
    {
        const int n = int(keys.size());
        // Members usually arrive in declaration order: try the one after the last match.
        if (hint < n && keys[size_t(hint)].name == name)
            return hint;
        for (int i = 0; i < n; ++i)
            if (keys[size_t(i)].name == name)
                return i;
        return -1;
    }
};

template <typename F> RecordKey makeRecordKey(const F &f)
{
    const QByteArray name(f.key);
    return {name, convertToSnakeCase(QByteArrayView(name))};
}

template <CodedRecord T> const auto &recordFields()
{
    // Built on first use and then kept. The language runs this initialisation once even when
    // several threads arrive together.
    static const auto fields = T::codingFields();
    return fields;
}

template <CodedRecord T> const RecordKeys &recordKeys()
{
    static const RecordKeys keys = [] {
        RecordKeys k;
        // The comma fold runs from left to right, so the keys land in declaration order, and each
        // snake_case form is worked out once per record type instead of once per decode.
        std::apply([&k](const auto &...f) { (k.keys.push_back(makeRecordKey(f)), ...); }, recordFields<T>());
        return k;
    }();
    return keys;
}

// The field's kind decides what null means: absent for an optional field, the fallback for a
// defaulted one. A required field hands it to the member's own coder, which throws unless it takes
// null, as JSONValue does.
template <typename F, typename T> void decodeField(JSONDecoder &d, T &record, const F &f)
{
    using M = typename F::Member;
    if constexpr (F::optional) {
        if (d.consumeNull())
            (record.*f.member).reset();
        else
            record.*f.member = decodeNext<typename M::value_type>(d);
    } else if constexpr (F::defaulted) {
        if (d.consumeNull())
            record.*f.member = f.fallback;
        else
            record.*f.member = decodeNext<M>(d);
    } else {
        record.*f.member = decodeNext<M>(d);
    }
}

// One instance per field gives the fields a common signature, so an index known only at run time
// can pick the right decoder from an array although the member types differ.
template <typename T, std::size_t I> void decodeFieldAt(JSONDecoder &d, T &record)
{
    decodeField(d, record, std::get<I>(recordFields<T>()));
}

template <typename T, std::size_t... I>
constexpr auto makeFieldDecoders(std::index_sequence<I...>)
{
    return std::array<void (*)(JSONDecoder &, T &), sizeof...(I)>{&decodeFieldAt<T, I>...};
}

template <typename T>
constexpr std::size_t fieldCount = std::tuple_size_v<std::decay_t<decltype(T::codingFields())>>;

// The path names the missing key itself, so "deals[3].name" says what was missing.
[[noreturn]] inline void throwKeyNotFound(const RecordKeys &keys, std::size_t index, bool snake)
{
    // In snake_case mode the error names the key in the form it would have in the JSON.
    const QByteArray &key = snake ? keys.keys[index].snake : keys.keys[index].name;
    throw DecodingError(DecodingError::Kind::keyNotFound,
                        QStringLiteral("No value associated with key \"%1\".").arg(QString::fromUtf8(key)),
                        QString::fromUtf8(key));
}

// Reads the next member's key and gives its index among the record's keys (matched after the
// snake_case conversion in that mode), or -1 for a key the record does not name.
inline int readMemberIndex(JSONReader &r, JSONReader::Key &key, std::string &converted, const RecordKeys &keys,
                           bool snake, int hint)
{
    r.readKey(key);
    QByteArrayView name = key.utf8;
    // Names without an underscore are compared as sent, so in snake_case mode a member already
    // written in the declared form matches too. The caller owns the converted buffer, which lets
    // one string serve all members of the object.
    if (snake && std::memchr(name.data(), '_', size_t(name.size()))) {
        convertFromSnakeCase(name, converted);
        name = QByteArrayView(converted.data(), qsizetype(converted.size()));
    }
    return keys.find(name, hint);
}

// Runs after the closing brace. An optional or defaulted field that never came is set explicitly,
// so an initialiser in the record type does not show through in its place.
template <typename T, std::size_t I> void finishField(T &record, bool seen, const RecordKeys &keys, bool snake)
{
    using F = std::decay_t<decltype(std::get<I>(recordFields<T>()))>;
    if (seen)
        return;
    const F &f = std::get<I>(recordFields<T>());
    if constexpr (F::optional) {
        (record.*f.member).reset();
    } else if constexpr (F::defaulted) {
        record.*f.member = f.fallback;
    } else {
        throwKeyNotFound(keys, I, snake);
    }
}

template <CodedRecord T> T decodeRecord(JSONDecoder &d)
{
    constexpr std::size_t N = fieldCount<T>;
    static constexpr auto decoders = makeFieldDecoders<T>(std::make_index_sequence<N>());
    const RecordKeys &keys = recordKeys<T>();
    const bool snake = d.options().keys == Options::KeyStyle::snakeCase;

    d.expectObject("Dictionary");
    JSONReader &r = d.reader();
    r.beginObject();
    // The record is created first and filled member by member, so its type must be constructible
    // from empty braces.
    T record{};
    std::bitset<N == 0 ? 1 : N> seen;
    JSONReader::Key key;
    std::string converted;
    int hint = 0;
    for (bool first = true; r.nextMember(first); first = false) {
        const int index = readMemberIndex(r, key, converted, keys, snake, hint);
        if (index < 0) {
            // The unknown member's value must still be consumed, or nextMember would find it where
            // it expects a comma or brace. The hint stays as it is, so extra members do not
            // disturb the match of the next known one.
            r.skipValue();
            continue;
        }
        try {
            decoders[size_t(index)](d, record);
        } catch (DecodingError &e) {
            e.prependKey(key.utf8);
            throw;
        }
        // Reached only after a successful decode. A repeated key decodes into the same member
        // again, so the last one wins.
        seen.set(size_t(index));
        hint = index + 1;
    }
    // Fields are checked in declaration order, so when several required keys are missing the error
    // names the first one declared.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (finishField<T, I>(record, seen.test(I), keys, snake), ...);
    }(std::make_index_sequence<N>());
    return record;
}

template <typename F, typename T>
void encodeField(JSONEncoder &e, const T &record, const F &f, const RecordKey &key, bool snake, bool &first)
{
    const auto &value = record.*f.member;
    // Returning before the comma is written keeps first true, so a record whose first field is
    // absent and whose second field b is 2 gives {"b":2} with no stray comma.
    if constexpr (F::optional) {
        if (!value)
            return;
    }
    JSONWriter &w = e.writer();
    if (!first)
        w.raw(',');
    first = false;
    const QByteArray &name = snake ? key.snake : key.name;
    w.stringUtf8(name);
    w.raw(':');
    try {
        if constexpr (F::optional)
            encodeNext(e, *value);
        else
            encodeNext(e, value);
    } catch (EncodingError &err) {
        // The path uses the name just written, in the active key style.
        err.prependKey(name);
        throw;
    }
}

template <CodedRecord T> void encodeRecord(JSONEncoder &e, const T &record)
{
    const RecordKeys &keys = recordKeys<T>();
    const bool snake = e.options().keys == Options::KeyStyle::snakeCase;
    bool first = true;
    e.writer().raw('{');
    std::apply(
        [&](const auto &...f) {
            // The fold is evaluated from left to right, so i++ pairs each field with the key at
            // the same position.
            std::size_t i = 0;
            (encodeField(e, record, f, keys.keys[i++], snake, first), ...);
        },
        recordFields<T>());
    e.writer().raw('}');
}

// ---- hashing, consistent with the records' defaulted equality ----

template <typename T> size_t hashValue(const T &value, size_t seed);

template <typename T> size_t hashOne(const T &value, size_t seed)
{
    if constexpr (IsOptional<T>::value) {
        seed = qHashMulti(seed, value.has_value());
        return value ? hashOne(*value, seed) : seed;
    } else if constexpr (std::is_enum_v<T>) {
        return qHash(std::underlying_type_t<T>(value), seed);
    } else if constexpr (CodedRecord<T>) {
        // QString also has begin() and value_type; the exclusion sends it to its own qHash instead
        // of hashing it character by character.
        return hashValue(value, seed);
    } else if constexpr (requires { value.begin(); typename T::value_type; } && !std::is_same_v<T, QString>) {
        // Each element's hash becomes part of the next seed, so order counts: [1,2] and [2,1] pass
        // through different seeds.
        for (const auto &element : value)
            seed = hashOne(element, seed * 31 + 7);
        return seed;
    } else {
        return qHash(value, seed);
    }
}

template <typename T> size_t hashValue(const T &value, size_t seed)
{
    std::apply([&](const auto &...f) { ((seed = hashOne(value.*f.member, seed * 31 + 1)), ...); },
               recordFields<T>());
    return seed;
}

} // namespace detail

// qHash for every coded record: all coded fields in declaration order, absent optionals
// marked apart from present ones.
template <CodedRecord T> size_t qHash(const T &record, size_t seed)
{
    return detail::hashValue(record, seed);
}

// ---- dispatch ----

template <typename T> T decodeNext(JSONDecoder &decoder)
{
    // The order of the tests is a rule: a JSONCoder wins over fromJSON, and that over declared
    // fields or cases. encodeNext must test in the same order, or a type with two forms would be
    // written in one and read in the other.
    if constexpr (StreamCoded<T>) {
        return JSONCoder<T>::decode(decoder);
    } else if constexpr (ValueCoded<T>) {
        return T::fromJSON(decoder.readValue());
    } else if constexpr (CodedRecord<T>) {
        return detail::decodeRecord<T>(decoder);
    } else if constexpr (CodedEnum<T>) {
        return detail::decodeEnum<T>(decoder);
    } else {
        // The condition depends on the type, so it fires only when this branch is instantiated for
        // a type without a coding.
        static_assert(sizeof(T) == 0, "type has no JSON coding: declare codingFields, codingCases, "
                                      "fromJSON/toJSON or a JSONCoder specialisation");
    }
}

template <typename T> void encodeNext(JSONEncoder &encoder, const T &value)
{
    if constexpr (StreamCoded<T>) {
        JSONCoder<T>::encode(encoder, value);
    } else if constexpr (ValueCoded<T>) {
        encoder.writeValue(value.toJSON());
    } else if constexpr (CodedRecord<T>) {
        detail::encodeRecord(encoder, value);
    } else if constexpr (CodedEnum<T>) {
        detail::encodeEnum(encoder, value);
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON coding: declare codingFields, codingCases, "
                                      "fromJSON/toJSON or a JSONCoder specialisation");
    }
}

} // namespace mvk
