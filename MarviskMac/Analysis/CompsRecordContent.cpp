/*
 * Turns a peer, a precedent or a statistics table into the plain data its record popover shows,
 * and turns rows into the cells of their figure strip. Each record puts the lines about the row
 * first and ends with the shared origin lines, then picks the note that fits where the figure came
 * from. Optional data that is absent drops its line from a record, but keeps its cell in a strip.
 * The functions hold no state and create no widgets, so they can be called in any order.
 */
#include "MarviskMac/Analysis/CompsRecordContent.h"

#include "MarviskMac/Analysis/CompsText.h"
#include "MarviskMac/Widgets/LocaleDateText.h"

#include <QStringList>

namespace mvk {

namespace {

const QString kStoredFigureNote = QStringLiteral(
    "This figure is stored in the analysis published for this deal, from the data source named above. It is not "
    "a source document, and no document opens from here.");
const QString kLinkNote = QStringLiteral(
    "The data source gives the link below for this transaction. It opens in your browser. It has not been checked "
    "here, and the page may not state this exact figure.");
const QString kComputedFigureNote = QStringLiteral(
    "This figure is computed by the published analysis from the multiples of the rows listed. It is not a source "
    "document, and no document opens from here.");

using Field = CompsRecordContent::Field;

} // namespace

// Gives between one and three lines: the publication id is always there, while the run and the
// storage time appear only when known. Callers append this list last, so the origin closes every
// record.
QList<Field> originFields(const CompsOrigin &origin, const QLocale &locale, const QTimeZone &zone)
{
    QList<Field> fields{{QStringLiteral("Published analysis"), origin.publication.publicationId}};
    if (origin.publication.analysisRunId)
        fields.append({QStringLiteral("Analysis run"), *origin.publication.analysisRunId});
    // The flag asks for the time of day as well as the date, unlike the caption over a section,
    // which passes false and shows the date alone.
    if (origin.storedAt)
        fields.append({QStringLiteral("Stored"), abbreviatedDate(*origin.storedAt, true, locale, zone)});
    return fields;
}

// Words the basis as a full phrase for the record; the row's short tag comes from basisLine. A new
// basis needs a case in both.
QString basisExplanation(PrecedentTransaction::Basis basis)
{
    switch (basis) {
    case PrecedentTransaction::Basis::atAnnouncement:
        return QStringLiteral("Deal value over trailing results at announcement");
    case PrecedentTransaction::Basis::tradingCurrent:
        return QStringLiteral("The target's trading multiple as of the data date, not the deal's price");
    case PrecedentTransaction::Basis::forward:
        return QStringLiteral("Deal value over projected results");
    case PrecedentTransaction::Basis::unrecognised:
        // Leaves the switch for the shared return below, which also answers for a value outside
        // the enumeration.
        break;
    }
    return QStringLiteral("Not established");
}

// Builds the short line for a row. A source "X" on a forward basis gives "X · Forward multiple";
// the same source at announcement gives just "X"; no source at announcement gives no line at all.
std::optional<QString> basisLine(const PrecedentTransaction &transaction)
{
    QStringList pieces;
    if (transaction.source)
        pieces.append(*transaction.source);
    switch (transaction.basis) {
    case PrecedentTransaction::Basis::atAnnouncement:
        // The announcement basis gets no tag, so a tag on a row marks a departure from it.
        break;
    case PrecedentTransaction::Basis::tradingCurrent:
        pieces.append(QStringLiteral("Trading multiple"));
        break;
    case PrecedentTransaction::Basis::forward:
        pieces.append(QStringLiteral("Forward multiple"));
        break;
    case PrecedentTransaction::Basis::unrecognised:
        pieces.append(QStringLiteral("Basis not established"));
        break;
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QStringLiteral(" \u00B7 "));
}

// A peer has no link, so its note is always the one for stored figures.
CompsRecordContent peerRecord(const ComparablePeer &peer, const CompsOrigin &origin)
{
    CompsRecordContent content;
    if (peer.source)
        content.fields.append({QStringLiteral("Data source"), *peer.source});
    if (peer.asOf)
        content.fields.append({QStringLiteral("As of"), compsDateText(*peer.asOf)});
    content.fields.append(originFields(origin));
    content.note = kStoredFigureNote;
    return content;
}

CompsRecordContent precedentRecord(const PrecedentTransaction &transaction, const CompsOrigin &origin)
{
    CompsRecordContent content;
    if (transaction.source)
        content.fields.append({QStringLiteral("Data source"), *transaction.source});
    if (transaction.announced)
        content.fields.append({QStringLiteral("Announced"), compsDateText(*transaction.announced)});
    // Present in every precedent record, even for an unrecognised basis, so the reader is told
    // when the basis is not established.
    content.fields.append({QStringLiteral("Multiples measured on"), basisExplanation(transaction.basis)});
    content.fields.append(originFields(origin));
    // The two notes exclude each other: the stored-figure note says that no document opens from
    // here, which would contradict a link shown beneath it.
    content.note = transaction.link ? kLinkNote : kStoredFigureNote;
    content.link = transaction.link;
    content.linkText = transaction.linkText;
    return content;
}

CompsRecordContent statisticRecord(const CompsOrigin &origin)
{
    // The values follow the member order of the struct: fields, note, link. The link text is left
    // at its empty default, as there is no link to spell.
    return {originFields(origin), kComputedFigureNote, std::nullopt};
}

// Each cell is kept even when its value is absent, so the same figure stays at the same place in
// every peer's strip; the strip draws a dash for the gap. The kind decides how a value is
// formatted, so it must match what the field holds.
QList<CompsCell> peerCells(const ComparablePeer &peer)
{
    using K = CompsCell::Kind;
    return {
        {QStringLiteral("Market cap"), QStringLiteral("market capitalisation"), peer.marketCap, K::money},
        {QStringLiteral("EV"), QStringLiteral("enterprise value"), peer.enterpriseValue, K::money},
        {QStringLiteral("LTM revenue"), QStringLiteral("revenue, last twelve months"), peer.revenue, K::money},
        {QStringLiteral("LTM EBITDA"), QStringLiteral("EBITDA, last twelve months"), peer.ebitda, K::money},
        {QStringLiteral("EV/Revenue"), QStringLiteral("EV/Revenue"), peer.evRevenue, K::multiple},
        {QStringLiteral("EV/EBITDA"), QStringLiteral("EV/EBITDA"), peer.evEbitda, K::multiple},
        {QStringLiteral("P/E"), QStringLiteral("P/E"), peer.priceEarnings, K::multiple},
    };
}

// Keeps the same rule for precedents, which carry no market capitalisation and no P/E. Labels and
// names repeat the peers' wording, so both kinds of row read alike.
QList<CompsCell> precedentCells(const PrecedentTransaction &transaction)
{
    using K = CompsCell::Kind;
    return {
        {QStringLiteral("EV"), QStringLiteral("enterprise value"), transaction.enterpriseValue, K::money},
        {QStringLiteral("LTM revenue"), QStringLiteral("revenue, last twelve months"), transaction.revenue, K::money},
        {QStringLiteral("LTM EBITDA"), QStringLiteral("EBITDA, last twelve months"), transaction.ebitda, K::money},
        {QStringLiteral("EV/Revenue"), QStringLiteral("EV/Revenue"), transaction.evRevenue, K::multiple},
        {QStringLiteral("EV/EBITDA"), QStringLiteral("EV/EBITDA"), transaction.evEbitda, K::multiple},
    };
}

} // namespace mvk
