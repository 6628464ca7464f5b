#pragma once
// Builds the live object graph once at start-up: the shared network session, the API
// client, the authentication service with its keyring stores, the user-defaults store
// and the root model, all for one environment.
#include "MarviskMac/Shell/MacAppEnvironment.h"

#include <QString>

#include <memory>

namespace mvk {

class MacAppModel;
class UserDefaults;

// The settings file of the environment: the hosted environments share
// "~/.config/Marvisk/marvisk.ini"; the local one has a file of its own.
std::shared_ptr<UserDefaults> makeDefaults(const MacAppEnvironment &environment);

// Empties the shared URL cache and removes cited-file exports that earlier runs left in
// the private directory, then builds the graph. The token lives in `keychainService`
// under the environment's own account. Main thread; starts no request.
std::unique_ptr<MacAppModel> makeLive(const MacAppEnvironment &environment,
                                      const QString &keychainService = QStringLiteral("ai.marvisk.Marvisk"));

} // namespace mvk
