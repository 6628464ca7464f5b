#pragma once
// Where each area plugs its per-deal model type into its row of the root model's table.
namespace mvk {

class MacAppModel;

// Called once on every root model right after it is built (makeLive, the tests' shell);
// tests may replace a row afterwards with MacAppModel::setPerDealFactory. It also installs
// the application-wide cited-page model (MacAppModel::setCitedPageModel replaces it).
void registerStandardPerDealModels(MacAppModel &app);

} // namespace mvk
