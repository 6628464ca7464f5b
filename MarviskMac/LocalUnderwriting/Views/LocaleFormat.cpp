#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace mvk {

namespace {

// The locale's currency layout around the number, learnt once per locale from the text it
// writes for one dollar ("$1", "($1)", "1 $", "١ US$").
struct CurrencyPattern
{
    QLocale locale;
    QString positive; // "%1" stands for the digits
    QString negative;
};

QString usdSymbol(const QLocale &locale)
{
    if (locale.currencySymbol(QLocale::CurrencyIsoCode) == QLatin1String("USD"))
        return locale.currencySymbol(QLocale::CurrencySymbol);
    return QStringLiteral("US$"); // the locale's own symbol names another currency
}

const CurrencyPattern &currencyPattern(const QLocale &locale)
{
    static thread_local std::optional<CurrencyPattern> cached;
    if (!cached || cached->locale != locale) {
        const QString one = locale.toString(1);
        const QString symbol = usdSymbol(locale);
        auto pattern = [&](double value) {
            QString text = locale.toCurrencyString(value, symbol, 0);
            const qsizetype at = text.lastIndexOf(one);
            return at < 0 ? QString() : text.replace(at, one.size(), QStringLiteral("%1"));
        };
        cached = CurrencyPattern{locale, pattern(1.0), pattern(-1.0)};
    }
    return *cached;
}

// The C and POSIX locales have no currency conventions of their own (no symbol, no layout,
// the digits of a program rather than a person): money there is written as en_US writes it.
QLocale moneyLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The magnitude of `amount` in the locale's digits and grouping, with at least
// `minFraction` and exactly as many more fraction digits as the amount has.
QString magnitudeText(const Decimal &amount, int minFraction, const QLocale &locale)
{
    QString plain = amount.toString();
    if (plain.startsWith(QLatin1Char('-')))
        plain.remove(0, 1);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    while (fraction.size() < minFraction)
        fraction.append(QLatin1Char('0'));

    bool fits = false;
    const qulonglong integer = whole.toULongLong(&fits);
    // Beyond 19 digits the grouping comes from a double; such amounts never reach a window.
    QString text = fits ? locale.toString(integer) : locale.toString(std::floor(amount.toDouble()), 'f', 0);
    if (!fraction.isEmpty()) {
        text += locale.decimalPoint();
        const QString zero = locale.zeroDigit();
        for (QChar digit : std::as_const(fraction)) {
            if (zero == QLatin1String("0"))
                text += digit;
            else
                text += locale.toString(digit.digitValue());
        }
    }
    return text;
}

// The locale's digits of a magnitude put into its currency layout.
QString currencyLayout(const QString &digits, bool negative, const QLocale &locale)
{
    const CurrencyPattern &pattern = currencyPattern(locale);
    const QString &layout = negative ? pattern.negative : pattern.positive;
    if (layout.isEmpty()) // a locale whose currency text hides its digits: plain number
        return (negative ? locale.negativeSign() : QString()) + digits;
    return layout.arg(digits);
}

QString currencyText(const Decimal &amount, int minFraction, const QLocale &userLocale)
{
    const QLocale locale = moneyLocale(userLocale);
    return currencyLayout(magnitudeText(amount, minFraction, locale), amount.isNegative() && !amount.isZero(),
                          locale);
}

} // namespace

QString usdAmountText(const Decimal &amount, const QLocale &locale)
{
    if (amount.isNaN())
        return QString();
    return currencyText(amount.rounded(2), 0, locale);
}

QString usdCentsText(const Decimal &amount, const QLocale &locale)
{
    if (amount.isNaN())
        return QString();
    return currencyText(amount.rounded(2), 2, locale);
}

QString usdText(double amount, const QLocale &userLocale)
{
    const QLocale locale = moneyLocale(userLocale);
    const double whole = std::round(amount);
    // The common case, as the integer it is (the forecast cells are redrawn on every keystroke).
    if (std::fabs(whole) < 1e18)
        return currencyLayout(locale.toString(qulonglong(std::fabs(whole))), whole < 0, locale);
    // Larger whole dollars fit the 38-digit decimal; its text is exact for the double.
    const std::optional<Decimal> exact = Decimal::fromString(QString::number(whole, 'f', 0));
    if (!exact)
        return locale.toString(whole, 'f', 0);
    return currencyText(*exact, 0, locale);
}

QString ratioText(double ratio, const QLocale &locale)
{
    return locale.toString(ratio, 'f', 2) + QChar(0x00D7);
}

QString percentText(double fraction, const QLocale &locale)
{
    return locale.toString(fraction * 100.0, 'f', 1) + locale.percent();
}

QString dateTimeText(const QDateTime &time, const QLocale &locale)
{
    const QDateTime local = time.toLocalTime();
    // The long time format ends in the zone's name; the time alone is wanted.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(zone);
    return locale.toString(local.date(), QLocale::LongFormat) + QStringLiteral(", ") +
           locale.toString(local.time(), timeFormat.trimmed());
}

QString localeNumberText(double value, const QLocale &locale)
{
    if (value == 0)
        value = 0; // no "-0"
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> readLocaleNumber(const QString &text, const QLocale &locale)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    // Some locales write their minus sign with a direction mark ("\u061C-") that their own
    // reading does not take back: read the magnitude after the locale's sign instead.
    const QString minus = locale.negativeSign();
    const bool negative = text.startsWith(minus);
    const QString magnitude = negative ? text.mid(minus.size()) : text;
    if (negative && (magnitude.isEmpty() || !magnitude.front().isDigit()))
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(magnitude, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace mvk
