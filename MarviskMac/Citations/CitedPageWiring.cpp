/*
 * Assembles the cited-page model from parts of the root model and hands it over. Both callbacks
 * watch the sign-in model through a QPointer, so they may outlive it: the token callback then
 * throws, and the expiry callback does nothing. A failed export root is logged and does not stop
 * the model from being made.
 */
#include "MarviskMac/Citations/CitedPageWiring.h"

#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Citations/CitedPageModel.h"
#include "MarviskMac/Citations/LiveCitedPageService.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/MacAppModel.h"

#include <QLoggingCategory>
#include <QPointer>

namespace mvk {

Q_LOGGING_CATEGORY(lcCitedPageWiring, "ai.marvisk.mac.citedpage.wiring")

CitedPageModel *installCitedPageModel(MacAppModel &app, std::shared_ptr<CitedPageService> service)
{
    const QPointer<AuthModel> auth(app.auth());
    if (!service) {
        service = std::make_shared<LiveCitedPageService>(app.apiClient(), [auth]() -> QString {
            if (!auth)
                throw AuthError::noToken();
            return auth->authService()->requireToken();
        });
    }
    QString exportRoot;
    try {
        exportRoot = citedExportRoot();
    } catch (const std::exception &error) {
        // Showing pages still works; opening a file then fails with its message.
        qCWarning(lcCitedPageWiring) << "no export folder:" << error.what();
    }
    // Made without a parent, so nothing owns the model until setCitedPageModel takes it just
    // below.
    auto *model = new CitedPageModel(
        std::move(service),
        [auth] {
            if (auth)
                auth->sessionExpired();
        },
        app.fileOpener(), exportRoot, CitedFileCache::kDefaultFileByteLimit);
    app.setCitedPageModel(model);
    return model;
}

} // namespace mvk
