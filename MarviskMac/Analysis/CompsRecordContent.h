#pragma once
// What a comparables figure opens: its record's lines, note and link, built from the row
// or the set it belongs to; and the cells a row hands to its figure strip.
#include "MarviskMac/Analysis/PublishedComps.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>

namespace mvk {

// Where a figure comes from: the publication and the storage time of its set.
struct CompsOrigin
{
    CompsPublication publication;
    std::optional<QDateTime> storedAt;
    bool operator==(const CompsOrigin &) const = default;
};

struct CompsRecordContent
{
    struct Field
    {
        QString label; // distinct within one record
        QString value;
        bool operator==(const Field &) const = default;
    };
    QList<Field> fields;
    QString note;
    std::optional<QUrl> link;
    QString linkText; // the link as written
    bool operator==(const CompsRecordContent &) const = default;
};

// One labelled figure of a row's strip.
struct CompsCell
{
    enum class Kind { money, multiple };
    QString label; // the caption above the figure
    QString name;  // spelled out, for the title and the spoken label
    std::optional<double> value;
    Kind kind = Kind::money;
    bool operator==(const CompsCell &) const = default;
};

// "Published analysis", then "Analysis run" and "Stored" (abbreviated date and short time
// in the user's locale and zone) when known.
QList<CompsRecordContent::Field> originFields(const CompsOrigin &origin, const QLocale &locale = QLocale(),
                                              const QTimeZone &zone = QTimeZone::systemTimeZone());
CompsRecordContent peerRecord(const ComparablePeer &peer, const CompsOrigin &origin);
CompsRecordContent precedentRecord(const PrecedentTransaction &transaction, const CompsOrigin &origin);
// The statistics table's record: the origin lines and the computed-figure note.
CompsRecordContent statisticRecord(const CompsOrigin &origin);
// The source and the basis tag ("Trading multiple", …) joined by " · "; none when neither.
std::optional<QString> basisLine(const PrecedentTransaction &transaction);
// The record's "Multiples measured on" value.
QString basisExplanation(PrecedentTransaction::Basis basis);

// Seven cells for a peer, five for a precedent, in the fixed order.
QList<CompsCell> peerCells(const ComparablePeer &peer);
QList<CompsCell> precedentCells(const PrecedentTransaction &transaction);

} // namespace mvk
