/*
 * Does exact base-10 arithmetic on a sign, an unsigned 128-bit coefficient and a power-of-ten
 * exponent. Parsed text, sums and rounded values each prepare a coefficient and then pass it to
 * make, which gives it one canonical form. Equality, ordering, fractionDigits and toString read
 * the fields directly and depend on that form. A result out of range becomes the value that stands
 * for no number, which fromString reports as absent and toJSON refuses.
 */
#include "MarviskKit/Coding/Decimal.h"

#include "MarviskKit/Coding/DecodingError.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace mvk {

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr U128 pow10(int n)
{
    U128 result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

constexpr U128 kLimit = pow10(Decimal::maxDigits); // coefficients stay below this

int digitCount(U128 value)
{
    int count = 0;
    while (value != 0) {
        value /= 10;
        ++count;
    }
    return count;
}

std::string digitsOf(U128 value)
{
    if (value == 0)
        return "0";
    std::string text;
    while (value != 0) {
        text.insert(text.begin(), char('0' + int(value % 10)));
        value /= 10;
    }
    return text;
}

// value / 10^n, rounded half to even.
U128 divideRoundingEven(U128 value, int n)
{
    if (n <= 0)
        return value;
    if (n > Decimal::maxDigits + 1)
        return 0;
    const U128 divisor = pow10(n);
    U128 quotient = value / divisor;
    const U128 remainder = value % divisor;
    const U128 half = divisor / 2;
    // A tie goes to the even neighbour: with n = 1, 25 gives 2 and 35 gives 4.
    if (remainder > half || (remainder == half && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

} // namespace

Decimal::Decimal(std::int64_t value)
{
    const bool negative = value < 0;
    // Adding 1 before negating keeps the smallest int64 from overflowing: -2^63 becomes 2^63 - 1,
    // and the last 1 is added in 128 bits.
    const U128 magnitude = negative ? U128(-(value + 1)) + 1 : U128(value);
    *this = make(negative, magnitude, 0);
}

Decimal Decimal::notANumber()
{
    Decimal result;
    result.m_nan = true;
    return result;
}

// Brings any coefficient into canonical form: below 10^38 (rounding half to even),
// no trailing zeros, exponent in range; zero is positive with exponent 0.
Decimal Decimal::make(bool negative, U128 coefficient, int exponent)
{
    while (coefficient >= kLimit) {
        coefficient = divideRoundingEven(coefficient, 1);
        ++exponent;
    }
    Decimal result;
    // Zero has to leave here, since 0 % 10 is 0 and the loop below would never end.
    if (coefficient == 0)
        return result;
    while (coefficient % 10 == 0) {
        coefficient /= 10;
        ++exponent;
    }
    // A coefficient with room to spare can absorb a too-large exponent.
    while (exponent > maxExponent && coefficient * 10 < kLimit) {
        // 1 with exponent 130 becomes 1000 with exponent 127. Only here does a stored coefficient
        // gain trailing zeros, and the form stays unique because the shift stops at 127.
        coefficient *= 10;
        --exponent;
    }
    if (exponent > maxExponent || exponent < minExponent)
        return notANumber();
    result.m_coefficient = coefficient;
    result.m_exponent = exponent;
    result.m_negative = negative;
    return result;
}

// Gathers the significant digits, the scale and the written exponent, then joins them: "007.50"
// gives digits 750 and scale 2, the trailing zero moves into the exponent, and 75 with exponent 1
// - 2 = -1 is 7.5.
std::optional<Decimal> Decimal::fromString(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto isDigit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };

    bool negative = false;
    if (i < n && text[i] == u'-') {
        negative = true;
        ++i;
    }
    if (!isDigit(i))
        return std::nullopt;

    // Significant digits without leading zeros; `scale` counts digits after the point.
    std::string digits;
    int scale = 0;
    for (; isDigit(i); ++i) {
        if (!digits.empty() || text[i] != u'0')
            digits.push_back(char(text[i].unicode()));
    }
    if (i < n && text[i] == u'.') {
        ++i;
        if (!isDigit(i))
            return std::nullopt;
        for (; isDigit(i); ++i) {
            if (!digits.empty() || text[i] != u'0')
                digits.push_back(char(text[i].unicode()));
            ++scale;
            if (scale > 100000)
                return std::nullopt;
        }
    }
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        if (!isDigit(i))
            return std::nullopt;
        for (; isDigit(i); ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            if (exponent > 1000000)
                return std::nullopt;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    // Runs before the 38-digit check, so a 1 followed by 40 zeros is accepted as 1 with exponent
    // 40.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty())
        return Decimal();
    if (digits.size() > std::size_t(maxDigits))
        return std::nullopt;
    exponent -= scale;
    // The upper bound leaves room for make to shift zeros into the coefficient: 1e164 becomes
    // 10^37 with exponent 127, while 1e165 passes here but comes back as no number and is refused
    // below. The check also keeps the exponent within int for the cast.
    if (exponent < minExponent || exponent > maxExponent + maxDigits)
        return std::nullopt;

    U128 coefficient = 0;
    for (const char c : digits)
        coefficient = coefficient * 10 + U128(c - '0');
    const Decimal result = make(negative, coefficient, int(exponent));
    if (result.isNaN())
        return std::nullopt;
    return result;
}

QString Decimal::toString() const
{
    if (m_nan)
        return QStringLiteral("NaN");
    if (m_coefficient == 0)
        return QStringLiteral("0");
    std::string digits = digitsOf(m_coefficient);
    std::string text;
    if (m_exponent >= 0) {
        text = digits + std::string(std::size_t(m_exponent), '0');
    } else {
        const int fraction = -m_exponent;
        // Pads so that one digit stands before the point: 5 with exponent -2 becomes 005, then
        // 0.05.
        if (int(digits.size()) <= fraction)
            digits.insert(0, std::size_t(fraction - int(digits.size()) + 1), '0');
        text = digits.substr(0, digits.size() - std::size_t(fraction)) + "." +
               digits.substr(digits.size() - std::size_t(fraction));
    }
    if (m_negative)
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

double Decimal::toDouble() const
{
    if (m_nan)
        return std::numeric_limits<double>::quiet_NaN();
    const std::string text = digitsOf(m_coefficient) + "e" + std::to_string(m_exponent);
    double value = 0;
    // from_chars rounds correctly; out-of-range magnitudes give its result_out_of_range.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range)
        value = m_exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return m_negative ? -value : value;
}

Decimal Decimal::rounded(int places) const
{
    if (m_nan || m_coefficient == 0 || m_exponent >= -places)
        return *this;
    // 2.345 to 2 places drops -2 + 3 = 1 digit: 2345 gives 234 remainder 5, rounded up to 235 with
    // exponent -2. Negative places work too, -2 rounding to hundreds.
    const int drop = -places - m_exponent;
    // With 39 or more digits dropped, a coefficient below 10^38 is less than half a unit, so the
    // result is zero.
    if (drop > maxDigits)
        return Decimal();
    const U128 divisor = pow10(drop);
    U128 quotient = m_coefficient / divisor;
    if (m_coefficient % divisor >= divisor / 2) // half away from zero
        ++quotient;
    return make(m_negative, quotient, -places);
}

int Decimal::fractionDigits() const
{
    // Correct because make strips trailing zeros: 2.50 is stored as 25 with exponent -1 and counts
    // one digit.
    return m_nan || m_exponent >= 0 ? 0 : -m_exponent;
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    // Zero keeps its positive sign, as a negative zero would differ from zero in the
    // field-by-field equality.
    if (!m_nan && m_coefficient != 0)
        result.m_negative = !m_negative;
    return result;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (a.m_nan || b.m_nan)
        return Decimal::notANumber();
    // A zero must not reach the alignment: it would count as leading position 0, and 0 + 1e-100
    // would be rounded to a grid of 10^-38 and lost.
    if (a.m_coefficient == 0)
        return b;
    if (b.m_coefficient == 0)
        return a;

    // Align on the smaller exponent unless that would need more than 38 digits; then the
    // finer operand is rounded to the coarser grid first (only absurd magnitudes get here).
    const int topA = digitCount(a.m_coefficient) + a.m_exponent;
    const int topB = digitCount(b.m_coefficient) + b.m_exponent;
    int exponent = std::min(a.m_exponent, b.m_exponent);
    // For 12.5 + 0.25 the exponent is -2 and 1250 + 25 gives 1275. For 1e40 + 1 the top is 41, so
    // the grid is 41 - 38 = 3 and the 1 rounds to 0.
    exponent = std::max(exponent, std::max(topA, topB) - Decimal::maxDigits);

    const auto scaled = [exponent](const Decimal &d) -> U128 {
        if (d.m_exponent >= exponent)
            return d.m_coefficient * pow10(d.m_exponent - exponent);
        return divideRoundingEven(d.m_coefficient, exponent - d.m_exponent);
    };
    // Both have at most 38 digits here, so their sum stays under 2 * 10^38 and fits 128 bits.
    const U128 x = scaled(a);
    const U128 y = scaled(b);
    if (a.m_negative == b.m_negative)
        return Decimal::make(a.m_negative, x + y, exponent);
    // The magnitudes are unsigned, so the smaller is taken from the larger, whose sign wins. Equal
    // ones give 0, which make returns as positive.
    if (x >= y)
        return Decimal::make(a.m_negative, x - y, exponent);
    return Decimal::make(b.m_negative, y - x, exponent);
}

Decimal Decimal::fromJSON(const JSONValue &value)
{
    if (!value.isNumber())
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Expected to decode Decimal but found another type."));
    const auto decimal = fromString(QString::fromLatin1(value.numberText()));
    if (!decimal)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            QStringLiteral("The number %1 does not fit an exact decimal.")
                                .arg(QString::fromLatin1(value.numberText())));
    return *decimal;
}

JSONValue Decimal::toJSON() const
{
    if (m_nan)
        throw EncodingError(QStringLiteral("Unable to encode a decimal that is no number."));
    return JSONValue::numberFromText(toString().toLatin1());
}

bool operator==(const Decimal &a, const Decimal &b)
{
    // Canonical form makes numeric equality field equality.
    return a.m_nan == b.m_nan && a.m_coefficient == b.m_coefficient &&
           a.m_exponent == b.m_exponent && a.m_negative == b.m_negative;
}

std::partial_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a.m_nan || b.m_nan)
        return a.m_nan && b.m_nan ? std::partial_ordering::equivalent
                                  : std::partial_ordering::unordered;
    const int signA = a.m_coefficient == 0 ? 0 : (a.m_negative ? -1 : 1);
    const int signB = b.m_coefficient == 0 ? 0 : (b.m_negative ? -1 : 1);
    // Zeros are settled here, so digitCount below gets nonzero coefficients and yields a true
    // leading position.
    if (signA != signB || signA == 0)
        return signA <=> signB;

    // Same sign, both nonzero: compare magnitudes, then flip for negatives.
    std::strong_ordering magnitude = std::strong_ordering::equal;
    const int topA = digitCount(a.m_coefficient) + a.m_exponent;
    const int topB = digitCount(b.m_coefficient) + b.m_exponent;
    // 12.5 has top 2 and 3 has top 1, so the order is known without scaling. For 1.5 and 1.25 both
    // tops are 1, and 15 * 10 is compared with 125.
    if (topA != topB) {
        magnitude = topA <=> topB;
    } else if (a.m_exponent >= b.m_exponent) {
        // Same leading position: the coarser one scaled has no more digits than the finer.
        magnitude = a.m_coefficient * pow10(a.m_exponent - b.m_exponent) <=> b.m_coefficient;
    } else {
        magnitude = a.m_coefficient <=> b.m_coefficient * pow10(b.m_exponent - a.m_exponent);
    }
    if (signA < 0)
        magnitude = 0 <=> magnitude;
    return magnitude;
}

} // namespace mvk
