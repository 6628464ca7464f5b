#pragma once
// The read-only view of a deal's published LBO run: returns, entry and exit, sources and
// uses, the debt tranches, the projection, the debt schedule and the model's warnings.
#include "MarviskMac/Valuation/LBOResult.h"
#include "MarviskMac/Valuation/ValuationStateView.h"

namespace mvk {

class LBOPanel : public ValuationStateView<LBOResult>
{
    Q_OBJECT
public:
    explicit LBOPanel(ValuationModel<LBOResult> *model, QWidget *parent = nullptr);

    // "Term loan B · 8.0% cash interest (5.0% base plus 3.0% spread)"; the name alone
    // without a cash interest rate.
    static QString trancheLabel(const LBOResult::Tranche &tranche);
    // "1 year", "5 years".
    static QString holdingPeriodText(int years);

protected:
    void buildRun(QWidget *content, QVBoxLayout *layout, const LBOResult &lbo) override;
};

} // namespace mvk
