/*
 * Builds the record of one statement figure: a heading with the row, the period and the full
 * amount, then the lines on where it was published, then a closing note. The statement gives the
 * currency and kind, the period its confidence, and the set of statements the snapshot and
 * publication ids.
 */
#include "MarviskMac/Analysis/FigureRecordView.h"

#include "MarviskMac/Published/StatementsText.h"
#include "MarviskMac/Widgets/RecordField.h"

#include <QVBoxLayout>

namespace mvk {

// The value is passed apart from its row and period, so the caller must hand over the one that
// belongs to both.
FigureRecordView::FigureRecordView(const StatementRow &row, const StatementPeriod &period, double value,
                                   const PublishedStatement &statement, const PublishedStatements &statements,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("figure-record"));
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    addRecordHeading(layout, this, row.label + QStringLiteral(", ") + period.label,
                     StatementsText::fullFigureText(statement.currency, value));
    // Keeps the lines below in the order they are called, all with the same settings and with this
    // view as parent.
    const auto field = [this, layout](const QString &label, const QString &text) {
        layout->addWidget(new RecordField(label, text, 2, this));
    };
    field(QStringLiteral("From"), QStringLiteral("Published financial snapshot"));
    field(QStringLiteral("Statement"), statementKindTitle(statement.kind));
    // The line is left out when the confidence yields no text, and its label repeats the period
    // because confidence belongs to the period, not to the single figure.
    if (const std::optional<QString> confidence = StatementsText::confidencePercentText(period.confidence))
        field(QStringLiteral("Snapshot's confidence for ") + period.label, *confidence);
    field(QStringLiteral("Snapshot"), statements.snapshotId);
    if (statements.publicationId)
        field(QStringLiteral("Publication"), *statements.publicationId);
    addRecordNote(layout, this,
                  QStringLiteral("This is Marvisk's published record of the figure. It is not a source document, "
                                 "and no document opens from here."));
}

} // namespace mvk
