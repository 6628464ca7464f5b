#pragma once
// The named symbols the views show ("xmark", "chevron.left", "doc.text", …): one table maps
// each name to an icon of the bundled line-icon set (Resources/Symbols, with its licence),
// drawn in a tint at a size.
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace mvk {

// The resource path of the icon drawn for `name`; empty when the table has no row for it.
QString symbolIconFile(const QString &name);
// Every name of the table, in its order.
QStringList symbolNames();

// The symbol `name` in `color` within a square of pointSize × 1.25 pixels. A name without an
// icon draws nothing (and is logged once), never another symbol's icon.
QIcon symbolIcon(const QString &name, const QColor &color, qreal pointSize);

} // namespace mvk
