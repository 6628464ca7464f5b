#pragma once
// How a record or an enumeration declares its JSON form, once.
//
// A record is a plain struct with a static `codingFields()` returning a tuple of fields,
// each naming the field's coding key (the name the record uses; the API mode converts it
// to and from snake_case) and its member:
//
//     struct Deal {
//         QString id;
//         DealStatus status = DealStatus::unknown;
//         std::optional<QString> target;
//         friend bool operator==(const Deal &, const Deal &) = default;
//         static auto codingFields()
//         {
//             return std::tuple{mvk::field("id", &Deal::id), mvk::field("status", &Deal::status),
//                               mvk::field("target", &Deal::target)};
//         }
//     };
//
// - A `std::optional` member is optional: a missing key or null gives absent, and an
//   absent value is left out when encoding (never written as null).
// - Any other member is required: a missing key is keyNotFound, null is valueNotFound.
// - `defaultedField(key, &R::m, value)`: a missing key or null gives `value`.
// - Keys not in the table are skipped; a key may differ from the member's name. In the API
//   mode incoming keys are converted before matching, so keys are written in camelCase
//   ("originalFilename" matches original_filename; a key spelt "total_count" never matches).
// - Lists decode strictly (one bad element fails the whole value); a `LenientList<T>`
//   skips elements that fail to decode.
//
// An enumeration with raw values declares them through an ADL function `codingCases`:
//
//     enum class DealStatus { active, closed, unknown };
//     constexpr auto codingCases(DealStatus)
//     {
//         using enum DealStatus;
//         return mvk::enumCases<DealStatus>("DealStatus", {{active, "Active"}, {closed, "Closed"},
//                                                          {unknown, "unknown"}}, unknown);
//     }
//
// Matching is exact and case-sensitive; with a fallback case any other string decodes to
// it, without one any other string is dataCorrupted. Encoding writes the raw value.
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace mvk {

template <typename T> struct IsOptional : std::false_type
{
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type
{
};

template <typename R, typename M> struct Field
{
    using Record = R;
    using Member = M;
    static constexpr bool optional = IsOptional<M>::value;
    static constexpr bool defaulted = false;

    const char *key;
    M R::*member;
};

template <typename R, typename M> struct DefaultedField : Field<R, M>
{
    static constexpr bool defaulted = true;
    M fallback;
};

template <typename R, typename M> constexpr Field<R, M> field(const char *key, M R::*member)
{
    return {key, member};
}

template <typename R, typename M, typename D>
DefaultedField<R, M> defaultedField(const char *key, M R::*member, D &&fallback)
{
    return {{key, member}, M(std::forward<D>(fallback))};
}

template <typename E> struct EnumCase
{
    E value;
    const char *raw;
};

template <typename E, std::size_t N> struct EnumCases
{
    const char *typeName;
    std::array<EnumCase<E>, N> cases;
    std::optional<E> fallback;
};

template <typename E, std::size_t N>
constexpr EnumCases<E, N> enumCases(const char *typeName, const EnumCase<E> (&cases)[N],
                                    std::optional<E> fallback = std::nullopt)
{
    EnumCases<E, N> out{typeName, {}, fallback};
    for (std::size_t i = 0; i < N; ++i)
        out.cases[i] = cases[i];
    return out;
}

template <typename T>
concept CodedRecord = requires { T::codingFields(); };

template <typename E>
concept CodedEnum = std::is_enum_v<E> && requires(E e) { codingCases(e); };

// The raw value of a case ("Active"); empty for a value outside the table.
template <CodedEnum E> QString rawValue(E value)
{
    for (const auto &c : codingCases(E{}).cases)
        if (c.value == value)
            return QString::fromUtf8(c.raw);
    return {};
}

// The case whose raw value equals `raw` exactly, or absent; never the fallback for an
// unknown text (the text "unknown" gives the unknown case because that is its raw value).
template <CodedEnum E> std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto &c : codingCases(E{}).cases)
        if (raw == QString::fromUtf8(c.raw))
            return c.value;
    return std::nullopt;
}

// A list whose elements that fail to decode are skipped (invalid JSON still fails).
template <typename T> class LenientList : public QList<T>
{
public:
    using QList<T>::QList;
    LenientList() = default;
    LenientList(QList<T> list) : QList<T>(std::move(list)) {}
};

// For answers whose body is ignored: any JSON object (members skipped); not a scalar.
struct EmptyResponse
{
    friend bool operator==(const EmptyResponse &, const EmptyResponse &) = default;
    static std::tuple<> codingFields() { return {}; }
};

} // namespace mvk
