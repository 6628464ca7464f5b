/*
 * Converts between date text, UTC QDateTime values and seconds counted from 2001, with its own
 * calendar arithmetic. The public parsers share one strict parser, which labels the layout it
 * recognised; each of them then accepts or refuses by that label. Both directions pass through
 * milliseconds since 1970, split into whole days and a rest. Failure is an empty optional.
 */
#include "MarviskKit/Coding/APIDate.h"

#include <cmath>

namespace mvk {

namespace {

constexpr qint64 msecsPerDay = 86'400'000;
constexpr qint64 epoch2001Msecs = 978'307'200'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at its end. For 2001-01-01, y becomes 2000, era 5, yoe 0 and doy 306, which gives
    // 5 * 146097 + 306 - 719468 = 11323 days.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down: -1 gives era -1
    // and yoe 399, never a negative yoe.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// The inverse of daysFromCivil(): 11323 becomes 730791, era 5 and doe 306, then year 2000, mp 10
// and day 1. An mp of 10 or more is January or February, so m is 1 and the year moves on to 2001.
void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = qint64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool leapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// The layouts told apart by zone and fraction; `none` means the text was refused.
enum class Form { none, fractionalZoned, zoned, sixDigitLocal, local };

struct Parsed
{
    Form form = Form::none;
    qint64 msecs = 0;
};

class Cursor
{
public:
    Cursor(const char *p, qsizetype n) : m_p(p), m_end(p + n) {}
    bool atEnd() const { return m_p == m_end; }
    bool take(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    // Gives '\0' at the end, which matches neither sign the caller looks for.
    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    // Exactly `count` digits.
    bool digits(int count, int &value)
    {
        if (m_end - m_p < count)
            return false;
        value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = m_p[i];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        m_p += count;
        return true;
    }
    // One or more digits; gives the count and the first three as milliseconds.
    int fraction(int &millis)
    {
        // Further digits are counted but cut off, not rounded: "5" gives 500 ms and a count of 1,
        // "123456" gives 123 ms and a count of 6.
        int count = 0;
        millis = 0;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            if (count < 3)
                millis = millis * 10 + (*m_p - '0');
            ++count;
            ++m_p;
        }
        for (int k = count; k < 3; ++k)
            millis *= 10;
        return count;
    }

private:
    const char *m_p;
    const char *m_end;
};

Parsed parse(const char *text, qsizetype size)
{
    // The form stays `none` until the whole text has passed, so each early return is a refusal.
    Parsed out;
    Cursor c(text, size);
    int year, month, day, hour, minute, second;
    if (!c.digits(4, year) || !c.take('-') || !c.digits(2, month) || !c.take('-') || !c.digits(2, day)
        || !c.take('T') || !c.digits(2, hour) || !c.take(':') || !c.digits(2, minute) || !c.take(':')
        || !c.digits(2, second))
        return out;
    // The month is tested before the day because daysInMonth() uses it as an array index. A leap
    // second, written as 60, is refused.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return out;
    int millis = 0;
    // Here -1 means no fraction at all, while 0 means a point without digits, which is refused.
    int fractionDigits = -1;
    if (c.take('.')) {
        fractionDigits = c.fraction(millis);
        if (fractionDigits == 0)
            return out;
    }
    qint64 offsetMinutes = 0;
    bool zoned = false;
    if (c.take('Z')) {
        zoned = true;
    } else if (c.peek() == '+' || c.peek() == '-') {
        const bool negative = c.peek() == '-';
        c.take(c.peek());
        int oh, om;
        if (!c.digits(2, oh) || !c.take(':') || !c.digits(2, om) || oh > 23 || om > 59)
            return out;
        offsetMinutes = (negative ? -1 : 1) * (oh * 60 + om);
        zoned = true;
    }
    if (!c.atEnd())
        return out;
    // With a zone, a fraction of any length will do; without one, only six digits or no fraction
    // are accepted, so three digits and no zone is refused.
    if (zoned)
        out.form = fractionDigits > 0 ? Form::fractionalZoned : Form::zoned;
    else if (fractionDigits == 6)
        out.form = Form::sixDigitLocal;
    else if (fractionDigits < 0)
        out.form = Form::local;
    else
        return out;
    // The offset is subtracted to reach UTC: 12:00+02:00 has an offset of 120 minutes and becomes
    // 10:00. Text without a zone has offset 0 and is thus read as UTC.
    out.msecs = daysFromCivil(year, unsigned(month), unsigned(day)) * msecsPerDay
                + ((hour * 60 + minute) * 60 + second) * 1000LL + millis - offsetMinutes * 60'000;
    return out;
}

Parsed parse(QStringView text)
{
    // Every accepted form is ASCII and short.
    if (text.size() > 64)
        return {};
    char buf[64];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Refusing non-ASCII units here makes the narrowing to char below lossless.
        if (u >= 0x80)
            return {};
        buf[i] = char(u);
    }
    return parse(buf, text.size());
}

QDateTime utc(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

} // namespace

std::optional<QDateTime> parseAPIDate(QByteArrayView utf8)
{
    const Parsed p = parse(utf8.data(), utf8.size());
    if (p.form == Form::none)
        return std::nullopt;
    return utc(p.msecs);
}

std::optional<QDateTime> parseAPIDate(QStringView text)
{
    const Parsed p = parse(text);
    if (p.form == Form::none)
        return std::nullopt;
    return utc(p.msecs);
}

std::optional<QDateTime> parseInternetDate(QStringView text)
{
    const Parsed p = parse(text);
    if (p.form != Form::fractionalZoned && p.form != Form::zoned)
        return std::nullopt;
    return utc(p.msecs);
}

std::optional<QDateTime> parseFixedLayoutDate(QStringView text)
{
    const Parsed p = parse(text);
    if (p.form != Form::sixDigitLocal && p.form != Form::local)
        return std::nullopt;
    return utc(p.msecs);
}

std::optional<QByteArray> formatAPIDate(const QDateTime &date)
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 ms = date.toMSecsSinceEpoch();
    qint64 days = ms / msecsPerDay;
    qint64 rest = ms % msecsPerDay;
    // Before 1970 the remainder is negative, so a day is borrowed. For -1 ms, days goes from 0 to
    // -1 and rest to 86,399,999, giving 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += msecsPerDay;
        --days;
    }
    qint64 year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    // The layout has room for just four year digits and no sign.
    if (year < 0 || year > 9999)
        return std::nullopt;
    // Milliseconds are dropped, so a formatted date parses back to its whole second.
    const qint64 seconds = rest / 1000;
    char buf[21];
    auto put = [&buf](int at, qint64 value, int width) {
        // Fills from the right and pads with zeros: 3 in width 2 becomes "03".
        for (int i = width - 1; i >= 0; --i) {
            buf[at + i] = char('0' + value % 10);
            value /= 10;
        }
    };
    put(0, year, 4);
    buf[4] = '-';
    put(5, month, 2);
    buf[7] = '-';
    put(8, day, 2);
    buf[10] = 'T';
    put(11, seconds / 3600, 2);
    buf[13] = ':';
    put(14, seconds / 60 % 60, 2);
    buf[16] = ':';
    put(17, seconds % 60, 2);
    buf[19] = 'Z';
    return QByteArray(buf, 20);
}

double secondsSince2001(const QDateTime &date)
{
    // Subtracts as integers before converting, so the difference itself is exact.
    return double(date.toMSecsSinceEpoch() - epoch2001Msecs) / 1000.0;
}

std::optional<QDateTime> dateFromSecondsSince2001(double seconds)
{
    // About ±300,000 years: far inside QDateTime's range, and exact in milliseconds.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
        return std::nullopt;
    // Rounds to the nearest millisecond, which absorbs the small binary error of a decimal
    // fraction; truncating could lose one. 0.25 gives 250 ms after the start of 2001.
    return utc(std::llround(seconds * 1000.0) + epoch2001Msecs);
}

} // namespace mvk
