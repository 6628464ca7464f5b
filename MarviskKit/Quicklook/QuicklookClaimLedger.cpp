#include "MarviskKit/Quicklook/QuicklookClaimLedger.h"

namespace mvk {

const QuicklookClaimLedger &QuicklookClaimLedger::empty()
{
    static const QuicklookClaimLedger ledger; // initialised once, thread-safely
    return ledger;
}

} // namespace mvk
