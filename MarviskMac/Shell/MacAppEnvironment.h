#pragma once
// The server environments the client can talk to. Production and staging are fixed
// hosted addresses; `local` exists for tests and the demo and only ever points at a
// loopback http address. Each environment names the keychain account and settings file
// it keeps its data in, so a local run can never send the stored production token to a
// local port or touch production's last deal and pending turns.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace mvk {

class MacAppEnvironment
{
public:
    enum class Kind { staging, production, local };

    static MacAppEnvironment staging();
    static MacAppEnvironment production();
    // The loopback environment for `address`; none with `error` set when the address is
    // not a plain http URL on a literal loopback IP (127.0.0.0/8 or ::1) with no path,
    // query, fragment or user info.
    static std::optional<MacAppEnvironment> local(const QString &address, QString *error = nullptr);

    // "staging" / "production" only, matched exactly. The local environment needs an
    // address and is never built from its raw value alone.
    static std::optional<MacAppEnvironment> fromRawValue(const QString &raw);

    Kind kind() const { return m_kind; }
    // "staging", "production" or "local": also the server name of per-environment records.
    QString rawValue() const;
    // "Staging", "Production" or "Local", as the sign-in sheet and settings show it.
    QString displayName() const;
    // Scheme, host (and for local the port) only: no path, no trailing slash.
    QUrl apiBaseURL() const;
    QUrl webAppURL() const;

    // Where this environment's session token lives: service "ai.marvisk.Marvisk" with
    // this account ("jwt-token" for the hosted environments).
    QString keychainAccount() const;
    // The keychain service of pending voice turns.
    QString voiceTurnKeychainService() const;
    // The settings file name under the user's config folder (UserDefaults::standardPath).
    QString settingsFileName() const;

    bool operator==(const MacAppEnvironment &other) const = default;

private:
    MacAppEnvironment(Kind kind, QUrl localBase)
        : m_kind(kind), m_localBase(std::move(localBase))
    {
    }
    Kind m_kind;
    QUrl m_localBase;
};

// The command-line option and environment variable that ask for the local environment.
inline constexpr const char *kLocalServerOption = "--local-server";
inline constexpr const char *kLocalServerVariable = "MARVISK_LOCAL_SERVER";

struct EnvironmentChoice
{
    std::optional<MacAppEnvironment> environment; // none when refused
    QString error;                                // why, when refused; for stderr
};

// Chooses the environment of this run: "--local-server URL" or "--local-server=URL" on
// the command line, else MARVISK_LOCAL_SERVER in the process environment, asks for the
// local environment; without either it is production. An address that is not loopback
// http is refused with an error, never silently replaced by production.
EnvironmentChoice chooseEnvironment(const QStringList &arguments,
                                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace mvk
