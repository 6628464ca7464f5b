#include "MarviskKit/Transport/HTTPResponseParser.h"

#include <optional>

namespace mvk {

namespace {

// The end of the first line in `bytes` from `from` (the index of its LF), or -1.
qsizetype lineEnd(const QByteArray &bytes, qsizetype from)
{
    return bytes.indexOf('\n', from);
}

// A line without its LF and an optional CR before it.
QByteArrayView lineAt(const QByteArray &bytes, qsizetype from, qsizetype end)
{
    qsizetype last = end;
    if (last > from && bytes.at(last - 1) == '\r')
        --last;
    return QByteArrayView(bytes).sliced(from, last - from);
}

bool isTokenChar(char c)
{
    return c > 0x20 && c < 0x7f && c != ':' && c != '(' && c != ')' && c != '"' && c != ',' && c != ';';
}

bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The last coding named by all Transfer-Encoding field lines read as one list (its name,
// without parameters), none when no line names one.
std::optional<QByteArray> finalTransferCoding(const HTTPHeaders &headers)
{
    std::optional<QByteArray> last;
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare("Transfer-Encoding", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &element : value.split(',')) {
            const qsizetype semicolon = element.indexOf(';');
            const QByteArray coding = (semicolon < 0 ? element : element.first(semicolon)).trimmed();
            if (!coding.isEmpty())
                last = coding;
        }
    }
    return last;
}

} // namespace

QByteArray headerValue(const HTTPHeaders &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void HTTPResponseParser::fail(QString why)
{
    m_state = State::failed;
    m_failure = std::move(why);
    m_buffer.clear();
}

void HTTPResponseParser::feed(QByteArrayView bytes)
{
    if (m_state == State::done || m_state == State::failed)
        return;
    m_buffer.append(bytes);
    parse();
}

void HTTPResponseParser::closed()
{
    if (m_state == State::body && m_framing == Framing::untilClose) {
        m_body += m_buffer;
        m_buffer.clear();
        m_state = State::done;
        return;
    }
    if (m_state == State::head && m_status < 0 && m_buffer.isEmpty())
        fail(QStringLiteral("The connection closed before any answer"));
    else if (m_state == State::head || m_state == State::body)
        fail(QStringLiteral("The connection closed before the answer was complete"));
}

void HTTPResponseParser::parse()
{
    while (m_state == State::head) {
        // The head ends at its first empty line.
        qsizetype end = -1;
        for (qsizetype from = 0;;) {
            const qsizetype lf = lineEnd(m_buffer, from);
            if (lf < 0)
                break;
            if (lineAt(m_buffer, from, lf).isEmpty()) {
                end = lf + 1;
                break;
            }
            from = lf + 1;
        }
        if (end < 0) {
            if (m_buffer.size() > kMaxHeadBytes)
                fail(QStringLiteral("The answer's head is too large"));
            return;
        }
        if (end > kMaxHeadBytes) {
            fail(QStringLiteral("The answer's head is too large"));
            return;
        }
        if (!parseHead(end))
            return;
    }
    if (m_state != State::body)
        return;
    switch (m_framing) {
    case Framing::length: {
        const qsizetype take = qsizetype(qMin<qint64>(m_remaining, m_buffer.size()));
        m_body += QByteArrayView(m_buffer).first(take);
        m_buffer.remove(0, take);
        m_remaining -= take;
        if (m_remaining == 0) {
            m_state = State::done;
            m_buffer.clear();
        }
        break;
    }
    case Framing::untilClose:
        m_body += m_buffer;
        m_buffer.clear();
        break;
    case Framing::chunked:
        parseChunked();
        break;
    case Framing::none:
        m_state = State::done;
        break;
    }
}

bool HTTPResponseParser::parseHead(qsizetype end)
{
    qsizetype from = 0;
    const qsizetype firstEnd = lineEnd(m_buffer, from);
    const QByteArrayView statusLine = lineAt(m_buffer, from, firstEnd);
    // "HTTP/1.x SSS reason"
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine.at(8) != ' '
        || !isDigits(statusLine.sliced(9, 3)) || (statusLine.size() > 12 && statusLine.at(12) != ' ')) {
        fail(QStringLiteral("The answer is not HTTP/1.1"));
        return false;
    }
    const int status = statusLine.sliced(9, 3).toInt();
    if (status < 100 || status > 599) {
        fail(QStringLiteral("The answer's status is out of range"));
        return false;
    }
    QList<QPair<QByteArray, QByteArray>> headers;
    for (from = firstEnd + 1; from < end;) {
        const qsizetype lf = lineEnd(m_buffer, from);
        const QByteArrayView line = lineAt(m_buffer, from, lf);
        from = lf + 1;
        if (line.isEmpty())
            break;
        if (line.startsWith(' ') || line.startsWith('\t')) {
            // An obsolete line folding continues the field before it, read as one space.
            if (headers.isEmpty()) {
                fail(QStringLiteral("The answer has a malformed header line"));
                return false;
            }
            QByteArray &value = headers.last().second;
            const QByteArrayView more = line.trimmed();
            if (!more.isEmpty())
                value += (value.isEmpty() ? QByteArray() : QByteArray(" ")) + more.toByteArray();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            fail(QStringLiteral("The answer has a malformed header line"));
            return false;
        }
        const QByteArrayView name = line.first(colon);
        for (char c : name) {
            if (!isTokenChar(c)) {
                fail(QStringLiteral("The answer has a malformed header line"));
                return false;
            }
        }
        headers.append({name.toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
    m_buffer.remove(0, end);

    if (status < 200) {
        // An interim head (100 Continue and the like); the answer follows. Nothing asked to
        // switch protocols.
        if (status == 101) {
            fail(QStringLiteral("The server switched protocols"));
            return false;
        }
        return true;
    }
    m_status = status;
    m_headers = std::move(headers);
    m_state = State::body;

    if (status == 204 || status == 304) {
        m_framing = Framing::none;
        return true;
    }
    if (const std::optional<QByteArray> coding = finalTransferCoding(m_headers)) {
        // Transfer-Encoding outranks any Content-Length. The final coding frames the body:
        // chunked, else the body runs to the close.
        m_framing = coding->compare("chunked", Qt::CaseInsensitive) == 0 ? Framing::chunked : Framing::untilClose;
        m_chunkStep = ChunkStep::size;
        return true;
    }
    std::optional<qint64> length;
    for (const auto &[key, value] : m_headers) {
        if (QByteArrayView(key).compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qint64 parsed = isDigits(value) && value.size() <= 18 ? value.toLongLong(&ok) : -1;
        if (!ok || (length && *length != parsed)) {
            fail(QStringLiteral("The answer's Content-Length is not usable"));
            return false;
        }
        length = parsed;
    }
    if (length) {
        m_framing = Framing::length;
        m_remaining = *length;
        if (m_remaining == 0)
            m_state = State::done;
        return true;
    }
    m_framing = Framing::untilClose;
    return true;
}

void HTTPResponseParser::parseChunked()
{
    for (;;) {
        switch (m_chunkStep) {
        case ChunkStep::size: {
            const qsizetype lf = lineEnd(m_buffer, 0);
            if (lf < 0 || lf > kMaxChunkLineBytes) {
                if (lf > kMaxChunkLineBytes || (lf < 0 && m_buffer.size() > kMaxChunkLineBytes))
                    fail(QStringLiteral("The answer has a malformed chunk"));
                return;
            }
            QByteArrayView line = lineAt(m_buffer, 0, lf);
            if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
                line = line.first(semicolon);
            line = line.trimmed();
            bool ok = false;
            const qint64 size = !line.isEmpty() && line.size() <= 15 ? line.toLongLong(&ok, 16) : -1;
            if (!ok || size < 0 || line.startsWith('+') || line.startsWith('-')) {
                fail(QStringLiteral("The answer has a malformed chunk"));
                return;
            }
            m_buffer.remove(0, lf + 1);
            m_remaining = size;
            m_chunkStep = size == 0 ? ChunkStep::trailer : ChunkStep::data;
            break;
        }
        case ChunkStep::data: {
            const qsizetype take = qsizetype(qMin<qint64>(m_remaining, m_buffer.size()));
            m_body += QByteArrayView(m_buffer).first(take);
            m_buffer.remove(0, take);
            m_remaining -= take;
            if (m_remaining > 0)
                return;
            m_chunkStep = ChunkStep::dataEnd;
            break;
        }
        case ChunkStep::dataEnd: {
            // The chunk's data ends with its line end; anything else there fails at once.
            if (m_buffer.isEmpty() || (m_buffer.size() == 1 && m_buffer.at(0) == '\r'))
                return;
            if (m_buffer.startsWith("\r\n"))
                m_buffer.remove(0, 2);
            else if (m_buffer.startsWith('\n'))
                m_buffer.remove(0, 1);
            else {
                fail(QStringLiteral("The answer has a malformed chunk"));
                return;
            }
            m_chunkStep = ChunkStep::size;
            break;
        }
        case ChunkStep::trailer: {
            // Trailer fields are read past, up to the empty line that ends the body.
            const qsizetype lf = lineEnd(m_buffer, 0);
            if (lf < 0) {
                if (m_buffer.size() > kMaxHeadBytes)
                    fail(QStringLiteral("The answer's trailer is too large"));
                return;
            }
            const bool last = lineAt(m_buffer, 0, lf).isEmpty();
            m_buffer.remove(0, lf + 1);
            if (last) {
                m_state = State::done;
                m_buffer.clear();
                return;
            }
            break;
        }
        }
    }
}

} // namespace mvk
