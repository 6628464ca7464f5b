/*
 * Supplies two presets of forecast inputs and turns inputs into locale text and back. Both
 * directions need the same locale, since decimal and group separators differ between locales.
 */
#include "MarviskMac/LocalUnderwriting/ScenarioFields.h"

#include "MarviskMac/LocalUnderwriting/PELocaleFormat.h"

namespace mvk {

PEForecastInputs referenceInputs()
{
    return {3, 0, 96'000'000};
}

PEForecastInputs downsideInputs(const PEDataRoom &room)
{
    // The whole claimed add-back is charged as a yearly expense, against 0 in the reference case.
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
    // One unreadable field voids the whole set.
    if (!growth || !expense || !price)
        return std::nullopt;
    return PEForecastInputs{*growth, *expense, *price};
}

} // namespace mvk
