/*
 * Builds the statistics grid in the constructor: a header, then a row and a hairline for each
 * multiple. A row has either one "Withheld" label or four cells, each a CompsFigure or a dash. The
 * column names, the array of figures and the loop bound depend on each other by position. Every
 * figure is given the same record, made once from the origin.
 */
#include "MarviskMac/Analysis/StatisticsTable.h"

#include "MarviskMac/Analysis/CompsFigure.h"
#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mvk {

namespace {

constexpr int kColumnWidth = 62;
// The order must match the figures array in the constructor, since the same index picks the name
// and the value.
const char *const kColumns[] = {"Median", "Mean", "Low", "High"};

// Gives the row a QHBoxLayout, which the callers' static_cast relies on. Zero spacing lets the
// fixed-width columns meet without gaps.
QWidget *line(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 7, 0, 7);
    layout->setSpacing(0);
    return row;
}

// The dash itself says nothing to a screen reader, so the spoken text becomes its accessible name.
QWidget *dash(const QString &spoken, QWidget *parent)
{
    QLabel *label = themedLabel(QStringLiteral("\u2014"), ThemeFont::body, ThemeColor::textMuted, parent);
    label->setAccessibleName(spoken);
    label->setObjectName(QStringLiteral("comps-no-figure"));
    return label;
}

} // namespace

StatisticsTable::StatisticsTable(const QList<MultipleStatistics> &statistics, const CompsOrigin &origin,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comps-statistics"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);

    QWidget *header = line(this);
    header->setObjectName(QStringLiteral("comps-statistics-header"));
    auto *headerLayout = static_cast<QHBoxLayout *>(header->layout());
    // Stretch 1 here and on the name in each row takes up the spare width, which pushes the four
    // 62-wide columns to the right edge, 248 in total, and keeps header and rows aligned.
    headerLayout->addWidget(themedLabel(QStringLiteral("Multiple"), ThemeFont::sectionLabel, ThemeColor::textSecondary, header),
                            1);
    for (const char *column : kColumns) {
        QLabel *title = themedLabel(QString::fromLatin1(column), ThemeFont::sectionLabel, ThemeColor::textSecondary, header);
        title->setFixedWidth(kColumnWidth);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        headerLayout->addWidget(title);
    }
    layout->addWidget(header);
    layout->addWidget(new Hairline(false, this));

    const CompsRecordContent record = statisticRecord(origin);
    for (const MultipleStatistics &statistic : statistics) {
        QWidget *row = line(this);
        row->setObjectName(QStringLiteral("comps-statistic"));
        auto *rowLayout = static_cast<QHBoxLayout *>(row->layout());
        rowLayout->addWidget(themedLabel(statistic.name, ThemeFont::body, ThemeColor::text, row), 1);
        // Only a fully withheld row collapses to one label. If some figures have a value, the row
        // keeps its four cells and the others show a dash.
        if (statistic.allWithheld()) {
            QLabel *withheld = themedLabel(QStringLiteral("Withheld"), ThemeFont::body, ThemeColor::textMuted, row);
            withheld->setObjectName(QStringLiteral("comps-statistic-withheld"));
            withheld->setAccessibleName(statistic.name + QStringLiteral(", withheld"));
            rowLayout->addWidget(withheld);
        } else {
            const GuardedFigure figures[] = {statistic.median, statistic.mean, statistic.low, statistic.high};
            // The bound 4 is the length of both kColumns and figures; a new column has to be added
            // to all three.
            for (int i = 0; i < 4; ++i) {
                // Lower case for the spoken name: a multiple called "P/E" is read as "P/E,
                // median", or "P/E, median, no figure" for a dash.
                const QString column = QString::fromLatin1(kColumns[i]).toLower();
                QWidget *cell = nullptr;
                if (figures[i].isValue()) {
                    const double v = figures[i].number();
                    cell = new CompsFigure(statistic.name + QStringLiteral(", ") + column, formatMultiple(v),
                                           formatMultipleCompact(v), record, row);
                } else {
                    cell = dash(statistic.name + QStringLiteral(", ") + column + QStringLiteral(", no figure"), row);
                }
                // The frame has the fixed column width while the cell keeps its own. The stretch
                // in front moves the cell to the right, under its right-aligned title.
                auto *frame = new QWidget(row);
                frame->setFixedWidth(kColumnWidth);
                auto *frameLayout = new QHBoxLayout(frame);
                frameLayout->setContentsMargins(0, 0, 0, 0);
                frameLayout->addStretch(1);
                frameLayout->addWidget(cell);
                rowLayout->addWidget(frame);
            }
        }
        layout->addWidget(row);
        layout->addWidget(new Hairline(false, this));
    }
}

} // namespace mvk
