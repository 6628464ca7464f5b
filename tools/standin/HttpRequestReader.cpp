/*
 * Turns a stream of bytes into HTTP requests with a state machine that keeps its place between
 * calls. The caller appends what arrived to its buffer and calls read(), which removes the bytes
 * it uses and moves from the head to a body of known length or to a cycle of chunks. All phases
 * fill the same pending request, which take() hands over while resetting the reader for the next
 * one. After Ready, take() must come before the next read(). A failure puts the reader in its Done
 * phase, where further reads keep reporting Malformed.
 */
#include "standin/HttpRequestReader.h"

#include <algorithm>
#include <cctype>

namespace mvk::standin {
namespace {

// Takes one line ending in LF (an optional CR before it is dropped); false when incomplete.
bool takeLine(QByteArray &buffer, QByteArray &line)
{
    // Without a line feed the buffer stays untouched, so the caller can try again once more bytes
    // have come.
    const qsizetype lf = buffer.indexOf('\n');
    if (lf < 0)
        return false;
    line = buffer.left(lf);
    if (line.endsWith('\r'))
        line.chop(1);
    buffer.remove(0, lf + 1);
    return true;
}

// Checks methods and header names. Bytes from 0x80 up fail whether char is signed or not: they are
// either negative, and so below the space, or above 127.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c <= ' ' || c >= 127 || c == ':' || c == '"' || c == '(' || c == ')' || c == ',' || c == '/')
            return false;
    }
    return true;
}

} // namespace

HttpRequestReader::Status HttpRequestReader::fail(int status, const char *text)
{
    m_errorStatus = status;
    m_errorText = text;
    m_phase = Phase::Done;
    return Status::Malformed;
}

// Bytes of a following request stay in the caller's buffer, so pipelined requests are read one
// after another. The remaining-byte count needs no reset, as each body or chunk sets it before
// use.
RecordedRequest HttpRequestReader::take()
{
    RecordedRequest out = std::move(m_request);
    m_request = {};
    m_phase = Phase::Head;
    m_continuePending = false;
    m_refusedBodyBytes = -1;
    return out;
}

// Reading the flag clears it, so the interim answer is asked for once.
bool HttpRequestReader::takeContinueRequest()
{
    const bool pending = m_continuePending;
    m_continuePending = false;
    return pending;
}

bool HttpRequestReader::parseHead(const QList<QByteArray> &lines)
{
    const QList<QByteArray> parts = lines.first().split(' ');
    // Splitting at single spaces means a doubled space yields an empty fourth part and the line is
    // refused.
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty() || !parts[2].startsWith("HTTP/1."))
        return false;
    m_request.method = parts[0];
    m_request.version = parts[2];
    QByteArray target = parts[1];
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    if (const qsizetype hash = target.indexOf('#'); hash >= 0)
        target.truncate(hash);
    const qsizetype question = target.indexOf('?');
    m_request.rawPath = question < 0 ? target : target.left(question);
    m_request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // The first colon splits the line, so "Host: localhost:8080" keeps its port in the value.
        // A missing colon or an empty name is refused, and so is a space before the colon.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.left(colon)))
            return false;
        m_request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return true;
}

