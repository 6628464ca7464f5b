/*
 * Lays out a valuation run's yearly values as a scrolling grid under a unit caption. One scale is
 * worked out from all the values first, then used for the caption and for each figure, so amounts
 * can be compared across rows and columns. The header and the year rows use the same fixed widths,
 * which is what keeps the columns aligned, as each row is a separate layout.
 */
#include "MarviskMac/Valuation/YearTable.h"

#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Valuation/RunFigure.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/HorizontalGrid.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace mvk {

using StatementsText::DisplayScale;

DisplayScale yearTableScale(const QList<ValuationYear> &years)
{
    // Stays empty when no value is present, which keeps "no figures" distinct from a largest value
    // of 0. Signs are ignored: -5,000,000 and 2,000,000 give 5,000,000.
    std::optional<double> largest;
    for (const ValuationYear &year : years)
        for (const std::optional<double> &value : year.values)
            if (value)
                largest = std::max(largest.value_or(0.0), std::fabs(*value));
    return StatementsText::displayScaleForMagnitude(largest);
}

namespace {

// The row's layout passes to `grid`, which owns it from then on. Spacing is 0 so that a row's
// width is just the sum of its fixed column widths.
QHBoxLayout *addRow(QVBoxLayout *grid, Qt::Alignment alignment)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 7, 0, 7);
    row->setSpacing(0);
    row->setAlignment(alignment);
    grid->addLayout(row);
    return row;
}

} // namespace

YearTable::YearTable(const QStringList &columns, const QList<ValuationYear> &years, const ValuationRun &run,
                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("valuation-year-table"));
    const DisplayScale scale = yearTableScale(years);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel *caption =
        themedLabel(StatementsText::scaleSuffix(QStringLiteral("USD"), scale), ThemeFont::footnote, ThemeColor::textMuted, this);
    caption->setObjectName(QStringLiteral("year-table-caption"));
    caption->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(caption);

    // A local helper that supplies the grid widget and its row layout; finish() is called once the
    // rows are in and gives the widget to place.
    HorizontalGrid scroller(QStringLiteral("year-table-scroll"), QStringLiteral("year-table-grid"), this);
    QWidget *grid = scroller.grid();
    QVBoxLayout *gridLayout = scroller.rows();

    // Bottom alignment lets a one-line title sit level with the last line of a wrapped one.
    QHBoxLayout *header = addRow(gridLayout, Qt::AlignLeft | Qt::AlignBottom);
    QLabel *yearTitle = themedLabel(QStringLiteral("Year"), ThemeFont::sectionLabel, ThemeColor::textSecondary, grid);
    yearTitle->setFixedWidth(kYearWidth);
    header->addWidget(yearTitle, 0, Qt::AlignBottom);
    for (const QString &column : columns) {
        QLabel *title = wrappedLabel(column, ThemeFont::sectionLabel, ThemeColor::textSecondary, grid);
        title->setObjectName(QStringLiteral("year-table-column"));
        title->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        title->setContentsMargins(12, 0, 0, 0);
        title->setFixedWidth(kColumnWidth);
        // Caps a title at three lines plus 2 pixels; with a line spacing of 13 that is 41.
        title->setMaximumHeight(3 * title->fontMetrics().lineSpacing() + 2);
        header->addWidget(title, 0, Qt::AlignBottom);
    }
    gridLayout->addWidget(new Hairline(false, grid));

    for (const ValuationYear &year : years) {
        QHBoxLayout *row = addRow(gridLayout, Qt::AlignLeft | Qt::AlignVCenter);
        // QString::number adds no group separator, so the year reads 2026 and not 2,026.
        QLabel *yearLabel = themedLabel(QString::number(year.year), ThemeFont::body, ThemeColor::text, grid);
        yearLabel->setObjectName(QStringLiteral("year-table-year"));
        yearLabel->setFixedWidth(kYearWidth);
        row->addWidget(yearLabel);
        // The titles set the number of cells, not the values. With four columns and two values,
        // the last two cells show a dash; values beyond the last title are ignored.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const std::optional<double> value = i < year.values.size() ? year.values[i] : std::nullopt;
            QWidget *cell = nullptr;
            if (value) {
                // The figure gets both the short text at the table's scale and the currency text
                // of the unscaled value, with a label such as "Revenue, year 2026".
                cell = new RunFigure(columns[i] + QStringLiteral(", year ") + QString::number(year.year),
                                     StatementsText::formatStatementValue(*value, scale), formatCurrency(*value), run,
                                     grid);
            } else {
                auto *dash = themedLabel(QString(QChar(0x2014)), ThemeFont::body, ThemeColor::textMuted, grid);
                dash->setObjectName(QStringLiteral("year-table-dash"));
                dash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                cell = dash;
            }
            // A fixed-width slot holds the column's place while the cell keeps its own width; the
            // stretch before the cell pushes it to the right edge, under its right-aligned title.
            auto *slot = new QWidget(grid);
            slot->setFixedWidth(kColumnWidth);
            auto *slotLayout = new QHBoxLayout(slot);
            slotLayout->setContentsMargins(0, 0, 0, 0);
            slotLayout->addStretch(1);
            cell->setParent(slot);
            slotLayout->addWidget(cell);
            row->addWidget(slot);
        }
        gridLayout->addWidget(new Hairline(false, grid));
    }
    layout->addWidget(scroller.finish());
}

} // namespace mvk
