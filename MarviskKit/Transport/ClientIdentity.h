#pragma once
// How every request of the process names its client, whichever road it takes (Qt's network
// layer or the kit's own connection): one User-Agent, one Accept-Language.
#include <QByteArray>
#include <QList>
#include <QPair>

namespace mvk {

// "Marvisk/<version> (Linux)", the version of this build.
QByteArray userAgent();

// The system locale's language first, then English, then anything ("de-DE,en,*"); "en,*" in
// the C locale. The rule Qt's own network layer applies to a request that names none.
QByteArray acceptLanguage();

// The two fields above, for a request to add where it sets none of its own.
QList<QPair<QByteArray, QByteArray>> clientHeaders();

} // namespace mvk
