#pragma once
// The session token as one generic-password item of the desktop keyring.
#include "MarviskKit/Session/TokenStoring.h"

namespace mvk {

class KeychainManager : public TokenStoring
{
public:
    static inline const QString defaultService = QStringLiteral("ai.marvisk.Marvisk");
    static inline const QString defaultAccount = QStringLiteral("jwt-token");
    // The legacy plain copy of the token in the user settings; only ever removed.
    static inline const QString legacySettingsKey = QStringLiteral("ai.marvisk.jwt-fallback");

    // Every instance with the same names works on the same item; another environment
    // (a local demo, a test run) passes names of its own.
    explicit KeychainManager(QString service = defaultService, QString account = defaultAccount);

    // Delete first, then add: never an update in place. A refused add throws
    // KeychainError "Keychain save failed with status N".
    QCoro::Task<bool> saveToken(QString token) override;
    QCoro::Task<std::optional<QString>> retrieveToken() override;
    // Removes the legacy settings copy too. A refusal is logged and returns false.
    QCoro::Task<bool> deleteToken() override;

    const QString &service() const { return m_service; }
    const QString &account() const { return m_account; }

private:
    static QCoro::Task<bool> deleteItem(QString service, QString account);

    QString m_service;
    QString m_account;
};

} // namespace mvk
