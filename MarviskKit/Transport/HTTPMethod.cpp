/*
 * Converts between request methods and their wire text, with rawValue as the single table that
 * both directions use.
 */
#include "MarviskKit/Transport/HTTPMethod.h"

#include <QString>

namespace mvk {

QByteArray rawValue(HTTPMethod method)
{
    switch (method) {
    case HTTPMethod::get:
        return QByteArrayLiteral("GET");
    case HTTPMethod::post:
        return QByteArrayLiteral("POST");
    case HTTPMethod::put:
        return QByteArrayLiteral("PUT");
    case HTTPMethod::patch:
        return QByteArrayLiteral("PATCH");
    case HTTPMethod::delete_:
        return QByteArrayLiteral("DELETE");
    }
    // Reached only by a value outside the five enumerators, which yields an empty array.
    return {};
}

std::optional<HTTPMethod> httpMethodFromRawValue(QStringView text)
{
    for (auto method : {HTTPMethod::get, HTTPMethod::post, HTTPMethod::put, HTTPMethod::patch, HTTPMethod::delete_}) {
        // The temporary array lives until the comparison ends, so the view stays valid.
        if (text == QLatin1StringView(rawValue(method)))
            return method;
    }
    return std::nullopt;
}

} // namespace mvk
