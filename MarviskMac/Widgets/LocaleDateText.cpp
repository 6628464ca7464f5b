#include "MarviskMac/Widgets/LocaleDateText.h"

#include <QRegularExpression>

namespace mvk {

QString abbreviatedDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The weekday with whatever separates it from the rest ("dddd, ", "dddd ", ", dddd").
    static const QRegularExpression weekday(QStringLiteral("\\s*[,.]?\\s*d{4}\\s*[,.]?\\s*"));
    format.replace(weekday, QStringLiteral(" "));
    format = format.trimmed();
    // Any quoted literal is left alone; a full month name becomes the abbreviated one.
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format;
}

QString abbreviatedDate(const QDateTime &date, bool withTime, const QLocale &locale, const QTimeZone &zone)
{
    const QDateTime local = date.toTimeZone(zone);
    QString text = locale.toString(local.date(), abbreviatedDateFormat(locale));
    if (withTime) {
        // The C and POSIX locales' short time carries seconds; the short style is hours and minutes.
        const QString time = locale.language() == QLocale::C
            ? locale.toString(local.time(), QStringLiteral("HH:mm"))
            : locale.toString(local.time(), QLocale::ShortFormat);
        text += QStringLiteral(", ") + time;
    }
    return text;
}

} // namespace mvk
