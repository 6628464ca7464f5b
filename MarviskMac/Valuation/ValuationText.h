#pragma once
// The sentences of the valuation panels: where a DCF assumption or the LBO entry EBITDA
// comes from, the messages for a withheld or missing run, and a run's title.
#include "MarviskMac/Valuation/ValuationRefusal.h"
#include "MarviskMac/Valuation/ValuationRun.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvk {

class JSONValue;

// text + ". " + the entry's trimmed "explanation" (+ "." unless it ends with one), or
// text + "." without one.
QString appendExplanation(const QString &text, const JSONValue *entry);
QString appendExplanation(const QString &text, const JSONValue &entry);
// "Base: …" for a known code, else none.
std::optional<QString> baseBasisText(const std::optional<QString> &code);
// The phrase naming the LBO entry EBITDA's basis; "basis not established" when unknown.
QString entryEbitdaBasisText(const std::optional<QString> &code);
// The margin note, then the growth note; either may be missing.
QList<QString> dcfAssumptionNotes(const JSONValue *assumptions);
// "The DCF valuation is withheld …", from the refusal's reason or code.
QString withheldMessage(const std::optional<ValuationRefusal> &refusal, ValuationKind kind);
QString nonePublishedMessage(ValuationKind kind);
// "Published DCF run of Mar 5, 2025": the date in the user's locale and time zone.
QString runTitle(const ValuationRun &run);

} // namespace mvk
