/*
 * Appends the head to the end of the given layout, so a panel has to call it before adding its
 * figures. It keeps no reference to the run, so a changed run needs a new head.
 */
#include "MarviskMac/Valuation/ValuationHeader.h"

#include "MarviskMac/Published/ValuationNotice.h"
#include "MarviskMac/Valuation/ValuationText.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

void addValuationHeader(QVBoxLayout *layout, QWidget *parent, const ValuationRun &run)
{
    addPanelCaption(layout, runTitle(run), QStringLiteral("valuation-title"), 8, parent);
    addPanelCaption(layout,
                    QStringLiteral("Not an audit, an attestation or a recommendation. These are the figures of the "
                                   "valuation model run published for this deal. A figure opens its record here, not "
                                   "a source document."),
                    QStringLiteral("valuation-disclaimer"), 14, parent);
    // Without a note neither the notice nor the 14 pixels below it are added.
    if (run.staleNote) {
        layout->addWidget(new ValuationNotice(*run.staleNote, QStringLiteral("valuation-stale"), parent));
        layout->addSpacing(14);
    }
}

} // namespace mvk
