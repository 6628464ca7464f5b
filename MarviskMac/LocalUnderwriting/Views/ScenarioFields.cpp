/*
 * Converts the three assumption texts to forecast inputs and back under a caller-supplied locale,
 * where one unreadable field empties the whole result.
 */
#include "MarviskMac/LocalUnderwriting/Views/ScenarioFields.h"

#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"

namespace mvk {

PEForecastInputs referenceInputs()
{
    return {3, 0, 96'000'000};
}

PEForecastInputs downsideInputs(const PEDataRoom &room)
{
    return {-5, room.claimedAddBack.toDouble(), 96'000'000};
}

ScenarioFields makeScenarioFields(const PEForecastInputs &inputs, const QLocale &locale)
{
    return {localeNumberText(inputs.growthPercent, locale), localeNumberText(inputs.annualExpense, locale),
            localeNumberText(inputs.entryPrice, locale)};
}

std::optional<PEForecastInputs> parsedInputs(const ScenarioFields &fields, const QLocale &locale)
{
    const auto growth = readLocaleNumber(fields.growth, locale);
    const auto expense = readLocaleNumber(fields.expense, locale);
    const auto price = readLocaleNumber(fields.price, locale);
    if (!growth || !expense || !price)
        return std::nullopt;
    return PEForecastInputs{*growth, *expense, *price};
}

std::optional<PEForecastInputs> ScenarioFieldReader::read(const ScenarioFields &fields, const QLocale &locale)
{
    // Compared before m_locale is overwritten. On the first call m_locale is empty, so this is
    // false and all three fields are read.
    const bool sameLocale = m_locale == locale;
    m_locale = locale;
    // The pairs hold pointers, so a new reading lands in the member itself. A failed reading is
    // kept as well: an unreadable price stays empty, without another attempt, while only growth
    // goes from "3" to "4".
    for (auto [read, text] : {std::pair{&m_growth, &fields.growth}, std::pair{&m_expense, &fields.expense},
                              std::pair{&m_price, &fields.price}}) {
        if (!sameLocale || read->text != *text)
            *read = {*text, readLocaleNumber(*text, locale)};
    }
    if (!m_growth.value || !m_expense.value || !m_price.value)
        return std::nullopt;
    return PEForecastInputs{*m_growth.value, *m_expense.value, *m_price.value};
}

} // namespace mvk
