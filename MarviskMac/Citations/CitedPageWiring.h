#pragma once
// Gives the root model its one cited-page model: the live service over the root model's
// API client and the signed-in token, the session-expiry path of the sign-in model, the
// desktop opener, this run's export root and a 50 MiB file cache.
#include <memory>

namespace mvk {

class CitedPageModel;
class CitedPageService;
class MacAppModel;

// Installs the model in `app` (which owns it) and returns it. `service` replaces the live
// service when given.
CitedPageModel *installCitedPageModel(MacAppModel &app, std::shared_ptr<CitedPageService> service = {});

} // namespace mvk
