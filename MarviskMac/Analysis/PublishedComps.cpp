/*
 * Counts the rows that name no data source; the reader withholds a set's statistics when its count
 * is above zero.
 */
#include "MarviskMac/Analysis/PublishedComps.h"

#include <algorithm>

namespace mvk {

qsizetype ComparablePeerSet::unsourcedCount() const
{
    return std::count_if(peers.begin(), peers.end(), [](const ComparablePeer &p) { return !p.source; });
}

qsizetype PrecedentSet::unsourcedCount() const
{
    return std::count_if(transactions.begin(), transactions.end(),
                         [](const PrecedentTransaction &t) { return !t.source; });
}

} // namespace mvk
