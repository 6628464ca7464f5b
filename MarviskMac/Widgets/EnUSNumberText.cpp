#include "MarviskMac/Widgets/EnUSNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace mvk {

namespace {

// True when |x| * 10^places lies exactly half-way between two integers. Writing x as an
// odd integer times 2^e, x * 10^places is M * 5^places * 2^(e + places) with an odd
// M * 5^places, which is a half-integer exactly when e + places == -1.
bool isExactTie(double x, int places)
{
    if (x == 0 || !std::isfinite(x))
        return false;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(x), &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int e = exponent - 53;
    while ((mantissa & 1U) == 0) {
        mantissa >>= 1;
        ++e;
    }
    return e + places == -1;
}

QString fixedDigits(double magnitude, int places)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, places);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Adds one unit in the last place of plain digits ("9.99" gives "10.00").
QString incrementLastDigit(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (c == QLatin1Char('.'))
            continue;
        if (c != QLatin1Char('9')) {
            digits[i] = QChar(c.unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

} // namespace

QString roundedDigits(double x, int places, RoundingRule rule)
{
    const double magnitude = std::fabs(x);
    if (std::isnan(x))
        return QStringLiteral("nan");
    if (std::isinf(x))
        return QStringLiteral("inf");
    if (!isExactTie(magnitude, places))
        return fixedDigits(magnitude, places); // correctly rounded: no tie to decide
    // A tie has exactly places + 1 fraction digits, the last a 5.
    QString exact = fixedDigits(magnitude, places + 1);
    exact.chop(1);
    if (places == 0)
        exact.chop(1); // the point
    bool up = rule == RoundingRule::halfAwayFromZero;
    if (!up) {
        const QChar last = exact.back();
        up = ((last.unicode() - '0') % 2) == 1;
    }
    return up ? incrementLastDigit(exact) : exact;
}

QString groupedDigits(const QString &digits)
{
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype integerEnd = point < 0 ? digits.size() : point;
    QString out;
    out.reserve(digits.size() + integerEnd / 3);
    for (qsizetype i = 0; i < integerEnd; ++i) {
        if (i > 0 && (integerEnd - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(digits.at(i));
    }
    out.append(QStringView(digits).mid(integerEnd));
    return out;
}

QString enUSNumber(double x, int places, RoundingRule rule, bool dropTrailingZeros)
{
    QString digits = roundedDigits(x, places, rule);
    if (dropTrailingZeros && digits.contains(QLatin1Char('.'))) {
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    QString text = groupedDigits(digits);
    if (x < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace mvk
