#pragma once
// The stand-in's published analysis of the sample deals: the comparables of
// "/api/valuations/{deal}" and the financial snapshot of "/api/financial/data/{deal}".
// Northwind has both in full (with rows without a data source, a withheld precedent
// multiple and derived figures); Harbor answers both with a 409 refusal; Cobalt's analysis
// is unavailable; the other deals have nothing published.
#include "standin/StandinServer.h"

#include <QString>

namespace mvk::standin {

ScriptedResponse publishedValuations(const QString &dealId);
ScriptedResponse financialData(const QString &dealId);

} // namespace mvk::standin
