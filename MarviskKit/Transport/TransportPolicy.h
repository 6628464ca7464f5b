#pragma once
// Which server addresses the kit talks to and how far a request may be redirected.
// Plain http and ws are for loopback hosts only (the stand-in server and tests); every
// other host is reached over TLS, and TLS errors are never ignored.
#include <QUrl>

namespace mvk {

// 127.0.0.0/8, ::1 or "localhost".
bool isLoopbackHost(const QString &host);

// https and wss anywhere; http and ws only on a loopback host. A host is required.
bool isAllowedServerURL(const QUrl &url);

// Same scheme, host and port.
bool isSameOrigin(const QUrl &a, const QUrl &b);

// Whether a request to `from` may follow a redirect to `to`. A request that carries
// credentials follows only within its own origin; nothing is ever downgraded from TLS.
bool isAllowedRedirect(const QUrl &from, const QUrl &to, bool carriesCredentials);

} // namespace mvk
