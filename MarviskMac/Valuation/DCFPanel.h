#pragma once
// The read-only view of a deal's published DCF run: headline figures, discounting rates,
// the projection, the notes on the inputs and the model's warnings.
#include "MarviskMac/Valuation/DCFValuation.h"
#include "MarviskMac/Valuation/ValuationStateView.h"

namespace mvk {

class DCFPanel : public ValuationStateView<DCFValuation>
{
    Q_OBJECT
public:
    explicit DCFPanel(ValuationModel<DCFValuation> *model, QWidget *parent = nullptr);

    // "Enterprise value, … are withheld: " + the reason without one closing full stop + ".".
    static QString withheldNoticeText(const QString &reason);

protected:
    void buildRun(QWidget *content, QVBoxLayout *layout, const DCFValuation &dcf) override;
};

} // namespace mvk
