#pragma once
// The five-year operating case as a grid, with the note on the first year outside the
// leverage limit. Rows are made once per number of years; a new forecast only sets texts.
#include "MarviskMac/LocalUnderwriting/Case/PEForecast.h"

#include <QWidget>

class QGridLayout;
class QLabel;

namespace mvk {

class OperatingCasePane : public QWidget
{
    Q_OBJECT
public:
    explicit OperatingCasePane(QWidget *parent = nullptr);
    void setForecast(const PEForecast &forecast, const QLocale &locale);

    // The text of a body cell: `row` from 0, `column` 0 ("FY") to 5 ("Headroom").
    QString cell(int row, int column) const;
    int rowCount() const { return int(m_cells.size()); }
    QLabel *note() const { return m_note; }

private:
    QGridLayout *m_grid;
    QList<QList<QLabel *>> m_cells;
    QLabel *m_note;
};

} // namespace mvk
