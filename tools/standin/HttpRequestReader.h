#pragma once
// Incremental HTTP/1.1 request reader: fed whatever bytes arrived, it yields complete
// requests one at a time (Content-Length or chunked bodies) and refuses malformed heads.
#include "standin/RecordedRequest.h"

namespace mvk::standin {

class HttpRequestReader {
public:
    enum class Status { NeedMore, Ready, Malformed };

    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 256 * 1024 * 1024;

    // Consumes bytes from the front of `buffer`. After Ready, take() the request; after
    // Malformed the connection cannot be read further (errorStatus() tells the answer).
    Status read(QByteArray &buffer);
    RecordedRequest take();
    // True once per request whose head asked "Expect: 100-continue" while its body is pending.
    bool takeContinueRequest();
    int errorStatus() const { return m_errorStatus; }
    QByteArray errorText() const { return m_errorText; }
    // After a 413 for a declared Content-Length, that length; -1 when the body's end is unknown.
    qint64 refusedBodyBytes() const { return m_refusedBodyBytes; }

private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, ChunkTrailer, Done };
    Status fail(int status, const char *text);
    Status readHead(QByteArray &buffer);
    bool parseHead(const QList<QByteArray> &lines);
    bool takeBodyBytes(QByteArray &buffer); // true once the awaited bytes are all in

    Phase m_phase = Phase::Head;
    RecordedRequest m_request;
    qint64 m_remaining = 0;
    qint64 m_refusedBodyBytes = -1;
    bool m_continuePending = false;
    int m_errorStatus = 0;
    QByteArray m_errorText;
};

} // namespace mvk::standin
