#include "MarviskKit/Transport/HTTPRequest.h"

#include "MarviskKit/Transport/TransportError.h"

#include <QNetworkAccessManager>

namespace mvk {

QNetworkReply *sendRequest(QNetworkAccessManager *session, const HTTPRequest &request)
{
    if (!session)
        throw TransportError(QNetworkReply::UnknownNetworkError, QStringLiteral("The network session is gone"));
    const QByteArray verb = rawValue(request.method);
    if (request.body)
        return session->sendCustomRequest(request.request, verb, *request.body);
    return session->sendCustomRequest(request.request, verb, static_cast<QIODevice *>(nullptr));
}

} // namespace mvk
