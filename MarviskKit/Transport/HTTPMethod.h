#pragma once
// The five request methods the workspace API uses; the raw value is the method line's text.
#include <QByteArray>
#include <QStringView>

#include <optional>

namespace mvk {

enum class HTTPMethod { get, post, put, patch, delete_ };

QByteArray rawValue(HTTPMethod method);

// Exact, case-sensitive match of one of the five raw values.
std::optional<HTTPMethod> httpMethodFromRawValue(QStringView text);

} // namespace mvk
