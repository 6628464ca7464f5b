#pragma once
// A valuation figure's record, shown in its popover: the title, the figure in full, the
// run it belongs to, and the note that no document opens from here.
#include "MarviskMac/Valuation/ValuationRun.h"

#include <QWidget>

namespace mvk {

class RunRecord : public QWidget
{
    Q_OBJECT
public:
    RunRecord(const QString &title, const QString &full, const ValuationRun &run, QWidget *parent = nullptr);
};

} // namespace mvk
