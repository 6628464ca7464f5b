#pragma once
// The table of multiple statistics at the head of a peer or precedent set: a row per
// multiple with its median, mean, low and high, or "Withheld" when all four are.
#include "MarviskMac/Analysis/CompsRecordContent.h"

#include <QWidget>

namespace mvk {

class StatisticsTable : public QWidget
{
    Q_OBJECT
public:
    StatisticsTable(const QList<MultipleStatistics> &statistics, const CompsOrigin &origin,
                    QWidget *parent = nullptr);
};

} // namespace mvk
