#pragma once
// d("600000"): the exact decimal a test writes as text; the text must be a valid number.
#include "MarviskKit/Coding/Decimal.h"

namespace mvk::test {

inline Decimal d(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace mvk::test
