#pragma once
// One row of a per-year table of a valuation run: the year and one optional value per
// column, in the table's column order.
#include <QList>

#include <optional>

namespace mvk {

struct ValuationYear
{
    int year = 0; // 0 to 10000
    QList<std::optional<double>> values;

    bool operator==(const ValuationYear &) const = default;
};

} // namespace mvk
