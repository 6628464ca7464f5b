#pragma once
// One adopted decision as a tinted row button that opens its receipt.
#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"
#include "MarviskMac/Widgets/TintedButton.h"

namespace mvk {

class AmountCell;

class DecisionRow : public TintedButton
{
    Q_OBJECT
public:
    explicit DecisionRow(const PEQoEDecision &decision, QWidget *parent = nullptr);
    const PEQoEDecision &decision() const { return m_decision; }
    void refreshLocale();

Q_SIGNALS:
    void chosen(const mvk::PEQoEDecision &decision);

private:
    PEQoEDecision m_decision;
    AmountCell *m_cell;
};

} // namespace mvk
