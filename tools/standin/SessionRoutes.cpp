// Health, sign-in, the current user and the event stream's token.
#include "standin/RouteTable.h"
#include "standin/StandinServer.h"

#include <QJsonDocument>

namespace mvk::standin {
namespace {

ScriptedResponse health(const RouteCall &)
{
    return ScriptedResponse::json(200, R"({"status":"ok"})");
}

ScriptedResponse login(const RouteCall &call)
{
    const SampleWorkspace &workspace = call.server.workspace();
    // A body that isn't a JSON object turns into an empty one, so both values are undefined and
    // the request ends in the 422 below.
    const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
    const QJsonValue email = body.value(QStringLiteral("email"));
    const QJsonValue password = body.value(QStringLiteral("password"));
    if (!email.isString() || !password.isString())
        return ScriptedResponse::error(422, QStringLiteral("Email and password are required."));
    const SampleUser *user = workspace.userByEmail(email.toString());
    // An unknown address and a wrong password give the same answer. The password comparison is
    // case-sensitive, unlike the one for the address.
    if (!user || user->password != password.toString())
        return ScriptedResponse::error(401, QStringLiteral("Incorrect email or password"));
    // Tested after the password, so a wrong password on a disabled account still gives 401.
    if (!user->isActive)
        return ScriptedResponse::error(403, QStringLiteral("This account is disabled."));
    // The lifetime is in seconds; the default 8 * 3600 sets the expiry 28800 seconds after the
    // server's own clock.
    const QDateTime expires = call.server.now().addSecs(workspace.tokenLifetime.count());
    const QJsonObject token{{QStringLiteral("access_token"), call.server.issueToken(user->id, expires)},
                            {QStringLiteral("token_type"), QStringLiteral("bearer")}};
    return ScriptedResponse::json(200, compactJson(QJsonObject{{QStringLiteral("token"), token},
                                                               {QStringLiteral("user"), user->toJson()}}));
}

ScriptedResponse currentUser(const RouteCall &call)
{
    return ScriptedResponse::json(200, compactJson(call.server.workspace().userById(call.userId)->toJson()));
}

ScriptedResponse streamToken(const RouteCall &call)
{
    // One value feeds both the expiry and expires_in, so the two can't disagree.
    const qint64 lifetime = call.server.workspace().streamTokenLifetime.count();
    const QDateTime expires = call.server.now().addSecs(lifetime);
    return ScriptedResponse::json(
        200, compactJson(QJsonObject{{QStringLiteral("token"), call.server.issueStreamToken(call.userId, expires)},
                                     {QStringLiteral("expires_in"), lifetime}}));
}

} // namespace

// Sign-in has to be open because the caller has no token yet. The two bearer handlers read
// call.userId, so they must not be registered as open.
void addSessionRoutes(RouteTable &table)
{
    table.add("GET", QStringLiteral("api/health"), RouteAccess::open, health);
    table.add("POST", QStringLiteral("api/auth/login-hybrid"), RouteAccess::open, login);
    table.add("GET", QStringLiteral("api/auth/me-hybrid"), RouteAccess::bearer, currentUser);
    table.add("GET", QStringLiteral("api/auth/sse-token"), RouteAccess::bearer, streamToken);
}

} // namespace mvk::standin
