#include "MarviskKit/Transport/NetworkSession.h"

#include "MarviskKit/Transport/TransportPolicy.h"

#include <QAbstractNetworkCache>
#include <QCoreApplication>
#include <QNetworkReply>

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

NetworkSession *noCacheSession()
{
    // Main-thread only; parented to the application so it goes before Qt's own teardown.
    static NetworkSession *session = new NetworkSession(QCoreApplication::instance());
    return session;
}

NetworkSession *streamSession()
{
    static NetworkSession *session = new NetworkSession(QCoreApplication::instance());
    return session;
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
