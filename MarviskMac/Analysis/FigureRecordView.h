#pragma once
// A statement figure's published record, shown in its cell's popover: the figure in full,
// the statement, the period's confidence and the snapshot it comes from. Nothing opens
// from it.
#include "MarviskMac/Published/PublishedStatements.h"

#include <QWidget>

namespace mvk {

class FigureRecordView : public QWidget
{
    Q_OBJECT
public:
    FigureRecordView(const StatementRow &row, const StatementPeriod &period, double value,
                     const PublishedStatement &statement, const PublishedStatements &statements,
                     QWidget *parent = nullptr);
};

} // namespace mvk
