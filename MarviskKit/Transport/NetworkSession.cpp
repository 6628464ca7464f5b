#include "MarviskKit/Transport/NetworkSession.h"

#include "MarviskKit/Transport/ClientIdentity.h"
#include "MarviskKit/Transport/TransportPolicy.h"

#include <QAbstractNetworkCache>
#include <QCoreApplication>
#include <QNetworkReply>

#include <utility>

namespace mvk {

NetworkSession::NetworkSession(QObject *parent) : QNetworkAccessManager(parent)
{
    setCache(nullptr);
    setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

QNetworkReply *NetworkSession::createRequest(Operation op, const QNetworkRequest &original, QIODevice *outgoingData)
{
    if (!isAllowedServerURL(original.url())) {
        // Whoever built the request, nothing leaves the machine in the clear.
        QNetworkRequest refused(original);
        refused.setUrl(QUrl(QStringLiteral("mvk-refused:")));
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, refused, outgoingData);
        reply->setProperty(addressRefusedProperty, original.url());
        return reply;
    }
    QNetworkRequest request(original);
    // The kit decides every redirect itself; a request never chooses a laxer policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!request.attribute(QNetworkRequest::CacheLoadControlAttribute).isValid())
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Named as the kit's own connection names it, not with Qt's default.
    for (const auto &[name, value] : clientHeaders())
        if (!request.hasRawHeader(name))
            request.setRawHeader(name, value);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    const bool credentials = request.hasRawHeader("Authorization");
    // The reply already names the target when it reports a redirect, so the hops are
    // tracked here: credentials stay with the first origin, TLS is never given up.
    connect(reply, &QNetworkReply::redirected, reply,
            [reply, credentials, origin = request.url(), previous = request.url()](const QUrl &target) mutable {
                if (isAllowedRedirect(previous, target, false) && (!credentials || isSameOrigin(origin, target))) {
                    previous = target;
                    Q_EMIT reply->redirectAllowed();
                } else {
                    reply->setProperty(redirectRefusedProperty, true);
                    reply->abort();
                }
            });
    return reply;
}

namespace {

NetworkSession *g_noCacheSession = nullptr;
NetworkSession *g_streamSession = nullptr;
bool g_closeRegistered = false;

// Run first thing in the application's destructor. The application's children go only at
// the end of it, after the event dispatcher is gone and the thread pool stopped: a session
// destroyed then cannot wind down what its network thread still holds (its connections and
// that thread's objects were left behind at exit, now and then), and that thread's queued
// hand-backs still arrive for replies being torn down.
void closeSessions()
{
    g_closeRegistered = false;
    delete std::exchange(g_noCacheSession, nullptr);
    delete std::exchange(g_streamSession, nullptr);
}

NetworkSession *sessionIn(NetworkSession *&slot)
{
    if (!slot) {
        if (!g_closeRegistered) {
            qAddPostRoutine(closeSessions);
            g_closeRegistered = true;
        }
        slot = new NetworkSession;
    }
    return slot;
}

} // namespace

NetworkSession *noCacheSession()
{
    return sessionIn(g_noCacheSession);
}

NetworkSession *streamSession()
{
    return sessionIn(g_streamSession);
}

void clearURLCache()
{
    NetworkSession *session = noCacheSession();
    if (QAbstractNetworkCache *cache = session->cache())
        cache->clear();
    // Not clearAccessCache(): it strands the replies in flight on the dropped connections,
    // which then fail at their transfer time-out instead of getting their answers. The
    // session caches no credentials (bearer tokens travel per request).
}

} // namespace mvk
