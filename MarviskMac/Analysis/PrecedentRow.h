#pragma once
// One precedent transaction: target, acquisition and basis lines, its figures or the
// withheld line, and its source link when the data source gives one; closed by a hairline.
#include "MarviskMac/Analysis/CompsRecordContent.h"

#include <QWidget>

namespace mvk {

class PrecedentRow : public QWidget
{
    Q_OBJECT
public:
    PrecedentRow(const PrecedentTransaction &transaction, const CompsOrigin &origin, QWidget *parent = nullptr);
};

} // namespace mvk
