#pragma once
// The sentences and labels around the comparables figures. Pure; the exact wording is part
// of the panel's contract.
#include "MarviskMac/Analysis/PublishedComps.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>

namespace mvk {

// "Data: A, B." of the sources present, each once in first-seen order; none when no row
// names one.
std::optional<QString> sourcesLine(const QList<std::optional<QString>> &sources);
// "1 company is listed without figures: …" / "3 companies are …".
QString unsourcedNote(qsizetype count, const QString &singular, const QString &plural);
// "Published analysis" or "Published analysis, stored Mar 4, 2025" in the user's locale
// and time zone (given here for the tests).
QString publishedCaption(const std::optional<QDateTime> &storedAt, const QLocale &locale = QLocale(),
                         const QTimeZone &zone = QTimeZone::systemTimeZone());
// A row date: abbreviated, en_US, UTC, whatever the user's settings ("Mar 31, 2024").
QString compsDateText(const QDateTime &date);
// "Acquired by X · Mar 31, 2024", either part alone, or none.
std::optional<QString> acquisitionLine(const PrecedentTransaction &transaction);
// "Open source link (example.com)", or "Open source link" without a host. The host is shown as
// `written` (the link's text) spells it, when that is the same host: QUrl lower-cases it.
QString sourceLinkLabel(const QUrl &url, const QString &written = QString());

} // namespace mvk
