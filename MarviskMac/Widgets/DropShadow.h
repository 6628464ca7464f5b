#pragma once
// The soft shadow under floating surfaces (palette card, overlaid columns).
#include <QPointF>

class QWidget;

namespace mvk {

// Gives `widget` a black drop shadow of the given opacity (0…1), blur radius and offset,
// replacing any effect it had.
void setDropShadow(QWidget *widget, double opacity, qreal blurRadius, QPointF offset);
bool hasDropShadow(const QWidget *widget);

} // namespace mvk
