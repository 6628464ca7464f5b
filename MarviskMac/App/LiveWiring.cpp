/*
 * Wires the application together for one environment. Leftovers of earlier runs are cleared first,
 * then the network clients and the sign-in service are built, then the root model that takes them
 * over, and last the per-deal models are registered on it. The sign-in service and the root model
 * share one API client.
 */
#include "MarviskMac/App/LiveWiring.h"

#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Session/KeychainManager.h"
#include "MarviskKit/Session/KeychainVoiceTurnRecoveryStore.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/App/PerDealRegistry.h"
#include "MarviskMac/Documents/FileUploader.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/UserDefaults.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace mvk {

Q_LOGGING_CATEGORY(lcLiveWiring, "ai.marvisk.mac.livewiring")

std::shared_ptr<UserDefaults> makeDefaults(const MacAppEnvironment &environment)
{
    // The environment names the file, so environments that name different files keep separate
    // settings.
    return std::make_shared<UserDefaults>(UserDefaults::standardPath(environment.settingsFileName()));
}

std::unique_ptr<MacAppModel> makeLive(const MacAppEnvironment &environment, const QString &keychainService)
{
    clearURLCache();
    // Neither clean-up can stop the start.
    try {
        PrivateDirectory::removeStale(QStringLiteral("mvk-cited-"));
    } catch (const std::exception &error) {
        qCWarning(lcLiveWiring) << "stale exports were not removed:" << error.what();
    }
    FileUploader::removeStaleBodies();

    auto api = std::make_shared<APIClient>(environment.apiBaseURL(), noCacheSession());
    // Copies the pointer to the API client, so it can still be moved into the root model below.
    auto auth = std::make_shared<AuthService>(
        api, std::make_shared<KeychainManager>(keychainService, environment.keychainAccount()),
        std::make_shared<KeychainVoiceTurnRecoveryStore>(environment.voiceTurnKeychainService()));
    auto sse = std::make_shared<SSEClient>(streamSession());
    auto app = std::make_unique<MacAppModel>(environment, std::move(api), std::move(auth), std::move(sse),
                                             makeDefaults(environment),
                                             [](const QUrl &url) { return QDesktopServices::openUrl(url); });
    // The one uploader, copied into each deal's documents model.
    const FileUploader uploader{environment.apiBaseURL(), noCacheSession(), FileUploader::kDefaultTimeout};
    // Registered before the model is handed out, so the first window can already ask for the
    // models of a deal.
    registerStandardPerDealModels(*app, uploader);
    return app;
}

} // namespace mvk
