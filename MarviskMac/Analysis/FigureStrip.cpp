/*
 * Shows a row's figures as equally wide cells on one line, or on two when the width is too small.
 * The split is worked out in one place, and both the height reported to the parent layout and the
 * placing of cells on resize rely on it, so the two agree. The strip has no layout of its own and
 * positions its cells by hand.
 */
#include "MarviskMac/Analysis/FigureStrip.h"

#include "MarviskMac/Analysis/CompsFigure.h"
#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QVBoxLayout>

#include <algorithm>

namespace mvk {

namespace {

constexpr int kLineGap = 8;

// Builds a label over either a figure that opens the record or a dash. The subject and the
// spelled-out name together identify the figure apart from its row.
QWidget *makeCell(const QString &subject, const CompsCell &cell, const CompsRecordContent &record, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("comps-cell"));
    box->setFixedWidth(FigureStrip::kCellWidth);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel *label = themedLabel(cell.label, ThemeFont::footnote, ThemeColor::textMuted, box);
    layout->addWidget(label);
    if (!cell.value) {
        QLabel *dash = themedLabel(QStringLiteral("\u2014"), ThemeFont::body, ThemeColor::textMuted, box);
        dash->setObjectName(QStringLiteral("comps-no-figure"));
        // A dash alone says nothing when read aloud, so the name states that there is no figure.
        dash->setAccessibleName(subject + QStringLiteral(", ") + cell.name + QStringLiteral(", no figure"));
        layout->addWidget(dash, 0, Qt::AlignLeft);
    } else {
        const double v = *cell.value;
        const bool money = cell.kind == CompsCell::Kind::money;
        layout->addWidget(new CompsFigure(subject + QStringLiteral(", ") + cell.name,
                                          money ? formatCompactMoney(v) : formatMultiple(v),
                                          money ? formatCurrency(v) : formatMultipleCompact(v), record, box),
                          0, Qt::AlignLeft);
    }
    return box;
}

} // namespace

FigureStrip::FigureStrip(const QString &subject, const QList<CompsCell> &cells, const CompsRecordContent &record,
                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comps-figure-strip"));
    for (const CompsCell &cell : cells)
        m_cells.append(makeCell(subject, cell, record, this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth, and a second line would get
    // no room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Seven cells fit on one line from seven cell widths upwards; below that (7 + 1) / 2 gives 4, so
// the lines hold 4 and 3. An odd cell goes to the first line, and there are never more than two
// lines.
QList<int> FigureStrip::lineCounts(int cellCount, int width)
{
    if (cellCount * kCellWidth <= width)
        return {cellCount};
    const int first = (cellCount + 1) / 2;
    return {first, cellCount - first};
}

// The tallest cell sets the height for all, which keeps both lines even; no cells gives 0.
int FigureStrip::cellHeight() const
{
    int height = 0;
    for (const QWidget *cell : m_cells)
        height = std::max(height, cell->sizeHint().height());
    return height;
}

// The gap counts only between lines: two lines of 40 take 2 * 40 + 8 = 88.
int FigureStrip::heightForWidth(int width) const
{
    const int lines = int(lineCounts(int(m_cells.size()), width).size());
    return lines * cellHeight() + (lines - 1) * kLineGap;
}

// Prefers all cells on one line.
QSize FigureStrip::sizeHint() const
{
    const int width = int(m_cells.size()) * kCellWidth;
    return {width, heightForWidth(width)};
}

// The height is taken at half the cells, rounded up, which means two lines for two cells or more.
// The width reported is at most one cell, so the strip does not force its parent to be wide.
QSize FigureStrip::minimumSizeHint() const
{
    const int width = int((m_cells.size() + 1) / 2) * kCellWidth;
    return {std::min(width, kCellWidth), heightForWidth(width)};
}

void FigureStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QList<int> counts = lineCounts();
    const int height = cellHeight();
    int index = 0;
    // The index runs on across lines, and the counts add up to the number of cells, so each cell
    // is placed once.
    for (int line = 0; line < counts.size(); ++line)
        for (int i = 0; i < counts[line]; ++i, ++index)
            m_cells[index]->setGeometry(i * kCellWidth, line * (height + kLineGap), kCellWidth, height);
}

} // namespace mvk
