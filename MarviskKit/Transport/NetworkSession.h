#pragma once
// The process's one network session: no URL cache, every request reloads from the network,
// plain http goes to loopback hosts only, and redirects are checked by the kit so credentials
// never leave their origin or TLS.
#include <QNetworkAccessManager>

namespace mvk {

class NetworkSession : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit NetworkSession(QObject *parent = nullptr);

    // Property set on a reply whose redirect the session refused.
    static constexpr const char *redirectRefusedProperty = "mvkRedirectRefused";
    // Property set on a reply the session refused to send: an address that is not https, or
    // plain http to a host that is not loopback. The reply fails without touching the network.
    static constexpr const char *addressRefusedProperty = "mvkAddressRefused";

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

// The shared session of the process (main thread), created on first use and destroyed first
// thing in the application's destructor, before Qt's own teardown.
NetworkSession *noCacheSession();

// The event streams' session (main thread), created on first use, with the same rules. Streams
// keep a connection pool of their own: when a stream's connection is cut, Qt 6.4 can fail a
// request of the same pool that is just going out (RemoteHostClosedError, never sent), which
// would leave a submit's outcome open for no reason.
NetworkSession *streamSession();

// Drops every cached response of the shared session (it keeps none: it has no cache). Requests
// in flight and open connections are left alone; cancelling a session's work is its owners' job.
void clearURLCache();

} // namespace mvk
