#pragma once
// One HTTP request as the stand-in server received it, kept for tests to assert on.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

namespace mvk::standin {

struct RecordedRequest {
    QByteArray method;              // "GET"
    QByteArray rawPath;             // path as sent, still percent-encoded, without the query
    QByteArray rawQuery;            // query as sent (without "?"), empty when none
    QByteArray version;             // "HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> headers;   // in order, names as sent
    QByteArray body;                // de-chunked when the request was sent chunked

    QByteArray header(QByteArrayView name) const;  // case-insensitive, first match, empty if none
    bool hasHeader(QByteArrayView name) const;
    // The value of a query item, percent-decoded ("+" stays "+"); empty when absent.
    QByteArray queryItem(QByteArrayView name) const;
    bool hasQueryItem(QByteArrayView name) const;
    QByteArray decodedPath() const;
};

} // namespace mvk::standin
