#pragma once
// What the shell needs of a deal's approvals model: whether anything waits for a decision
// (the sidebar's and the top bar's dots), with its change signal. The approvals model
// derives from this.
#include "MarviskMac/Shell/PerDealModel.h"

namespace mvk {

class ApprovalsModelBase : public PerDealModel
{
    Q_OBJECT
public:
    using PerDealModel::PerDealModel;

    // Pending changes exist or an IC package waits for a decision; false before anything
    // has loaded.
    virtual bool hasPendingItems() const = 0;

Q_SIGNALS:
    // Emitted by the derived model after the value changed (assignObserved).
    void hasPendingItemsChanged();
};

} // namespace mvk
