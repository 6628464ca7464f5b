/*
 * Lays out one statement as a scaled grid, or as a single notice when there are no periods or no
 * rows. The constructor does all the work in one pass: it picks a scale from the rows, writes the
 * unit caption, then adds a header line and one line per row, with a StatementCell for each
 * period. Header and rows line up only because they use the same fixed widths and no spacing. The
 * cells share one copy of the statement and one of the whole snapshot.
 */
#include "MarviskMac/Analysis/StatementTable.h"

#include "MarviskMac/Analysis/StatementCell.h"
#include "MarviskMac/Published/StatementsText.h"
#include "MarviskMac/Published/ValuationNote.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/HorizontalGrid.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mvk {

namespace {

// Installs a QHBoxLayout on the line, which is what lets callers static_cast line->layout(). Zero
// spacing keeps columns exactly at their fixed widths.
QWidget *gridLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 7, 0, 7);
    layout->setSpacing(0);
    return line;
}

} // namespace

QLabel *statementNoticeLine(const QString &text, const QString &identifier, QWidget *parent)
{
    auto *note = new ValuationNote(text, parent);
    note->setObjectName(identifier);
    return note;
}

StatementTable::StatementTable(const PublishedStatement &statement, const PublishedStatements &statements,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statement-table"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // One scale is taken over all rows, so the unit in the caption holds for every cell below it.
    const StatementsText::DisplayScale scale = StatementsText::statementDisplayScale(statement.rows);

    // Periods are tested first, so a statement with neither periods nor rows gets the period
    // notice.
    if (statement.periods.isEmpty()) {
        layout->addWidget(statementNoticeLine(QStringLiteral("No period in this statement is labelled as actual."),
                                              QStringLiteral("statement-notice"), this));
    } else if (statement.rows.isEmpty()) {
        layout->addWidget(statementNoticeLine(
            QStringLiteral("The published snapshot has no figures for this statement's actual periods."),
            QStringLiteral("statement-notice"), this));
    } else {
        QLabel *caption = themedLabel(StatementsText::scaleSuffix(statement.currency, scale), ThemeFont::footnote,
                                      ThemeColor::textMuted, this);
        caption->setObjectName(QStringLiteral("statement-unit"));
        caption->setContentsMargins(0, 0, 0, 6);
        layout->addWidget(caption);

        // The cells hold these copies through shared_ptr, so the constructor's references need not
        // outlive it. With 20 rows and 4 periods, 80 cells share the same two objects.
        auto shared = std::make_shared<const PublishedStatement>(statement);
        auto snapshot = std::make_shared<const PublishedStatements>(statements);
        HorizontalGrid scroller(QStringLiteral("statement-grid-scroll"), QStringLiteral("statement-grid"), this);
        QWidget *grid = scroller.grid();
        QVBoxLayout *gridLayout = scroller.rows();

        QWidget *header = gridLine(grid);
        auto *headerLayout = static_cast<QHBoxLayout *>(header->layout());
        // Takes the place of the label column, so the first title starts at 190, over the first
        // figure; with 4 periods a line is 190 + 4 * 86 = 534 wide.
        headerLayout->addSpacing(kLabelWidth);
        for (const StatementPeriod &period : statement.periods) {
            QLabel *title = themedLabel(period.label, ThemeFont::sectionLabel, ThemeColor::textSecondary, header);
            title->setObjectName(QStringLiteral("statement-period"));
            title->setFixedWidth(kPeriodWidth);
            title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            headerLayout->addWidget(title);
        }
        gridLayout->addWidget(header);
        gridLayout->addWidget(new Hairline(false, grid));

        for (const StatementRow &row : statement.rows) {
            QWidget *line = gridLine(grid);
            line->setObjectName(QStringLiteral("statement-row"));
            auto *lineLayout = static_cast<QHBoxLayout *>(line->layout());
            QLabel *label = wrappedLabel(row.label, ThemeFont::body, ThemeColor::text, line);
            label->setFixedWidth(kLabelWidth);
            // Caps a wrapped label at two text lines plus 2; a line spacing of 16 gives 34.
            label->setMaximumHeight(2 * label->fontMetrics().lineSpacing() + 2);
            lineLayout->addWidget(label);
            for (qsizetype i = 0; i < statement.periods.size(); ++i) {
                // A row may hold fewer values than there are periods: with 4 periods and 3 values,
                // i = 3 yields nullopt and the cell shows a dash. Values past the last period are
                // not drawn.
                const std::optional<double> value = i < row.values.size() ? row.values[i] : std::nullopt;
                auto *cell = new StatementCell(row, statement.periods[i], value, scale, shared, snapshot, line);
                cell->setFixedWidth(kPeriodWidth);
                lineLayout->addWidget(cell);
            }
            gridLayout->addWidget(line);
            gridLayout->addWidget(new Hairline(false, grid));
        }
        layout->addWidget(scroller.finish());
    }
    // Stands outside the branches above, so it also follows the notice of a statement whose
    // periods were all excluded.
    if (statement.excludedPeriods >= 1) {
        QLabel *excluded =
            statementNoticeLine(QStringLiteral("Budget, projection and unlabelled periods are not shown here."),
                                QStringLiteral("statement-excluded"), this);
        excluded->setContentsMargins(0, 14, 0, 6);
        layout->addWidget(excluded);
    }
}

} // namespace mvk
