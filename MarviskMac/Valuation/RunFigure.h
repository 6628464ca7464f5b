#pragma once
// A valuation figure in place: its short text as a plain button that opens the record of
// its run in a popover below it.
#include "MarviskMac/Valuation/ValuationRun.h"
#include "MarviskMac/Widgets/RecordFigureButton.h"

namespace mvk {

class RunFigure : public RecordFigureButton
{
    Q_OBJECT
public:
    RunFigure(QString title, const QString &text, QString full, const ValuationRun &run, QWidget *parent = nullptr);
};

} // namespace mvk
