#pragma once
// The stand-in's built-in routes: one table of (method, path pattern, access, handler).
// A new route is one `add` line in its area's routes file and one handler; the server
// checks the path, the method and the credentials the entry asks for before calling it.
#include "standin/RecordedRequest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mvk::standin {

class StandinServer;
struct ScriptedResponse;
struct SampleDeal;

// What a route asks of a request before its handler runs. Every path in the table is
// known: a wrong method on it is refused with 405 (after the bearer check), an unknown
// path with 404.
enum class RouteAccess {
    open,     // no credentials (health, sign-in)
    ownToken, // the handler checks its own credentials (the event stream's query token)
    bearer,   // a valid "access" bearer token of a workspace user, else 401
    deal,     // bearer, and the first "*" names a deal of the workspace, else 404 "Deal not found"
};

struct RouteCall {
    StandinServer &server;
    const RecordedRequest &request;
    QStringList args;                 // the "*" segments, percent-decoded, in order
    QString userId;                   // bearer and deal routes
    const SampleDeal *deal = nullptr; // deal routes
};

using RouteHandler = std::function<ScriptedResponse(const RouteCall &call)>;

struct Route {
    QByteArray method;
    QString pattern; // "api/deals/*/files": "*" takes one non-empty segment
    RouteAccess access = RouteAccess::bearer;
    RouteHandler handler;
};

class RouteTable
{
public:
    void add(QByteArray method, QString pattern, RouteAccess access, RouteHandler handler);

    struct Match {
        const Route *route = nullptr;
        QStringList args;
    };
    // The first entry matching both method and path; `pathKnown` tells whether any entry
    // matches the path whatever its method.
    std::optional<Match> find(const QByteArray &method, const QStringList &segments, bool *pathKnown) const;
    const QList<Route> &routes() const { return m_routes; }

private:
    QList<Route> m_routes;
};

// "/api/deals/d1/files" → {"api", "deals", "d1", "files"}, each segment percent-decoded.
QStringList pathSegments(const QByteArray &rawPath);
bool matchRoutePattern(const QStringList &segments, const QString &pattern, QStringList *captures);

// Helpers for handlers.
QByteArray compactJson(const QJsonObject &object);
QByteArray compactJson(const QJsonArray &array);
std::optional<qint64> nonNegativeInteger(const QByteArray &text);
// Reads the query item `name` as a non-negative integer into `value` (left alone when the
// item is absent); false, with the 422 answer in `refusal`, when it is not one.
bool readQueryInteger(const RecordedRequest &request, const char *name, qint64 &value, ScriptedResponse &refusal);

// The built-in table: each area's routes file contributes through its add…Routes function,
// listed once in StandardRoutes.cpp.
RouteTable standardRoutes();

} // namespace mvk::standin
