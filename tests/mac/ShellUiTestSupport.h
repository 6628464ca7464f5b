#pragma once
// Helpers of the shell's window tests; spinUntil comes from support/TestSupport.h.
#include "support/TestSupport.h"

#include <QString>
#include <QUuid>

namespace mvk::test {

// A keyring service of this test alone: parallel tests never share a stored sign-in.
inline QString uniqueKeychainService()
{
    return QStringLiteral("ai.marvisk.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace mvk::test
