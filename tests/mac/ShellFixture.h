#pragma once
// A signed-in shell against the stand-in server: a real API client and authentication
// service, a token store in memory and a settings file in a temporary folder.
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Session/TokenStoring.h"
#include "MarviskKit/Session/VoiceTurnRecoveryStoring.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "standin/StandinServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace mvk::test {

// Counts reads, so a test can tell the keyring was (or was not) asked.
class CountingTokenStore : public TokenStoring
{
public:
    std::optional<QString> token;
    int reads = 0;
    QCoro::Task<bool> saveToken(QString value) override
    {
        token = value;
        co_return true;
    }
    QCoro::Task<std::optional<QString>> retrieveToken() override
    {
        ++reads;
        std::optional<QString> copy = token; // co_return moves from an lvalue
        co_return copy;
    }
    QCoro::Task<bool> deleteToken() override
    {
        token.reset();
        co_return true;
    }
};

class NoVoiceTurns : public VoiceTurnRecoveryStoring
{
public:
    QCoro::Task<std::optional<PendingVoiceTurn>> readPendingTurn(QString, QString, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<void> insertPendingTurn(PendingVoiceTurn) override { co_return; }
    QCoro::Task<void> deletePendingTurn(PendingVoiceTurn) override { co_return; }
};

struct ShellFixture
{
    standin::StandinServer server;
    QTemporaryDir dir;
    std::shared_ptr<CountingTokenStore> tokens = std::make_shared<CountingTokenStore>();
    std::shared_ptr<APIClient> api;
    std::shared_ptr<AuthService> authService;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAppModel> app;

    ShellFixture()
    {
        EXPECT_TRUE(server.listen());
        api = std::make_shared<APIClient>(server.baseUrl());
        authService = std::make_shared<AuthService>(api, tokens, std::make_shared<NoVoiceTurns>());
        defaults = std::make_shared<UserDefaults>(dir.filePath(QStringLiteral("settings.ini")));
    }

    MacAppModel &makeApp()
    {
        auto environment = MacAppEnvironment::local(server.baseUrl().toString());
        app = std::make_unique<MacAppModel>(*environment, api, authService, nullptr, defaults);
        return *app;
    }

    QString userId() const { return server.workspace().users.first().id; }
    QString validToken() const { return server.issueToken(userId(), server.now().addSecs(3600)); }
    void storeValidToken() { tokens->token = validToken(); }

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
