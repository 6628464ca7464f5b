/*
 * Looks up headers and query items in a recorded request, leaving the stored bytes as they were
 * sent and decoding at each call. The first match wins, and the has-variants tell an absent entry
 * from an empty one.
 */
#include "standin/RecordedRequest.h"

#include <optional>

namespace mvk::standin {
namespace {

std::optional<QByteArray> findQueryItem(const QByteArray &query, QByteArrayView name)
{
    if (query.isEmpty())
        return std::nullopt;
    // Splitting comes before decoding, so an encoded "&" stays inside its value: "a=1%262&b" gives
    // "1&2" for a, and b is present but empty.
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = QByteArray::fromPercentEncoding(eq < 0 ? pair : pair.left(eq));
        if (key == name)
            return eq < 0 ? QByteArray() : QByteArray::fromPercentEncoding(pair.mid(eq + 1));
    }
    return std::nullopt;
}

} // namespace

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray RecordedRequest::queryItem(QByteArrayView name) const
{
    return findQueryItem(rawQuery, name).value_or(QByteArray());
}

bool RecordedRequest::hasQueryItem(QByteArrayView name) const
{
    return findQueryItem(rawQuery, name).has_value();
}

// An encoded "%2F" becomes a plain slash here, so segment boundaries can't be recovered from the
// result.
QByteArray RecordedRequest::decodedPath() const
{
    return QByteArray::fromPercentEncoding(rawPath);
}

} // namespace mvk::standin
