#pragma once
// The three scenario assumption texts of the forecast tab and their reading.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"
#include "MarviskMac/LocalUnderwriting/Case/PEForecast.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace mvk {

struct ScenarioFields
{
    QString growth;  // annual revenue growth, percent
    QString expense; // annual consulting cost, dollars
    QString price;   // offer price as enterprise value, dollars

    friend bool operator==(const ScenarioFields &, const ScenarioFields &) = default;
};

// Growth 3, no consulting cost, an offer of 96,000,000.
PEForecastInputs referenceInputs();
// Growth -5, the claimed add-back as the yearly cost, an offer of 96,000,000.
PEForecastInputs downsideInputs(const PEDataRoom &room);

// Each number as the shortest grouped text of the locale that reads back to it exactly.
ScenarioFields makeScenarioFields(const PEForecastInputs &inputs, const QLocale &locale);
// All three texts as numbers of the locale, or nothing. Ranges are the forecast's to test.
std::optional<PEForecastInputs> parsedInputs(const ScenarioFields &fields, const QLocale &locale);

// parsedInputs for texts that change one field at a time: a field is read again only when
// its text or the locale changed since the last call.
class ScenarioFieldReader
{
public:
    std::optional<PEForecastInputs> read(const ScenarioFields &fields, const QLocale &locale);

private:
    struct Read
    {
        QString text;
        std::optional<double> value;
    };
    std::optional<QLocale> m_locale;
    Read m_growth, m_expense, m_price;
};

} // namespace mvk
