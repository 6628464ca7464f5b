/*
 * Builds the popover's content once, in the constructor, as a fixed-width column of heading,
 * labelled fields and closing note. All values are turned into text on the spot, so the run is not
 * kept.
 */
#include "MarviskMac/Valuation/RunRecord.h"

#include "MarviskMac/Widgets/LocaleDateText.h"
#include "MarviskMac/Widgets/RecordField.h"

#include <QVBoxLayout>

namespace mvk {

RunRecord::RunRecord(const QString &title, const QString &full, const ValuationRun &run, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("run-record"));
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    addRecordHeading(layout, this, title, full);
    // Captures by reference, which is sound only because the lambda is used within this
    // constructor.
    const auto row = [&](const QString &label, const QString &value) {
        layout->addWidget(new RecordField(label, value, 2, this));
    };
    row(QStringLiteral("From"), valuationRunName(run.kind));
    // The date, publication and snapshot rows are left out when the run lacks them, while the kind
    // and run id are shown in any case.
    if (run.createdAt)
        row(QStringLiteral("Run on"), abbreviatedDate(*run.createdAt, true));
    row(QStringLiteral("Run"), run.runId);
    if (run.publicationId)
        row(QStringLiteral("Publication"), *run.publicationId);
    if (run.snapshotId)
        row(QStringLiteral("Financial snapshot"), *run.snapshotId);
    addRecordNote(layout, this,
                  QStringLiteral("This figure is an output of, or an input to, the valuation model run published for "
                                 "this deal. It is not a source document, and no document opens from here."));
}

} // namespace mvk
