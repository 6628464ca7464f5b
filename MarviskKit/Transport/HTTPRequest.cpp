#include "MarviskKit/Transport/HTTPRequest.h"

#include "MarviskKit/Transport/SendOnce.h"
#include "MarviskKit/Transport/TransportError.h"

#include <QNetworkAccessManager>

namespace mvk {

QNetworkReply *sendRequest(QNetworkAccessManager *session, const HTTPRequest &request)
{
    if (!session)
        throw TransportError(QNetworkReply::UnknownNetworkError, QStringLiteral("The network session is gone"));
    // Qt's HTTP layer may send a request twice; what must not repeat has a road of its own.
    if (mustNotRepeat(request.method))
        throw TransportError(QNetworkReply::ProtocolInvalidOperationError,
                             QStringLiteral("A %1 goes out only through sendOnce").arg(QLatin1StringView(rawValue(request.method))));
    const QByteArray verb = rawValue(request.method);
    if (request.body)
        return session->sendCustomRequest(request.request, verb, *request.body);
    return session->sendCustomRequest(request.request, verb, static_cast<QIODevice *>(nullptr));
}

} // namespace mvk
