#pragma once
// The one factory of the live object graph: the shared session, the API client, the
// authentication service with its keyring stores, the SSE client, the settings store and
// the root model, for one environment. Called once at start-up.
#include "MarviskMac/Shell/MacAppEnvironment.h"

#include <memory>

namespace mvk {

class MacAppModel;
class UserDefaults;

// Clears the shared URL cache and removes cited-file exports of earlier runs (never those
// of another running instance) before it builds anything.
MacAppModel *makeLive(const MacAppEnvironment &environment, QObject *parent = nullptr);

// The settings store of an environment (its own file, so a local run never touches the
// hosted environments' records).
std::shared_ptr<UserDefaults> makeDefaults(const MacAppEnvironment &environment);

// The folder-name prefix of cited-file exports.
inline constexpr const char *citedExportPrefix = "mvk-cited-";

} // namespace mvk
