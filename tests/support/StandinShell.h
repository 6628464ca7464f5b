#pragma once
// The shell's root model against the stand-in server: a real API client and authentication
// service, a token store in memory and a settings file in a temporary folder. Free of
// GoogleTest, so the benchmarks build the same shell as the tests.
#include "MemoryTokenStore.h"
#include "NoVoiceTurns.h"

#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/App/PerDealRegistry.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "standin/StandinServer.h"

#include <QTemporaryDir>

#include <memory>

namespace mvk::test {

struct StandinShell
{
    standin::StandinServer server;
    QTemporaryDir dir;
    std::shared_ptr<MemoryTokenStore> tokens = std::make_shared<MemoryTokenStore>();
    bool listening = server.listen();
    std::shared_ptr<APIClient> api = std::make_shared<APIClient>(server.baseUrl());
    std::shared_ptr<AuthService> authService =
        std::make_shared<AuthService>(api, tokens, std::make_shared<NoVoiceTurns>());
    std::shared_ptr<UserDefaults> defaults =
        std::make_shared<UserDefaults>(dir.filePath(QStringLiteral("settings.ini")));
    std::unique_ptr<MacAppModel> app;

    // Built on demand, so a test can script the server's workspace first.
    MacAppModel &makeApp()
    {
        auto environment = MacAppEnvironment::local(server.baseUrl().toString());
        app = std::make_unique<MacAppModel>(*environment, api, authService, nullptr, defaults);
        registerStandardPerDealModels(*app);
        return *app;
    }

    QString userId() const { return server.workspace().users.first().id; }
    QString validToken() const { return server.issueToken(userId(), server.now().addSecs(3600)); }
    void storeValidToken() { tokens->stored = validToken(); }

    // The paths the server was asked for, in order.
    QStringList requestedPaths() const
    {
        QStringList out;
        for (const auto &request : server.requests())
            out.append(QString::fromUtf8(request.decodedPath()));
        return out;
    }
};

} // namespace mvk::test
