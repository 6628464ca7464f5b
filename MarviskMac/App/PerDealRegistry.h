#pragma once
// Where each area plugs its per-deal model type into its row of the root model's table.
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Documents/FileUploader.h"

#include <optional>

namespace mvk {

class MacAppModel;

// Called once on every root model right after it is built (makeLive, the tests' shell);
// tests may replace a row afterwards with MacAppModel::setPerDealFactory. It also installs
// the application-wide cited-page model (MacAppModel::setCitedPageModel replaces it).
// `uploader` is copied into each documents model; without one, an uploader over the API
// client's base address and session (300 s) is made. Each conversation model runs on
// `conversationTiming` (tests hand in a manual clock).
void registerStandardPerDealModels(MacAppModel &app, std::optional<FileUploader> uploader = std::nullopt,
                                   ConversationTiming conversationTiming = {});

} // namespace mvk
