#pragma once
// Reads a deal's published-analysis document (a JSONValue with the member names as the
// server wrote them) into loaded comparables, a withheld outcome or nothing. Never fails:
// a missing, mistyped or malformed member reads as absent, and only rows and figures with
// a named data source get through. Pure; any thread.
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/Analysis/PublishedComps.h"

#include <optional>

namespace mvk {

CompsOutcome readPublishedComps(const JSONValue &document);

// The steps, for the tests.
std::optional<ComparablePeerSet> readPeerSet(const JSONValue *block);
std::optional<PrecedentSet> readPrecedentSet(const JSONValue *block);
std::optional<ComparablePeer> readComparablePeer(qint64 id, const JSONValue &row);
std::optional<PrecedentTransaction> readPrecedentTransaction(qint64 id, const JSONValue &row);
// "Entered by an analyst" for a row an analyst added, else the named source unless blank
// or a placeholder ("unknown", "provider", "n/a", "none" in any case).
std::optional<QString> readDataSource(const JSONValue &row);
// A finite positive multiple: a number, or a text such as "8.5x", "12 X", " 7.2 ".
std::optional<double> readFigure(const JSONValue *value);
// The first ten characters as yyyy-mm-dd (years 1900-2200), midnight UTC.
std::optional<QDateTime> readPublishedDate(const std::optional<QString> &text);
// An absolute http or https address with a host.
std::optional<QUrl> filingLink(const std::optional<QString> &text);
PrecedentTransaction::Basis readMultipleBasis(const JSONValue *value);

} // namespace mvk
