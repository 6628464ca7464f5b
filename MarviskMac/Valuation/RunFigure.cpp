/*
 * Hands RecordFigureButton a factory that builds a RunRecord for the frame it is given; the
 * factory holds its own copy of the run, so the caller's may go away.
 */
#include "MarviskMac/Valuation/RunFigure.h"

#include "MarviskMac/Valuation/RunRecord.h"

namespace mvk {

RunFigure::RunFigure(QString title, const QString &text, QString full, const ValuationRun &run, QWidget *parent)
    : RecordFigureButton(
          std::move(title), text, std::move(full),
          [run](const QString &t, const QString &f, QWidget *frame) { return new RunRecord(t, f, run, frame); }, parent)
{
    setObjectName(QStringLiteral("run-figure"));
}

} // namespace mvk
