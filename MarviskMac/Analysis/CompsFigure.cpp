/*
 * Gives the base button a factory that builds the record view on request.
 */
#include "MarviskMac/Analysis/CompsFigure.h"

#include "MarviskMac/Analysis/CompsRecordView.h"

namespace mvk {

// The lambda copies record before the move empties it, because the base is initialized before
// m_record.
CompsFigure::CompsFigure(QString title, QString text, QString full, CompsRecordContent record, QWidget *parent)
    : RecordFigureButton(
          std::move(title), text, std::move(full),
          [record](const QString &t, const QString &f, QWidget *frame) { return new CompsRecordView(t, f, record, frame); },
          parent),
      m_record(std::move(record))
{
    setObjectName(QStringLiteral("comps-figure"));
}

} // namespace mvk
