#pragma once
// Exact base-10 number for money: a significand of at most 38 decimal digits and a
// base-10 exponent from -128 to 127, or the value that stands for no number. Amounts are
// read from their text and written back as plain text; nothing passes through a double.
#include "MarviskKit/Coding/JSONValue.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace mvk {

class Decimal
{
public:
    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    // Zero.
    Decimal() = default;
    Decimal(std::int64_t value); // NOLINT(google-explicit-constructor): integers are exact

    static Decimal notANumber();

    // Reads "-?digits(.digits)?([eE][+-]?digits)?" exactly (leading zeros allowed, no
    // sign "+" before the digits, no spaces). Nothing when the text is not such a number
    // or needs more than 38 significant digits or an exponent out of range.
    static std::optional<Decimal> fromString(QStringView text);

    bool isNaN() const { return m_nan; }
    bool isZero() const { return !m_nan && m_coefficient == 0; }
    bool isNegative() const { return m_negative; }

    // Plain text: "-" for negatives, no grouping, "." before fraction digits, no trailing
    // zeros, never an exponent ("600000", "-12.75", "2.5"). "NaN" for no number.
    QString toString() const;
    // Nearest double (correctly rounded).
    double toDouble() const;

    // Rounded to `places` fraction digits, halves away from zero.
    Decimal rounded(int places) const;
    // Number of digits after the full stop in the plain text (0 for integers).
    int fractionDigits() const;

    // Exact sum; a result that needs more than 38 digits is rounded to 38 (half to even),
    // a result beyond the exponent range is no number.
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b) { return a + (-b); }
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }

    // Numeric: 1.5 == 1.50. No number is equal to no number and unordered against all else.
    friend bool operator==(const Decimal &a, const Decimal &b);
    friend std::partial_ordering operator<=>(const Decimal &a, const Decimal &b);

    // JSON: a number read from its own text and written as plain digits. Reading throws
    // DecodingError for another type or a number beyond the range; writing no number
    // throws EncodingError.
    static Decimal fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

private:
    __extension__ typedef unsigned __int128 U128; // 38 digits fit; GCC and Clang both have it
    static Decimal make(bool negative, U128 coefficient, int exponent);

    U128 m_coefficient = 0; // < 10^38, no trailing zeros unless zero
    int m_exponent = 0;     // 0 for zero
    bool m_negative = false;
    bool m_nan = false;
};

} // namespace mvk
