/*
 * Matches a request's method and path against an ordered list of routes and supplies small helpers
 * for handlers. The path is first cut into decoded segments, which are then compared with each
 * pattern in the order the routes were added.
 */
#include "standin/RouteTable.h"

#include "standin/StandinServer.h"

#include <QJsonDocument>

namespace mvk::standin {

void RouteTable::add(QByteArray method, QString pattern, RouteAccess access, RouteHandler handler)
{
    m_routes.append(Route{std::move(method), std::move(pattern), access, std::move(handler)});
}

std::optional<RouteTable::Match> RouteTable::find(const QByteArray &method, const QStringList &segments,
                                                  bool *pathKnown) const
{
    *pathKnown = false;
    for (const Route &route : m_routes) {
        QStringList args;
        if (!matchRoutePattern(segments, route.pattern, &args))
            continue;
        *pathKnown = true;
        // The search goes on after a path match with another method, since a later entry may share
        // the path. The returned pointer refers into m_routes, so the table must outlive the match
        // and not change meanwhile.
        if (route.method == method)
            return Match{&route, args};
    }
    return std::nullopt;
}

// Segments are decoded after the split: "/api/deals/a%2Fb" gives "api", "deals", "a/b". The empty
// piece before the leading slash is skipped, while a trailing slash adds an empty segment that "*"
// refuses.
QStringList pathSegments(const QByteArray &rawPath)
{
    QStringList out;
    const QList<QByteArray> raw = rawPath.split('/');
    for (qsizetype i = 1; i < raw.size(); ++i)
        out.append(QString::fromUtf8(QByteArray::fromPercentEncoding(raw[i])));
    return out;
}

bool matchRoutePattern(const QStringList &segments, const QString &pattern, QStringList *captures)
{
    const QStringList parts = pattern.split(QLatin1Char('/'));
    if (parts.size() != segments.size())
        return false;
    // Captures are collected locally so that a failed match leaves the caller's list untouched.
    QStringList found;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("*")) {
            if (segments[i].isEmpty())
                return false;
            found.append(segments[i]);
        } else if (parts[i] != segments[i]) {
            return false;
        }
    }
    *captures = found;
    return true;
}

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compactJson(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

bool readQueryInteger(const RecordedRequest &request, const char *name, qint64 &value, ScriptedResponse &refusal)
{
    if (!request.hasQueryItem(name))
        return true;
    // An item that is present but empty, as in "limit=", is refused too; only an absent one keeps
    // the caller's default.
    const auto number = nonNegativeInteger(request.queryItem(name));
    if (!number) {
        refusal = ScriptedResponse::error(422, QString::fromLatin1(name) + QStringLiteral(" must be a non-negative integer"));
        return false;
    }
    value = *number;
    return true;
}

std::optional<qint64> nonNegativeInteger(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Text beyond the qint64 range clears ok, so overflow is refused like any other bad number.
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace mvk::standin
