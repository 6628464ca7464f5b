#pragma once
// The figures of one peer or precedent row: labelled cells 90 points wide on one line,
// or on two (the first ⌈n/2⌉, then the rest) when one line does not fit the width. Every
// figure opens the row's record.
#include "MarviskMac/Analysis/CompsRecordContent.h"

#include <QList>
#include <QWidget>

namespace mvk {

class FigureStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCellWidth = 90;

    FigureStrip(const QString &subject, const QList<CompsCell> &cells, const CompsRecordContent &record,
                QWidget *parent = nullptr);

    // How many cells each line holds at `width`: {n} when one line fits, else two lines.
    static QList<int> lineCounts(int cellCount, int width);
    QList<int> lineCounts() const { return lineCounts(int(m_cells.size()), width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int cellHeight() const;

    QList<QWidget *> m_cells;
};


} // namespace mvk
