#pragma once
// The head of a valuation panel: the run's title, the disclaimer and, for a stale run, its
// notice.
#include "MarviskMac/Valuation/ValuationRun.h"

class QVBoxLayout;
class QWidget;

namespace mvk {

void addValuationHeader(QVBoxLayout *layout, QWidget *parent, const ValuationRun &run);

} // namespace mvk
