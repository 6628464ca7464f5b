#pragma once
// One unconfirmed voice turn and its scope. Stored with the plain coders, so the JSON keys
// are the field names themselves.
#include "MarviskKit/Coding/CodingFields.h"

#include <QByteArray>
#include <QString>

#include <tuple>

namespace mvk {

struct PendingVoiceTurn
{
    QString serverID;
    QString userID;
    QString dealID;
    QString sessionID;
    QString clientTurnID;

    friend bool operator==(const PendingVoiceTurn &, const PendingVoiceTurn &) = default;
    static auto codingFields()
    {
        return std::tuple{field("serverID", &PendingVoiceTurn::serverID), field("userID", &PendingVoiceTurn::userID),
                          field("dealID", &PendingVoiceTurn::dealID), field("sessionID", &PendingVoiceTurn::sessionID),
                          field("clientTurnID", &PendingVoiceTurn::clientTurnID)};
    }
};

} // namespace mvk
