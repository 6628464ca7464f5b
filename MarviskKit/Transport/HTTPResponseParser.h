#pragma once
// Reads one HTTP/1.1 answer from the bytes of a connection as they arrive: the status line
// and headers (interim 1xx heads are skipped; a folded line continues its field), then a
// body framed by chunked transfer coding, by Content-Length, or by the end of the
// connection. All Transfer-Encoding lines form one list and its final coding decides:
// chunked, or else the body runs to the close. Anything malformed, a head over its size
// limit, or a body cut short fails the answer; nothing is guessed.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace mvk {

using HTTPHeaders = QList<QPair<QByteArray, QByteArray>>;

// The first header of that name (case-insensitive), empty when none.
QByteArray headerValue(const HTTPHeaders &headers, QByteArrayView name);

class HTTPResponseParser
{
public:
    // Status line and headers together, and one chunk-size line.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxChunkLineBytes = 1024;

    enum class State { head, body, done, failed };

    // Takes the next bytes of the connection. Bytes after a complete answer are ignored.
    void feed(QByteArrayView bytes);
    // The peer closed the connection: ends a body that runs to the close, fails any other
    // answer still incomplete.
    void closed();

    State state() const { return m_state; }
    bool hasHead() const { return m_state == State::body || m_state == State::done; }
    bool isDone() const { return m_state == State::done; }
    bool hasFailed() const { return m_state == State::failed; }
    // Why the answer failed, for a log or an error description (never any header value).
    const QString &failure() const { return m_failure; }

    int status() const { return m_status; }
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    QByteArray header(QByteArrayView name) const { return headerValue(m_headers, name); }
    const QByteArray &body() const { return m_body; }
    // The body so far belongs to the answer (for a progress report or a cap).
    qsizetype bodySize() const { return m_body.size(); }

private:
    enum class Framing { none, length, chunked, untilClose };
    enum class ChunkStep { size, data, dataEnd, trailer };

    void parse();
    bool parseHead(qsizetype end);
    void parseChunked();
    void fail(QString why);

    State m_state = State::head;
    QString m_failure;
    QByteArray m_buffer;
    int m_status = -1;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    Framing m_framing = Framing::none;
    qint64 m_remaining = 0; // of a Content-Length body or of the current chunk
    ChunkStep m_chunkStep = ChunkStep::size;
};

} // namespace mvk
