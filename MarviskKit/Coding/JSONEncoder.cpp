/*
 * Writes the two kinds of value that need the options or a check first: whole trees, serialised
 * separately, and doubles, which must be finite.
 */
#include "MarviskKit/Coding/JSONEncoder.h"

#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Coding/JSONValue.h"

#include <cmath>

namespace mvk {

void JSONEncoder::writeValue(const JSONValue &value)
{
    m_writer.raw(value.serialize({m_options.escapeSlashes}));
}

void JSONEncoder::writeDouble(double d)
{
    if (!std::isfinite(d))
        throw EncodingError(QStringLiteral("Unable to encode %1 directly in JSON.").arg(d));
    m_writer.number(d);
}

} // namespace mvk
