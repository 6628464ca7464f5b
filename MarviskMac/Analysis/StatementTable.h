#pragma once
// One published statement as a grid: a column per kept period, a line per row, every
// figure opening its record; the unit caption above and the excluded-periods notice below.
// The grid is built in full.
#include "MarviskMac/Published/PublishedStatements.h"

#include <QWidget>

class QLabel;

namespace mvk {

class StatementTable : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 190;
    static constexpr int kPeriodWidth = 86;

    StatementTable(const PublishedStatement &statement, const PublishedStatements &statements,
                   QWidget *parent = nullptr);
};

// A notice line of the statements views: a note (12, muted, wrapping, 6 points above and
// below) with its identifier.
QLabel *statementNoticeLine(const QString &text, const QString &identifier, QWidget *parent);

} // namespace mvk
