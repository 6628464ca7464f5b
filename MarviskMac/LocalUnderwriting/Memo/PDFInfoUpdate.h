#pragma once
// Rewrites the document-information dictionary of a finished PDF by an incremental
// update (a new Info object, xref section and trailer with /Prev), so that entries the
// PDF writer cannot set itself still reach the file's Info dictionary.
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace mvk {

// `entries` are (key without "/", text) pairs; they make up the whole new dictionary.
// Returns false, leaving `pdf` unchanged, when its last trailer cannot be read.
bool replacePDFInfo(QByteArray &pdf, const QList<std::pair<QByteArray, QString>> &entries);

} // namespace mvk
