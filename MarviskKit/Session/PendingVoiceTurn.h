#pragma once
// One unconfirmed voice turn and its scope. Coded with plain keys (the field names
// themselves), not the API's snake_case.
#include <QByteArray>
#include <QString>

namespace mvk {

struct PendingVoiceTurn
{
    QString serverID;
    QString userID;
    QString dealID;
    QString sessionID;
    QString clientTurnID;

    bool operator==(const PendingVoiceTurn &) const = default;
};

QByteArray encodePendingVoiceTurn(const PendingVoiceTurn &turn);
// Throws the JSON layer's DecodingError.
PendingVoiceTurn decodePendingVoiceTurn(const QByteArray &data);

} // namespace mvk
