#pragma once
// A per-year table of a valuation run: the unit caption, then a horizontally scrolling grid
// of a year column and one 80-point column per title, each present value a run figure.
#include "MarviskMac/Published/StatementsText.h"
#include "MarviskMac/Valuation/ValuationRun.h"
#include "MarviskMac/Valuation/ValuationYear.h"

#include <QStringList>
#include <QWidget>

namespace mvk {

class YearTable : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kYearWidth = 44;
    static constexpr int kColumnWidth = 80;

    YearTable(const QStringList &columns, const QList<ValuationYear> &years, const ValuationRun &run,
              QWidget *parent = nullptr);
};

// By the largest absolute present value of every row and column.
StatementsText::DisplayScale yearTableScale(const QList<ValuationYear> &years);

} // namespace mvk
