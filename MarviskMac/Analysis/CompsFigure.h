#pragma once
// A comparables figure in place: its compact text as a plain button that opens the
// figure's record in a popover below it.
#include "MarviskMac/Analysis/CompsRecordContent.h"
#include "MarviskMac/Widgets/RecordFigureButton.h"

namespace mvk {

class CompsFigure : public RecordFigureButton
{
    Q_OBJECT
public:
    CompsFigure(QString title, QString text, QString full, CompsRecordContent record, QWidget *parent = nullptr);

    const CompsRecordContent &record() const { return m_record; }

private:
    CompsRecordContent m_record;
};

} // namespace mvk
