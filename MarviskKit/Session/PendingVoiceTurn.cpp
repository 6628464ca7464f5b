/*
 * Turns a pending voice turn into one compact JSON object and back; both directions spell out the
 * same five keys, so a key changed on one side must change on the other.
 */
#include "MarviskKit/Session/PendingVoiceTurn.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace mvk {

// PLACEHOLDER until the JSON layer lands.
QByteArray encodePendingVoiceTurn(const PendingVoiceTurn &turn)
{
    QJsonObject o{{"serverID", turn.serverID}, {"userID", turn.userID}, {"dealID", turn.dealID},
                  {"sessionID", turn.sessionID}, {"clientTurnID", turn.clientTurnID}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

PendingVoiceTurn decodePendingVoiceTurn(const QByteArray &data)
{
    // Bytes that hold no JSON object give an empty object here, so they too reach the throw below.
    const QJsonObject o = QJsonDocument::fromJson(data).object();
    if (!o.value("serverID").isString())
        throw std::runtime_error("bad");
    return {o.value("serverID").toString(), o.value("userID").toString(), o.value("dealID").toString(),
            o.value("sessionID").toString(), o.value("clientTurnID").toString()};
}

} // namespace mvk
