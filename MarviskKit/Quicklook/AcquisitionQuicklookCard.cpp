/*
 * Gives callers two plain functions for the card, each forwarding to the shared decode or encode
 * with the options unchanged.
 */
#include "MarviskKit/Quicklook/AcquisitionQuicklookCard.h"

namespace mvk {

AcquisitionQuicklookCard decodeQuicklookCard(QByteArrayView json, const Options &options)
{
    return decode<AcquisitionQuicklookCard>(json, options);
}

QByteArray encodeQuicklookCard(const AcquisitionQuicklookCard &card, const Options &options)
{
    return encode(card, options);
}

} // namespace mvk
