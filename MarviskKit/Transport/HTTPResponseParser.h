#pragma once
// Reads one HTTP/1.1 answer from the bytes of a connection as they arrive: the status line
// and headers (interim 1xx heads are skipped; a folded line continues its field), then a
// body framed by chunked transfer coding, by Content-Length, or by the end of the
// connection, with its content and transfer codings undone (ContentDecoder). All
// Transfer-Encoding lines form one list: a final chunked frames the body, else it runs to
// the close. A body that runs to the close is complete only when the close confirms it
// (plain TCP's orderly end, TLS's close_notify); a reset or an unconfirmed close cuts it.
// Lines are read as strictly as the grammar: field names of token characters, no CR, LF or
// NUL in a value, chunk sizes of hex digits only. Anything malformed, a head (with its
// trailer) over its size limit, a decoded body over its limit, or a body cut short fails
// the answer; nothing is guessed.
#include "MarviskKit/Transport/ContentDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace mvk {

using HTTPHeaders = QList<QPair<QByteArray, QByteArray>>;

// The first header of that name (case-insensitive), empty when none.
QByteArray headerValue(const HTTPHeaders &headers, QByteArrayView name);

// The most a decoded answer body may hold, whoever asked: the bound of the GET road's
// bounded fetches (200 MiB).
inline constexpr qint64 kAnswerBodyLimit = 209'715'200;

class HTTPResponseParser
{
public:
    // Status line and headers together (and with the trailer), and one chunk-size line.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxChunkLineBytes = 1024;

    enum class State { head, body, done, failed };
    // How the peer ended the connection: in a way that confirms the end of the data (plain
    // TCP's orderly close, or TLS's close_notify), without that confirmation (a TLS
    // connection closed with no close_notify), or by a reset.
    enum class Closure { confirmed, unconfirmed, reset };
    enum class Failure { none, malformed, cut, tooLarge };

    explicit HTTPResponseParser(qint64 bodyLimit = kAnswerBodyLimit) : m_bodyLimit(bodyLimit) {}

    // Takes the next bytes of the connection. Bytes after a complete answer are ignored.
    void feed(QByteArrayView bytes);
    // The peer closed the connection: ends a body that runs to the close when the close
    // confirms it, fails any other answer still incomplete as cut.
    void closed(Closure how);

    State state() const { return m_state; }
    bool hasHead() const { return m_state == State::body || m_state == State::done; }
    bool isDone() const { return m_state == State::done; }
    bool hasFailed() const { return m_state == State::failed; }
    Failure failureKind() const { return m_failureKind; }
    // Why the answer failed, for a log or an error description (never a header value; a
    // coding is named only as a token).
    const QString &failure() const { return m_failure; }
    qint64 bodyLimit() const { return m_bodyLimit; }

    int status() const { return m_status; }
    const HTTPHeaders &headers() const { return m_headers; }
    QByteArray header(QByteArrayView name) const { return headerValue(m_headers, name); }
    // The decoded body so far.
    const QByteArray &body() const { return m_body; }
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    // The decoded body so far belongs to the answer (for a progress report or a cap).
    qsizetype bodySize() const { return m_body.size(); }

private:
    enum class Framing { none, length, chunked, untilClose };
    enum class ChunkStep { size, data, dataEnd, trailer };

    void parseHeads();
    bool parseHead(qsizetype end);
    bool startBody();
    void readBody(QByteArrayView bytes);
    QByteArrayView readChunked(QByteArrayView bytes);
    bool takeLine(QByteArrayView &bytes, qsizetype limit, bool &complete);
    bool readChunkSize();
    bool readTrailerLine();
    void emitBody(QByteArrayView bytes);
    bool keep(QByteArrayView decoded);
    void finishBody();
    void fail(Failure kind, QString why);

    qint64 m_bodyLimit;
    State m_state = State::head;
    Failure m_failureKind = Failure::none;
    QString m_failure;
    QByteArray m_buffer;        // the head as it arrives
    qsizetype m_scanned = 0;    // of m_buffer, searched for the head's end
    qsizetype m_lineStart = 0;  // the start of the line m_scanned is in
    qsizetype m_headBytes = 0;  // of the final head, which the trailer shares a limit with
    qsizetype m_trailerBytes = 0; // of the trailer's complete lines
    QByteArray m_line;          // a chunk-size or trailer line as it arrives
    bool m_http10 = false;
    bool m_sawCR = false;       // after a chunk's data
    bool m_trailerField = false;
    int m_status = -1;
    HTTPHeaders m_headers;
    QByteArray m_body;
    std::unique_ptr<ContentDecoder> m_decoder;
    Framing m_framing = Framing::none;
    qint64 m_remaining = 0; // of a Content-Length body or of the current chunk
    ChunkStep m_chunkStep = ChunkStep::size;
};

} // namespace mvk
