/*
 * Answers yes-or-no questions about URLs without sending anything. The redirect check builds on
 * the address check, which builds on the loopback check, so loosening an inner rule loosens the
 * outer ones too.
 */
#include "MarviskKit/Transport/TransportPolicy.h"

#include <QHostAddress>

namespace mvk {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // An ordinary host name does not parse as an address and leaves it null; no DNS lookup takes
    // place.
    return !address.isNull() && address.isLoopback();
}

bool isAllowedServerURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https" || scheme == u"wss")
        return true;
    if (scheme == u"http" || scheme == u"ws")
        return isLoopbackHost(url.host());
    return false;
}

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    // Filling in the default port makes an https URL without a port match one with port 443.
    const auto defaultPort = [](const QUrl &u) {
        const QString s = u.scheme().toLower();
        return (s == u"https" || s == u"wss") ? 443 : 80;
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool isAllowedRedirect(const QUrl &from, const QUrl &to, bool carriesCredentials)
{
    if (!isAllowedServerURL(to))
        return false;
    const bool fromTLS = from.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0;
    const bool toTLS = to.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0;
    if (fromTLS && !toTLS)
        return false;
    // Without credentials, http on loopback may move to https on another host.
    return !carriesCredentials || isSameOrigin(from, to);
}

} // namespace mvk
