#pragma once
// What the root model needs of the conversation engine's pending-turn store: every record
// goes when a signed-in session ends. The store itself lives with the conversation engine
// and is handed to the root model by the App layer.
namespace mvk {

class TurnRecords
{
public:
    virtual ~TurnRecords() = default;
    // Every pending and abandoned turn of every deal and server.
    virtual void clearAllTurnRecords() = 0;
};

} // namespace mvk