HttpRequestReader::Status HttpRequestReader::readHead(QByteArray &buffer)
{
    // Blank lines before a request line are tolerated, as HTTP/1.1 asks of servers.
    while (buffer.startsWith("\r\n") || buffer.startsWith('\n'))
        buffer.remove(0, buffer.startsWith('\n') ? 1 : 2);
    // The head ends at whichever blank line comes first, CRLF or bare LF. Taking the earlier one
    // keeps a blank line inside the body from being mistaken for the end of the head.
    qsizetype end = buffer.indexOf("\r\n\r\n");
    qsizetype endLength = 4;
    if (const qsizetype lfOnly = buffer.indexOf("\n\n"); lfOnly >= 0 && (end < 0 || lfOnly < end)) {
        end = lfOnly;
        endLength = 2;
    }
    if (end < 0) {
        if (buffer.size() > kMaxHeadBytes)
            return fail(431, "Request header fields too large");
        return Status::NeedMore;
    }
    QByteArray head = buffer.left(end + endLength);
    buffer.remove(0, end + endLength);
    QList<QByteArray> lines;
    QByteArray line;
    while (takeLine(head, line) && !line.isEmpty()) {
        if (line.startsWith(' ') || line.startsWith('\t'))
            return fail(400, "Folded header lines are not accepted");
        lines.append(line);
    }
    if (lines.isEmpty() || !parseHead(lines))
        return fail(400, "Malformed request head");

    // When a transfer coding is given, the chunks alone delimit the body and Content-Length is not
    // consulted.
    const QByteArray transferEncoding = m_request.header("Transfer-Encoding").toLower();
    if (!transferEncoding.isEmpty()) {
        if (!transferEncoding.trimmed().endsWith("chunked"))
            return fail(400, "Unsupported transfer coding");
        m_phase = Phase::ChunkSize;
    } else {
        QByteArray length;
        for (const auto &h : m_request.headers) {
            if (h.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
                continue;
            // Repeated headers with the same text are accepted, but "5" and "05" conflict because
            // the text is compared, not the number.
            if (!length.isNull() && length != h.second)
                return fail(400, "Conflicting Content-Length headers");
            length = h.second;
        }
        bool ok = true;
        const qint64 size = length.isNull() ? 0 : length.toLongLong(&ok);
        // The digit check refuses forms the number parser would take, such as "+5".
        if (!ok || size < 0 || (!length.isEmpty() && !std::all_of(length.begin(), length.end(), ::isdigit)))
            return fail(400, "Malformed Content-Length");
        if (size > kMaxBodyBytes) {
            m_refusedBodyBytes = size;
            return fail(413, "Request body too large");
        }
        m_remaining = size;
        m_phase = Phase::Body;
    }
    // Set after the length checks, so a refused head never asks for the body. NeedMore here just
    // ends the head step; read() goes by the phase and carries on with the body.
    m_continuePending = m_request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0;
    return Status::NeedMore;
}

bool HttpRequestReader::takeBodyBytes(QByteArray &buffer)
{
    // With 10 bytes awaited and 4 in the buffer, 4 are moved and 6 remain. Bytes beyond the
    // awaited count stay in the buffer. With nothing awaited the result is true at once, which
    // completes a request without a body.
    const qint64 n = std::min<qint64>(m_remaining, buffer.size());
    m_request.body += buffer.left(n);
    buffer.remove(0, n);
    m_remaining -= n;
    return m_remaining == 0;
}

HttpRequestReader::Status HttpRequestReader::read(QByteArray &buffer)
{
    for (;;) {
        switch (m_phase) {
        case Phase::Done:
            return m_errorStatus ? Status::Malformed : Status::NeedMore;
        case Phase::Head: {
            const Status s = readHead(buffer);
            if (m_phase == Phase::Head || s == Status::Malformed)
                return s;
            break;
        }
        case Phase::Body:
            if (!takeBodyBytes(buffer))
                return Status::NeedMore;
            // The body is already complete, so an unanswered request to continue no longer
            // applies.
            m_continuePending = false;
            return Status::Ready;
        case Phase::ChunkSize: {
            QByteArray line;
            if (!takeLine(buffer, line))
                return buffer.size() > 1024 ? fail(400, "Malformed chunk size") : Status::NeedMore;
            // Chunk extensions are dropped, and the size is hexadecimal: "1A;x=y" means 26 bytes.
            if (const qsizetype semi = line.indexOf(';'); semi >= 0)
                line.truncate(semi);
            bool ok = false;
            const qint64 size = line.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return fail(400, "Malformed chunk size");
            // The sum could overflow: a size near the type's maximum must still be refused.
            if (size > kMaxBodyBytes - m_request.body.size())
                return fail(413, "Request body too large");
            m_remaining = size;
            // A zero size marks the last chunk; what follows is the trailer, not data.
            m_phase = size == 0 ? Phase::ChunkTrailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkData:
            if (!takeBodyBytes(buffer))
                return Status::NeedMore;
            m_phase = Phase::ChunkDataEnd;
            break;
        case Phase::ChunkDataEnd: {
            QByteArray line;
            // The data must be followed by an empty line. A lone CR may still be waiting for its
            // LF, but more than 2 bytes without one cannot be a valid end.
            if (!takeLine(buffer, line))
                return buffer.size() > 2 ? fail(400, "Malformed chunk end") : Status::NeedMore;
            if (!line.isEmpty())
                return fail(400, "Malformed chunk end");
            m_phase = Phase::ChunkSize;
            break;
        }
        case Phase::ChunkTrailer: {
            QByteArray line;
            if (!takeLine(buffer, line))
                return buffer.size() > kMaxHeadBytes ? fail(431, "Trailer too large") : Status::NeedMore;
            // Trailer fields are read and discarded, not added to the request's headers; the empty
            // line after them completes the request.
            if (line.isEmpty()) {
                m_continuePending = false;
                return Status::Ready;
            }
            break;
        }
        }
    }
}

} // namespace mvk::standin
