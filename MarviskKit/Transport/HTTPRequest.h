#pragma once
// A complete request as the kit sends it: QNetworkRequest carries the address, headers,
// time-out and cache policy; the method and optional body travel beside it.
#include "MarviskKit/Transport/HTTPMethod.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace mvk {

struct HTTPRequest
{
    QNetworkRequest request;
    HTTPMethod method = HTTPMethod::get;
    std::optional<QByteArray> body;
};

// Starts `request` on `session`. Without a body nothing is sent after the head: no
// Content-Length and no Content-Type, whatever the method. Throws TransportError when the
// session is gone, and for a POST or PATCH, which goes out only through sendOnce.
QNetworkReply *sendRequest(QNetworkAccessManager *session, const HTTPRequest &request);

} // namespace mvk
