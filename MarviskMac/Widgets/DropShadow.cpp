/*
 * Puts a QGraphicsDropShadowEffect on a widget and tells whether the widget's current effect is
 * one.
 */
#include "MarviskMac/Widgets/DropShadow.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace mvk {

void setDropShadow(QWidget *widget, double opacity, qreal blurRadius, QPointF offset)
{
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    // The opacity becomes an 8-bit alpha: 0.25 gives qRound(63.75) = 64.
    shadow->setColor(QColor(0, 0, 0, qRound(opacity * 255)));
    shadow->setBlurRadius(blurRadius);
    shadow->setOffset(offset);
    widget->setGraphicsEffect(shadow);
}

bool hasDropShadow(const QWidget *widget)
{
    return qobject_cast<QGraphicsDropShadowEffect *>(widget->graphicsEffect()) != nullptr;
}

} // namespace mvk
