/*
 * Drains a layout from the front, detaching each widget before its item goes.
 */
#include "MarviskMac/Widgets/ClearLayout.h"

#include <QLayout>
#include <QWidget>

namespace mvk {

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *child = layout->takeAt(0)) {
        if (QWidget *widget = child->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // Deleting a widget's item leaves the widget itself alive until deleteLater runs.
        delete child;
    }
}

} // namespace mvk
