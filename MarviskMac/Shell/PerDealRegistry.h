#pragma once
// Where each area plugs its per-deal model type into its row of the root model's table.
namespace mvk {

class MacAppModel;

// Called once by every root model's constructor; tests may replace a row afterwards with
// MacAppModel::setPerDealFactory.
void registerStandardPerDealModels(MacAppModel &app);

} // namespace mvk
