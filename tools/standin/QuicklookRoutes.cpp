// The acquisition quicklooks, bearer-checked like the other routes:
//   POST /api/acquisition-quicklook               a new quicklook over the sample card, kept
//   GET  /api/acquisition-quicklook/{id}          a kept quicklook or the sample, else 404
//   POST /api/acquisition-quicklook/{id}/promote  {"deal_id": "deal-<id>"} for a known one, else 404
#include "standin/RouteTable.h"
#include "standin/SampleQuicklook.h"
#include "standin/StandinServer.h"

#include <QHash>
#include <QJsonDocument>

#include <memory>

namespace mvk::standin {
namespace {

// The quicklooks one server has made, by id, as they were answered.
struct KeptQuicklooks {
    QHash<QString, QByteArray> byId;
    int counter = 0;
};

// The ids are the server's own ("ql-<n>", the sample's): no escaping needed.
QByteArray quicklookText(const QString &id, const QByteArray &createdAt, const QByteArray &card)
{
    return "{\"quicklook_id\":\"" + id.toUtf8() + "\",\"created_at\":\"" + createdAt + "\",\"card\":" + card + "}";
}

std::optional<QByteArray> find(const KeptQuicklooks &kept, const QString &id)
{
    if (const auto it = kept.byId.constFind(id); it != kept.byId.constEnd())
        return *it;
    if (id == sampleQuicklookId())
        return quicklookText(id, sampleQuicklookCreatedAt(), sampleQuicklookCard());
    return std::nullopt;
}

ScriptedResponse notFound()
{
    return ScriptedResponse::error(404, QStringLiteral("Quicklook not found"));
}

ScriptedResponse create(KeptQuicklooks &kept, const RouteCall &call)
{
    QJsonParseError error{};
    const QJsonDocument body = QJsonDocument::fromJson(call.request.body, &error);
    if (error.error != QJsonParseError::NoError || !body.isObject())
        return ScriptedResponse::error(422, QStringLiteral("Expected a JSON object"));
    const QString id = QStringLiteral("ql-%1").arg(++kept.counter);
    const QByteArray createdAt = call.server.now().toUTC().toString(Qt::ISODateWithMs).toLatin1();
    const QByteArray text = quicklookText(id, createdAt, sampleQuicklookCard());
    kept.byId.insert(id, text);
    return ScriptedResponse::json(200, text);
}

ScriptedResponse fetch(const KeptQuicklooks &kept, const RouteCall &call)
{
    const std::optional<QByteArray> found = find(kept, call.args.first());
    return found ? ScriptedResponse::json(200, *found) : notFound();
}

ScriptedResponse promote(const KeptQuicklooks &kept, const RouteCall &call)
{
    const QString id = call.args.first();
    if (!find(kept, id))
        return notFound();
    return ScriptedResponse::json(200, compactJson(QJsonObject{{QStringLiteral("deal_id"), QStringLiteral("deal-") + id}}));
}

} // namespace

void addQuicklookRoutes(RouteTable &table)
{
    // Each server builds its own table, so each keeps its own quicklooks.
    const auto kept = std::make_shared<KeptQuicklooks>();
    table.add("POST", QStringLiteral("api/acquisition-quicklook"), RouteAccess::bearer,
              [kept](const RouteCall &call) { return create(*kept, call); });
    table.add("GET", QStringLiteral("api/acquisition-quicklook/*"), RouteAccess::bearer,
              [kept](const RouteCall &call) { return fetch(*kept, call); });
    table.add("POST", QStringLiteral("api/acquisition-quicklook/*/promote"), RouteAccess::bearer,
              [kept](const RouteCall &call) { return promote(*kept, call); });
}

} // namespace mvk::standin
