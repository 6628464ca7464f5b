#pragma once
// A titled list of plain text lines (notes, warnings). Makes nothing for no lines.
#include <QList>
#include <QString>

class QVBoxLayout;
class QWidget;

namespace mvk {

// Adds the list to `layout` when `lines` is not empty; returns the list's widget or null.
QWidget *addValuationTextList(QVBoxLayout *layout, QWidget *parent, const QString &title,
                              const QList<QString> &lines);

} // namespace mvk
