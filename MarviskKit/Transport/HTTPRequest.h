#pragma once
// A complete request as the kit sends it: QNetworkRequest carries the address, headers,
// time-out and cache policy; the method and optional body travel beside it.
#include "MarviskKit/Transport/HTTPMethod.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <optional>

namespace mvk {

struct HTTPRequest
{
    QNetworkRequest request;
    HTTPMethod method = HTTPMethod::get;
    std::optional<QByteArray> body;
};

} // namespace mvk
