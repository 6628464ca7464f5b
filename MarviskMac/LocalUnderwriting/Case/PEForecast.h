#pragma once
// The fixed five-year operating and financing model, computed in doubles in the order
// written in PEForecast.cpp. Pure; safe on any thread.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"
#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include <QList>

#include <optional>

namespace mvk {

struct PEForecastInputs
{
    double growthPercent = 0; // -25 ... 25
    double annualExpense = 0; // 0 ... max(claim, 100,000,000)
    double entryPrice = 0;    // 60,000,000 ... 145,000,000

    friend bool operator==(const PEForecastInputs &, const PEForecastInputs &) = default;
    static auto codingFields()
    {
        return std::tuple{field("growthPercent", &PEForecastInputs::growthPercent),
                          field("annualExpense", &PEForecastInputs::annualExpense),
                          field("entryPrice", &PEForecastInputs::entryPrice)};
    }
};

struct PEForecastYear
{
    qint64 year = 0;
    double revenue = 0;
    double ebitda = 0;
    double cash = 0;
    std::optional<double> leverage; // absent when EBITDA <= 0
    std::optional<double> headroom; // 4.5 - leverage

    friend bool operator==(const PEForecastYear &, const PEForecastYear &) = default;
    // An absent leverage or headroom leaves its key out; a missing or null key reads as absent.
    static auto codingFields()
    {
        return std::tuple{field("year", &PEForecastYear::year), field("revenue", &PEForecastYear::revenue),
                          field("ebitda", &PEForecastYear::ebitda), field("cash", &PEForecastYear::cash),
                          field("leverage", &PEForecastYear::leverage), field("headroom", &PEForecastYear::headroom)};
    }
};

struct PEForecast
{
    double impliedEV = 0;
    std::optional<double> entryMultiple;
    double lenderEBITDA = 0;
    std::optional<double> entryLeverage;
    std::optional<double> headroom;
    double minimumCash = 0;
    double exitEquity = 0;
    double moic = 0;
    double irr = 0;
    double equity = 0;
    QList<PEForecastYear> years;

    friend bool operator==(const PEForecast &, const PEForecast &) = default;
};

class PEForecastError : public UnderwritingError
{
public:
    enum class Kind { invalidInputs, invalidDecision };

    static PEForecastError invalidInputs(const QString &message);
    static PEForecastError invalidDecision();
    Kind kind() const { return m_kind; }

private:
    PEForecastError(Kind kind, const QString &message);
    Kind m_kind;
};

// Throws PEForecastError.
PEForecast runForecast(const PEDataRoom &room, const PEQoEDecision &decision,
                       const PEForecastInputs &inputs);

// The first year whose headroom is absent or below zero.
std::optional<PEForecastYear> firstBreachYear(const PEForecast &forecast);

} // namespace mvk
