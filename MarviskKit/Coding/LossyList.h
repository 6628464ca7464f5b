#pragma once
// Lenient reading of the workflow answers, built once for the plan, the gate board and the
// risk register:
// - `LossyList<T>` reads a JSON array element by element; an element that fails to decode
//   as T is counted in `unreadable` instead of failing the list (the kit's LenientList
//   skips without counting). A value that is not an array still fails.
// - `LenientOptional<T>` is an optional field whose value of the wrong JSON type (or one
//   that fails T's own rule) reads as absent and leaves the rest of the record alone,
//   where a plain std::optional fails the record. Declare it with
//   `lenientField(key, &R::member)` (a missing key or null is absent too).
// Broken JSON fails in both: a skipped value is re-read by the reader.
#include "MarviskKit/Coding/JSONCoding.h"

#include <QList>

#include <optional>

namespace mvk {

template <typename T> struct LossyList
{
    QList<T> items;
    qint64 unreadable = 0; // never negative; items + unreadable = the array's length
};

template <typename T> struct LenientOptional : std::optional<T>
{
    using std::optional<T>::optional;
    LenientOptional(std::optional<T> value) : std::optional<T>(std::move(value)) {}
    std::optional<T> plain() const { return *this; }
};

template <typename T> struct JSONCoder<LossyList<T>>
{
    static LossyList<T> decode(JSONDecoder &d)
    {
        d.expectArray("Array");
        JSONReader &r = d.reader();
        r.beginArray();
        LossyList<T> out;
        for (bool first = true; r.nextElement(first); first = false) {
            const JSONReader::Mark start = r.mark();
            try {
                out.items.append(decodeNext<T>(d));
            } catch (DecodingError &) {
                r.reset(start);
                r.skipValue();
                ++out.unreadable;
            }
        }
        return out;
    }
    static void encode(JSONEncoder &e, const LossyList<T> &list) { encodeNext(e, list.items); }
};

template <typename T> struct JSONCoder<LenientOptional<T>>
{
    static LenientOptional<T> decode(JSONDecoder &d)
    {
        if (d.consumeNull())
            return {};
        JSONReader &r = d.reader();
        const JSONReader::Mark start = r.mark();
        try {
            return LenientOptional<T>(decodeNext<T>(d));
        } catch (DecodingError &) {
            r.reset(start);
            r.skipValue();
            return {};
        }
    }
    static void encode(JSONEncoder &e, const LenientOptional<T> &value)
    {
        if (value)
            encodeNext(e, *value);
        else
            e.writer().null();
    }
};

template <typename R, typename T> auto lenientField(const char *key, LenientOptional<T> R::*member)
{
    return defaultedField(key, member, LenientOptional<T>{});
}

} // namespace mvk
