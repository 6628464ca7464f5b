#pragma once
// The citations of one opened source: what the source panel shows and what the cited-page
// pane resolves. Handed from the answer views to the panel model.
#include "MarviskKit/Records/AgentRuntimeCitation.h"

#include <QList>

namespace mvk {

struct SourceSelection
{
    QList<AgentRuntimeCitation> citations;

    bool operator==(const SourceSelection &) const = default;
};

} // namespace mvk
