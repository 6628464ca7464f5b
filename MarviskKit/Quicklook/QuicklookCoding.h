#pragma once
// How the quicklook records differ from the workspace records in their JSON form.
//
// A quicklook record declares its field table like any other record and opts in with
//
//     using QuicklookCoded = void;
//
// which changes two things:
// - Decoding reports the first failing key in declaration order, whatever the order of the
//   document's keys: each field's failure is kept, later-declared keys stop being read once a
//   key has failed, and a required key that never came counts at its own place. (The kit's
//   record decoder stops at the first bad member in document order.)
// - Hashing feeds exactly the fields' values in declaration order: a string its text, a
//   number its value (0 and -0 alike), a date its instant, an enumeration its raw string, an
//   optional 0 when absent or 1 and the value, a list its length and then its elements.
//
// Their enumerations are declared without a fallback case, and their lists are plain QList:
// one element that fails fails the list.
#include "MarviskKit/Coding/JSONCoding.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <array>
#include <bitset>
#include <cstring>
#include <optional>

namespace mvk {

template <typename T>
concept QuicklookRecord = CodedRecord<T> && requires { typename T::QuicklookCoded; };

namespace detail {

template <typename T, std::size_t... I> constexpr auto requiredFields(std::index_sequence<I...>)
{
    using Fields = std::decay_t<decltype(T::codingFields())>;
    return std::array<bool, sizeof...(I)>{
        !(std::tuple_element_t<I, Fields>::optional || std::tuple_element_t<I, Fields>::defaulted)...};
}

template <QuicklookRecord T> T decodeInDeclarationOrder(JSONDecoder &d)
{
    constexpr std::size_t N = fieldCount<T>;
    static constexpr auto decoders = makeFieldDecoders<T>(std::make_index_sequence<N>());
    static constexpr auto required = requiredFields<T>(std::make_index_sequence<N>());
    const RecordKeys &keys = recordKeys<T>();
    const bool snake = d.options().keys == Options::KeyStyle::snakeCase;

    d.expectObject("Dictionary");
    JSONReader &r = d.reader();
    r.beginObject();
    T record{};
    std::bitset<N == 0 ? 1 : N> seen;
    std::size_t failedAt = N; // the earliest declared field that failed so far
    std::optional<DecodingError> failure;
    JSONReader::Key key;
    std::string converted;
    int hint = 0;
    for (bool first = true; r.nextMember(first); first = false) {
        const int index = readMemberIndex(r, key, converted, keys, snake, hint);
        // A key declared after one that failed cannot decide the error: skip it unread.
        if (index < 0 || std::size_t(index) >= failedAt) {
            r.skipValue();
            continue;
        }
        const JSONReader::Mark start = r.mark();
        try {
            decoders[std::size_t(index)](d, record);
            seen.set(std::size_t(index));
        } catch (DecodingError &e) {
            e.prependKey(key.utf8);
            failure = std::move(e);
            failedAt = std::size_t(index);
            // Step over the rest of the bad value; a syntax error in it still ends decoding.
            r.reset(start);
            r.skipValue();
        }
        hint = index + 1;
    }
    for (std::size_t i = 0; i < failedAt; ++i)
        if (required[i] && !seen.test(i))
            throwKeyNotFound(keys, i, snake);
    if (failure)
        throw *failure;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (finishField<T, I>(record, seen.test(I), keys, snake), ...);
    }(std::make_index_sequence<N>());
    return record;
}

// ---- hashing ----

inline size_t quicklookCombine(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <typename T> size_t quicklookHashOne(const T &value, size_t seed);

template <QuicklookRecord T> size_t quicklookHashRecord(const T &record, size_t seed)
{
    std::apply([&](const auto &...f) { ((seed = quicklookHashOne(record.*f.member, seed)), ...); },
               recordFields<T>());
    return seed;
}

template <typename T> size_t quicklookHashOne(const T &value, size_t seed)
{
    if constexpr (IsOptional<T>::value) {
        if (!value)
            return quicklookCombine(seed, 0);
        return quicklookHashOne(*value, quicklookCombine(seed, 1));
    } else if constexpr (QuicklookRecord<T>) {
        return quicklookHashRecord(value, seed);
    } else if constexpr (CodedEnum<T>) {
        for (const auto &c : codingCases(T{}).cases)
            if (c.value == value)
                return quicklookCombine(seed, qHashBits(c.raw, std::strlen(c.raw), 0));
        return quicklookCombine(seed, 0);
    } else if constexpr (std::is_same_v<T, QString>) {
        return quicklookCombine(seed, ::qHash(value, 0));
    } else if constexpr (std::is_same_v<T, double>) {
        return quicklookCombine(seed, ::qHash(value == 0 ? 0.0 : value, 0)); // -0 hashes as 0
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return quicklookCombine(seed, ::qHash(value.toMSecsSinceEpoch(), 0));
    } else if constexpr (std::is_integral_v<T>) { // bool and the whole numbers
        return quicklookCombine(seed, ::qHash(qint64(value), 0));
    } else {
        seed = quicklookCombine(seed, ::qHash(qsizetype(value.size()), 0));
        for (const auto &element : value)
            seed = quicklookHashOne(element, seed);
        return seed;
    }
}

} // namespace detail

// Reading and writing a quicklook record: declaration-order failures, the record's own writer.
template <QuicklookRecord T> struct JSONCoder<T>
{
    static T decode(JSONDecoder &d) { return detail::decodeInDeclarationOrder<T>(d); }
    static void encode(JSONEncoder &e, const T &value) { detail::encodeRecord(e, value); }
};

// Chosen over the kit's record hash for quicklook records (the more constrained overload).
template <QuicklookRecord T> size_t qHash(const T &record, size_t seed = 0)
{
    return detail::quicklookHashRecord(record, seed);
}

// Every case of an enumeration, in declaration order.
template <CodedEnum E> QList<E> allCases()
{
    QList<E> out;
    for (const auto &c : codingCases(E{}).cases)
        out.append(c.value);
    return out;
}

} // namespace mvk
