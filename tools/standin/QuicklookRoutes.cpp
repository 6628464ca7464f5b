#include "standin/QuicklookRoutes.h"

#include "standin/SampleQuicklook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mvk::standin {
namespace {

constexpr QByteArrayView kPrefix = "/api/acquisition-quicklook";

// The id of "/api/acquisition-quicklook/{id}" or of ".../{id}/promote" (percent-decoded),
// and whether it was the promote route; none for the collection path or another path.
struct Target {
    QString id;
    bool promote = false;
};

std::optional<Target> targetOf(const QByteArray &rawPath)
{
    if (!rawPath.startsWith(kPrefix) || rawPath.size() <= kPrefix.size() + 1 || rawPath[kPrefix.size()] != '/')
        return std::nullopt;
    QList<QByteArray> rest = rawPath.mid(kPrefix.size() + 1).split('/');
    if (rest.size() > 2 || (rest.size() == 2 && rest[1] != "promote") || rest[0].isEmpty())
        return std::nullopt;
    return Target{QString::fromUtf8(QByteArray::fromPercentEncoding(rest[0])), rest.size() == 2};
}

QByteArray jsonString(const QString &text)
{
    // QJsonDocument writes the escapes; strip the array around the one string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray quicklookText(const QString &id, const QByteArray &createdAt, const QByteArray &card)
{
    return "{\"quicklook_id\":" + jsonString(id) + ",\"created_at\":\"" + createdAt + "\",\"card\":" + card + "}";
}

} // namespace

bool QuicklookRoutes::handles(const RecordedRequest &request)
{
    return request.rawPath == kPrefix || targetOf(request.rawPath).has_value();
}

std::optional<QByteArray> QuicklookRoutes::quicklook(const QString &id) const
{
    if (const auto kept = m_kept.constFind(id); kept != m_kept.constEnd())
        return *kept;
    if (id == sampleQuicklookId())
        return quicklookText(id, sampleQuicklookCreatedAt(), sampleQuicklookCard());
    return std::nullopt;
}

ScriptedResponse QuicklookRoutes::answer(const RecordedRequest &request, const QDateTime &now)
{
    const auto notAllowed = [] { return ScriptedResponse::error(405, QStringLiteral("Method Not Allowed")); };
    if (request.rawPath == kPrefix)
        return request.method == "POST" ? create(request, now) : notAllowed();

    const Target target = *targetOf(request.rawPath);
    if (request.method != (target.promote ? "POST" : "GET"))
        return notAllowed();
    const std::optional<QByteArray> found = quicklook(target.id);
    if (!found)
        return ScriptedResponse::error(404, QStringLiteral("Quicklook not found"));
    if (!target.promote)
        return ScriptedResponse::json(200, *found);
    return ScriptedResponse::json(200, "{\"deal_id\":" + jsonString(QStringLiteral("deal-") + target.id) + "}");
}

ScriptedResponse QuicklookRoutes::create(const RecordedRequest &request, const QDateTime &now)
{
    QJsonParseError error{};
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !body.isObject())
        return ScriptedResponse::error(422, QStringLiteral("Expected a JSON object"));
    const QString id = QStringLiteral("ql-%1").arg(++m_counter);
    const QByteArray createdAt = now.toUTC().toString(Qt::ISODateWithMs).toLatin1();
    const QByteArray text = quicklookText(id, createdAt, sampleQuicklookCard());
    m_kept.insert(id, text);
    return ScriptedResponse::json(200, text);
}

} // namespace mvk::standin
