/*
 * Builds the root model for one environment together with the services it needs. makeLive clears
 * leftovers of earlier runs, then creates one API client that the authentication service and the
 * model share. Everything that differs between environments, such as the base URL, the keyring
 * names and the settings file, is asked of the environment value.
 */
#include "MarviskMac/Shell/LiveWiring.h"

#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Session/KeychainManager.h"
#include "MarviskKit/Session/KeychainVoiceTurnRecoveryStore.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/UserDefaults.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace mvk {

Q_LOGGING_CATEGORY(lcLive, "ai.marvisk.mac.live")

std::shared_ptr<UserDefaults> makeDefaults(const MacAppEnvironment &environment)
{
    return std::make_shared<UserDefaults>(UserDefaults::standardPath(environment.settingsFileName()));
}

MacAppModel *makeLive(const MacAppEnvironment &environment, QObject *parent)
{
    clearURLCache();
    // Exports of earlier runs; folders a running instance still holds are kept.
    try {
        PrivateDirectory::removeStale(QString::fromLatin1(citedExportPrefix));
    } catch (const std::exception &error) {
        // A failed clean-up is only logged: leftover folders are no reason to stop the start-up.
        qCWarning(lcLive) << "stale exports not removed:" << error.what();
    }

    // Both the service and the model get this one client, so their requests go through the same
    // session.
    auto apiClient = std::make_shared<APIClient>(environment.apiBaseURL(), noCacheSession());
    auto authService = std::make_shared<AuthService>(
        apiClient,
        std::make_shared<KeychainManager>(KeychainManager::defaultService, environment.keychainAccount()),
        std::make_shared<KeychainVoiceTurnRecoveryStore>(environment.voiceTurnKeychainService()));
    // placeholder: the SSE client lands with the conversation engine's stream client.
    std::shared_ptr<SSEClient> sseClient;
    auto *model = new MacAppModel(environment, apiClient, authService, sseClient, makeDefaults(environment),
                                  [](const QUrl &url) {
                                      // openUrl reports failure only by its result. The warning
                                      // leaves out the URL, which keeps the file's name out of the
                                      // log.
                                      if (!QDesktopServices::openUrl(url))
                                          qCWarning(lcLive) << "no application opened an exported file";
                                  },
                                  parent);
    return model;
}

} // namespace mvk
