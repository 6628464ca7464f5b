/*
 * Decides which server the application talks to and supplies the names and addresses that follow
 * from the choice. chooseEnvironment looks at the command line, then at an environment variable,
 * and otherwise takes production. An address found on the way has to pass the checks in
 * MacAppEnvironment::local. A local environment has its own keyring entries and settings file,
 * while staging and production share theirs.
 */
#include "MarviskMac/Shell/MacAppEnvironment.h"

#include <QHostAddress>

namespace mvk {

namespace {
const QUrl kProductionAPI(QStringLiteral("https://api.marvisk.ai"));
const QUrl kProductionWeb(QStringLiteral("https://app.marvisk.ai"));
const QUrl kStagingAPI(QStringLiteral("https://api.staging.marvisk.ai"));
const QUrl kStagingWeb(QStringLiteral("https://app.staging.marvisk.ai"));

QString refusal(const QString &address, const QString &why)
{
    return QStringLiteral("Refusing local server address \"%1\": %2. Use a loopback http address "
                          "such as http://127.0.0.1:8080.")
        .arg(address, why);
}
} // namespace

MacAppEnvironment MacAppEnvironment::staging()
{
    return MacAppEnvironment(Kind::staging, {});
}

MacAppEnvironment MacAppEnvironment::production()
{
    return MacAppEnvironment(Kind::production, {});
}

std::optional<MacAppEnvironment> MacAppEnvironment::local(const QString &address, QString *error)
{
    // The first check that fails supplies the reason. The caller may pass null for the text, and
    // on success it is left untouched.
    auto fail = [&](const QString &why) -> std::optional<MacAppEnvironment> {
        if (error)
            *error = refusal(address, why);
        return std::nullopt;
    };
    // Strict mode rejects malformed input instead of repairing it; only surrounding blanks are
    // forgiven.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(QStringLiteral("it is not a valid address"));
    if (url.scheme() != QLatin1String("http"))
        return fail(QStringLiteral("only http is accepted"));
    if (!url.userInfo().isEmpty())
        return fail(QStringLiteral("user information is not allowed"));
    if (url.hasQuery() || url.hasFragment() || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return fail(QStringLiteral("a path, query or fragment is not allowed"));
    // Only a literal loopback IP: a host name could resolve anywhere.
    QHostAddress host;
    if (!host.setAddress(url.host()) || !host.isLoopback())
        return fail(QStringLiteral("the host is not a loopback IP address"));

    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(url.host());
    base.setPort(url.port());
    return MacAppEnvironment(Kind::local, base);
}

std::optional<MacAppEnvironment> MacAppEnvironment::fromRawValue(const QString &raw)
{
    if (raw == QLatin1String("staging"))
        return staging();
    if (raw == QLatin1String("production"))
        return production();
    // "local" is refused as well, since it means nothing without an address. The result of
    // rawValue therefore cannot be read back for a local environment.
    return std::nullopt;
}

QString MacAppEnvironment::rawValue() const
{
    // With no default label, a compiler that checks enum switches can point here when a kind is
    // added.
    switch (m_kind) {
    case Kind::staging:
        return QStringLiteral("staging");
    case Kind::production:
        return QStringLiteral("production");
    case Kind::local:
        return QStringLiteral("local");
    }
    return {};
}

QString MacAppEnvironment::displayName() const
{
    switch (m_kind) {
    case Kind::staging:
        return QStringLiteral("Staging");
    case Kind::production:
        return QStringLiteral("Production");
    case Kind::local:
        return QStringLiteral("Local");
    }
    return {};
}

QUrl MacAppEnvironment::apiBaseURL() const
{
    switch (m_kind) {
    case Kind::staging:
        return kStagingAPI;
    case Kind::production:
        return kProductionAPI;
    case Kind::local:
        return m_localBase;
    }
    return {};
}

QUrl MacAppEnvironment::webAppURL() const
{
    switch (m_kind) {
    case Kind::staging:
        return kStagingWeb;
    case Kind::production:
        return kProductionWeb;
    case Kind::local:
        // A local server stands for both the API and the web application.
        return m_localBase;
    }
    return {};
}

QString MacAppEnvironment::keychainAccount() const
{
    // These strings name stored entries: changing one leaves tokens saved under the old name
    // unread.
    return m_kind == Kind::local ? QStringLiteral("jwt-token-local") : QStringLiteral("jwt-token");
}

QString MacAppEnvironment::voiceTurnKeychainService() const
{
    return m_kind == Kind::local ? QStringLiteral("ai.marvisk.Marvisk.voice-turn-recovery.local")
                                 : QStringLiteral("ai.marvisk.Marvisk.voice-turn-recovery");
}

QString MacAppEnvironment::settingsFileName() const
{
    return m_kind == Kind::local ? QStringLiteral("marvisk-local.ini") : QStringLiteral("marvisk.ini");
}

EnvironmentChoice chooseEnvironment(const QStringList &arguments, const QProcessEnvironment &environment)
{
    const QString option = QString::fromLatin1(kLocalServerOption);
    std::optional<QString> address;
    // Starts at 1 to skip the program's name. The first match ends the search, so a repeated
    // option has no effect.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == option) {
            if (i + 1 >= arguments.size())
                return {std::nullopt, QStringLiteral("%1 needs an address, such as http://127.0.0.1:8080.").arg(option)};
            address = arguments.at(i + 1);
            break;
        }
        if (arg.startsWith(option + QLatin1Char('='))) {
            // Nothing after the equals sign still gives an address, an empty one, which is refused
            // below instead of leading to production.
            address = arg.mid(option.size() + 1);
            break;
        }
    }
    const QString variable = QString::fromLatin1(kLocalServerVariable);
    // The command line wins over the variable. A variable that is set but empty counts as given
    // and is refused too.
    if (!address && environment.contains(variable))
        address = environment.value(variable);
    if (!address)
        return {MacAppEnvironment::production(), {}};

    QString error;
    auto local = MacAppEnvironment::local(*address, &error);
    // A refused address yields no environment at all, only the message, so a typing error never
    // ends up on the production server.
    if (!local)
        return {std::nullopt, error};
    return {local, {}};
}

} // namespace mvk
