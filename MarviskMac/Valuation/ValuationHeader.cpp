#include "MarviskMac/Valuation/ValuationHeader.h"

#include "MarviskMac/Valuation/ValuationNotice.h"
#include "MarviskMac/Valuation/ValuationText.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

void addValuationHeader(QVBoxLayout *layout, QWidget *parent, const ValuationRun &run)
{
    QLabel *title = wrappedLabel(runTitle(run), ThemeFont::caption, ThemeColor::textMuted, parent);
    title->setObjectName(QStringLiteral("valuation-title"));
    title->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(title);
    QLabel *disclaimer = wrappedLabel(
        QStringLiteral("Not an audit, an attestation or a recommendation. These are the figures of the valuation model "
                       "run published for this deal. A figure opens its record here, not a source document."),
        ThemeFont::caption, ThemeColor::textMuted, parent);
    disclaimer->setObjectName(QStringLiteral("valuation-disclaimer"));
    disclaimer->setContentsMargins(0, 0, 0, 14);
    layout->addWidget(disclaimer);
    if (run.staleNote) {
        layout->addWidget(new ValuationNotice(*run.staleNote, QStringLiteral("valuation-stale"), parent));
        layout->addSpacing(14);
    }
}

} // namespace mvk
