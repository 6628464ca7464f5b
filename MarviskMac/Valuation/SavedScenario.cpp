/*
 * Reads a reply listing saved scenarios into values ready for display. parseSavedScenarioList
 * walks the array and hands each element to parseSavedScenario, which checks the required members
 * and lets scenarioAssumptions turn the assumptions into labelled text rows. The formatting
 * helpers return nullopt for a value that cannot be shown, and the row is then left out. Malformed
 * input is reported through nullopt or a count, not as an error message.
 */
#include "MarviskMac/Valuation/SavedScenario.h"

#include "MarviskKit/Coding/JSONDate.h"
#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Valuation/DCFValuation.h"
#include "MarviskMac/Widgets/EnUSNumberText.h"

#include <cmath>

namespace mvk::ValuationParsing {

namespace {

bool nonEmptyObject(const JSONValue &value)
{
    return value.isObject() && value.size() > 0;
}

std::optional<double> number(const JSONValue &object, QStringView key)
{
    return jsonFiniteNumber(object.find(key));
}

} // namespace

QString formatPlainNumber(double x)
{
    return enUSNumber(x, 2, RoundingRule::halfToEven, true);
}

// Accepts a single number as well as an array, so a rate given once for all years is still shown.
// An array without any finite number gives nullopt, not an empty text.
std::optional<QString> formatPercentList(const JSONValue *value)
{
    if (const std::optional<double> single = jsonFiniteNumber(value))
        return formatPercent(*single);
    if (!value || !value->isArray())
        return std::nullopt;
    QStringList texts;
    for (const JSONValue &element : value->toArray())
        if (const std::optional<double> n = jsonFiniteNumber(&element))
            texts.append(formatPercent(*n));
    if (texts.isEmpty())
        return std::nullopt;
    return texts.join(QStringLiteral(", "));
}

// The checks go from missing to unscalable: no number means no row, and a number without a known
// unit gives a sentence, since guessing the scale could be wrong by a factor of a thousand or
// more. With "millions", 12.5 is formatted as 12500000.
std::optional<QString> formatScaledAmount(QStringView key, const JSONValue &assumptions, double multiplier,
                                          bool unitKnown)
{
    const std::optional<double> n = number(assumptions, key);
    if (!n)
        return std::nullopt;
    if (!unitKnown)
        return QStringLiteral("Unit not recorded");
    // A finite number can still overflow when scaled: 1e300 in billions would be 1e309, beyond a
    // double's range.
    if (!std::isfinite(*n * multiplier))
        return std::nullopt; // too large to scale: no figure
    return formatCompactMoney(*n * multiplier);
}

QList<SavedScenario::Assumption> scenarioAssumptions(const JSONValue &assumptions)
{
    double multiplier = 1;
    // Stays false for a missing or unlisted unit. The match is exact, so "Millions" is not
    // recognised; the multiplier then remains 1 but is not used, because formatScaledAmount looks
    // at this flag first.
    bool unitKnown = false;
    if (const std::optional<QString> unit = jsonTextMember(&assumptions, u"input_unit")) {
        static const std::pair<const char *, double> units[] = {
            {"actual", 1.0}, {"thousands", 1e3}, {"millions", 1e6}, {"billions", 1e9}};
        for (const auto &[name, factor] : units)
            if (*unit == QLatin1String(name)) {
                multiplier = factor;
                unitKnown = true;
            }
    }

    QList<SavedScenario::Assumption> rows;
    // Rows appear in the order of the calls below, and a nullopt value adds none, so callers need
    // not test for missing members.
    const auto add = [&rows](const char *label, const std::optional<QString> &value) {
        if (value)
            rows.append({QString::fromUtf8(label), *value});
    };
    const auto percent = [&](QStringView key) -> std::optional<QString> {
        if (const std::optional<double> n = number(assumptions, key))
            return formatPercent(*n);
        return std::nullopt;
    };
    const auto list = [&](QStringView key) { return formatPercentList(assumptions.find(key)); };
    const auto money = [&](QStringView key) { return formatScaledAmount(key, assumptions, multiplier, unitKnown); };

    add("Discount rate (WACC)", percent(u"wacc"));
    add("Terminal growth", percent(u"terminal_growth_rate"));
    if (const std::optional<int> years = readWholeNumber(&assumptions, u"projection_years"))
        add("Projection years", QString::number(*years));
    add("Base revenue", money(u"base_revenue"));
    add("Revenue growth by year", list(u"revenue_growth_rates"));
    add("EBITDA margin by year", list(u"ebitda_margins"));
    add("Tax rate", percent(u"tax_rate"));
    add("Capital expenditure, share of revenue", list(u"capex_percent_revenue"));
    add("Depreciation and amortisation, share of revenue", percent(u"da_percent_revenue"));
    add("Change in working capital, share of revenue", percent(u"nwc_percent_revenue"));
    // Null and missing differ here: null is an explicit "not set".
    if (const JSONValue *netDebt = assumptions.find(u"net_debt"); netDebt && netDebt->isNull())
        add("Net debt", QStringLiteral("Not set"));
    else
        add("Net debt", money(u"net_debt"));
    add("Risk-free rate", percent(u"risk_free_rate"));
    add("Market risk premium", percent(u"market_risk_premium"));
    if (const std::optional<double> beta = number(assumptions, u"beta"))
        add("Beta", formatPlainNumber(*beta));
    // Only a real JSON boolean gives a row; a missing member is not shown as "Off".
    if (const JSONValue *midYear = assumptions.find(u"use_mid_year_convention"); midYear && midYear->isBool())
        add("Mid-year convention", midYear->toBool() ? QStringLiteral("On") : QStringLiteral("Off"));
    return rows;
}

// Required are an id, a name, finite numbers for the discount rate and terminal growth, and an
// array of growth rates, which may be empty. Everything else is optional and leaves its field or
// row out when absent. An element that fails here is counted by parseSavedScenarioList.
std::optional<SavedScenario> parseSavedScenario(const JSONValue &element)
{
    if (!nonEmptyObject(element))
        return std::nullopt;
    const std::optional<QString> id = jsonTrimmedTextMember(&element, u"id");
    const std::optional<QString> name = jsonTrimmedTextMember(&element, u"name");
    if (!id || !name)
        return std::nullopt;
    const JSONValue *assumptions = element.find(u"assumptions");
    if (!assumptions || !nonEmptyObject(*assumptions) || !number(*assumptions, u"wacc")
        || !number(*assumptions, u"terminal_growth_rate"))
        return std::nullopt;
    if (const JSONValue *growth = assumptions->find(u"revenue_growth_rates"); !growth || !growth->isArray())
        return std::nullopt;

    SavedScenario scenario;
    scenario.id = *id;
    scenario.name = *name;
    scenario.note = jsonTrimmedTextMember(&element, u"description");
    if (const JSONValue *tags = element.find(u"tags"); tags && tags->isArray())
        for (const JSONValue &tag : tags->toArray())
            if (tag.isString())
                if (const std::optional<QString> text = trimmedText(tag.toString()))
                    scenario.tags.append(*text);
    scenario.savedAt = parseJSONDate(jsonTextMember(&element, u"created_at"));
    scenario.savedById = jsonTrimmedTextMember(&element, u"created_by");
    scenario.assumptions = scenarioAssumptions(*assumptions);
    return scenario;
}

// Returns nullopt only when the reply is not a non-empty object or has no scenarios array; an
// empty array gives a valid, empty list, so callers can tell "none saved" from a reply of the
// wrong shape.
std::optional<SavedScenarioList> parseSavedScenarioList(const JSONValue &reply)
{
    if (!nonEmptyObject(reply))
        return std::nullopt;
    const JSONValue *scenarios = reply.find(u"scenarios");
    if (!scenarios || !scenarios->isArray())
        return std::nullopt;
    SavedScenarioList list;
    for (const JSONValue &element : scenarios->toArray())
        if (std::optional<SavedScenario> scenario = parseSavedScenario(element))
            list.scenarios.append(std::move(*scenario));
    const qint64 sent = scenarios->size();
    // Counts the elements that arrived but could not be read. With 5 sent, 4 of them readable and
    // a total of 8, otherCount is 1 and notSentCount is 8 - 5 = 3.
    list.otherCount = sent - list.scenarios.size();
    if (const std::optional<int> total = readWholeNumber(&reply, u"total_count"))
        list.notSentCount = std::max<qint64>(0, *total - sent);
    return list;
}

} // namespace mvk::ValuationParsing
