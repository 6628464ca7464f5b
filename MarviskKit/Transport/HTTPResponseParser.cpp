#include "MarviskKit/Transport/HTTPResponseParser.h"

#include <algorithm>
#include <optional>

namespace mvk {

namespace {

// A body that passes this size with its end not known grows in place from then on.
constexpr qsizetype kGrowInPlaceFrom = 1024 * 1024;

// A line without its LF and an optional CR before it.
QByteArrayView lineAt(const QByteArray &bytes, qsizetype from, qsizetype end)
{
    qsizetype last = end;
    if (last > from && bytes.at(last - 1) == '\r')
        --last;
    return QByteArrayView(bytes).sliced(from, last - from);
}

QByteArrayView withoutCR(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// Whether every byte of `text` is of the kind `is` tells.
template<typename Is>
bool every(QByteArrayView text, Is is)
{
    return std::all_of(text.begin(), text.end(), is);
}

// RFC 9110's tchar.
bool isTokenChar(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    for (char special : QByteArrayView("!#$%&'*+-.^_`|~"))
        if (c == special)
            return true;
    return false;
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && every(text, isTokenChar);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && every(text, isDigit);
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isOWS(char c)
{
    return c == ' ' || c == '\t';
}

// Without the optional white space (SP, HTAB) on either side.
QByteArrayView trimmedOWS(QByteArrayView text)
{
    while (!text.isEmpty() && isOWS(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isOWS(text.back()))
        text.chop(1);
    return text;
}

// A field value may hold no CR, LF or NUL.
bool isFieldValue(QByteArrayView value)
{
    return every(value, [](char c) { return c != '\r' && c != '\n' && c != '\0'; });
}

// No control character but HTAB.
bool isVisibleText(QByteArrayView text)
{
    return every(text, [](char c) { return (uchar(c) >= 0x20 || c == '\t') && uchar(c) != 0x7f; });
}

// The elements of all field lines of that name read as one list, without parameters and
// optional white space; empty elements are dropped. nullopt when an element is no token.
std::optional<QList<QByteArray>> codingList(const HTTPHeaders &headers, QByteArrayView name, bool &present)
{
    QList<QByteArray> codings;
    present = false;
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        present = true;
        for (const QByteArray &element : value.split(',')) {
            const qsizetype semicolon = element.indexOf(';');
            const QByteArrayView coding = trimmedOWS(semicolon < 0 ? QByteArrayView(element) : QByteArrayView(element).first(semicolon));
            if (coding.isEmpty())
                continue;
            if (!isToken(coding))
                return std::nullopt;
            codings.append(coding.toByteArray().toLower());
        }
    }
    return codings;
}

// One field line of a head or a trailer: `name: value`, the name of tchars right before its
// colon, the value without CR, LF or NUL.
std::optional<QPair<QByteArray, QByteArray>> fieldLine(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.first(colon)))
        return std::nullopt;
    const QByteArrayView value = trimmedOWS(line.sliced(colon + 1));
    if (!isFieldValue(value))
        return std::nullopt;
    return QPair<QByteArray, QByteArray>{line.first(colon).toByteArray(), value.toByteArray()};
}

} // namespace

QByteArray headerValue(const HTTPHeaders &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void HTTPResponseParser::fail(Failure kind, QString why)
{
    m_state = State::failed;
    m_failureKind = kind;
    m_failure = std::move(why);
    m_buffer.clear();
    m_line.clear();
    m_body.clear();
    // The decoder may be the caller (its sink refused more): it is released once it returns.
}

void HTTPResponseParser::feed(QByteArrayView bytes)
{
    if (m_state == State::head) {
        m_buffer.append(bytes);
        parseHeads();
        if (m_state != State::body)
            return;
        const QByteArray rest = std::exchange(m_buffer, {});
        readBody(rest);
    } else if (m_state == State::body) {
        readBody(bytes);
    }
    if (m_state != State::body)
        m_decoder.reset();
}

void HTTPResponseParser::closed(Closure how)
{
    if (m_state == State::done || m_state == State::failed)
        return;
    if (m_state == State::body && m_framing == Framing::untilClose && how == Closure::confirmed)
        finishBody();
    else if (m_state == State::head && m_status < 0 && m_buffer.isEmpty() && m_headBytes == 0)
        fail(Failure::cut, QStringLiteral("The connection closed before any answer"));
    else if (how == Closure::reset)
        fail(Failure::cut, QStringLiteral("The connection was reset before the answer was complete"));
    else if (how == Closure::unconfirmed && m_framing == Framing::untilClose)
        fail(Failure::cut, QStringLiteral("The connection closed without confirming the answer's end"));
    else
        fail(Failure::cut, QStringLiteral("The connection closed before the answer was complete"));
    m_decoder.reset();
}

void HTTPResponseParser::parseHeads()
{
    while (m_state == State::head) {
        // The head ends at its first empty line; the search goes on where it stopped.
        qsizetype end = -1;
        for (;;) {
            const qsizetype lf = m_buffer.indexOf('\n', m_scanned);
            if (lf < 0) {
                m_scanned = m_buffer.size();
                break;
            }
            if (lf == m_lineStart || (lf == m_lineStart + 1 && m_buffer.at(m_lineStart) == '\r')) {
                end = lf + 1;
                break;
            }
            m_lineStart = m_scanned = lf + 1;
        }
        if (end < 0 ? m_buffer.size() > kMaxHeadBytes : end > kMaxHeadBytes) {
            fail(Failure::malformed, QStringLiteral("The answer's head is too large"));
            return;
        }
        if (end < 0 || !parseHead(end))
            return;
    }
}

bool HTTPResponseParser::parseHead(qsizetype end)
{
    const qsizetype firstEnd = m_buffer.indexOf('\n');
    const QByteArrayView statusLine = lineAt(m_buffer, 0, firstEnd);
    // "HTTP/1.D SSS reason": one digit on each side of the dot, a major version of 1.
    if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/") || !isDigit(statusLine.at(5)) || statusLine.at(6) != '.'
        || !isDigit(statusLine.at(7)) || statusLine.at(8) != ' ' || !isDigits(statusLine.sliced(9, 3))
        || (statusLine.size() > 12 && statusLine.at(12) != ' ') || statusLine.at(5) != '1'
        || !isVisibleText(statusLine.sliced(12))) {
        fail(Failure::malformed, QStringLiteral("The answer is not HTTP/1.1"));
        return false;
    }
    const int status = statusLine.sliced(9, 3).toInt();
    if (status < 100 || status > 599) {
        fail(Failure::malformed, QStringLiteral("The answer's status is out of range"));
        return false;
    }
    HTTPHeaders headers;
    for (qsizetype from = firstEnd + 1; from < end;) {
        const qsizetype lf = m_buffer.indexOf('\n', from);
        const QByteArrayView line = lineAt(m_buffer, from, lf);
        from = lf + 1;
        if (line.isEmpty())
            break;
        if (isOWS(line.front())) {
            // An obsolete line folding continues the field before it, read as one space.
            const QByteArrayView more = trimmedOWS(line);
            if (headers.isEmpty() || !isFieldValue(more)) {
                fail(Failure::malformed, QStringLiteral("The answer has a malformed header line"));
                return false;
            }
            QByteArray &value = headers.last().second;
            if (!more.isEmpty()) {
                if (!value.isEmpty())
                    value += ' ';
                value += more;
            }
            continue;
        }
        std::optional<QPair<QByteArray, QByteArray>> field = fieldLine(line);
        if (!field) {
            fail(Failure::malformed, QStringLiteral("The answer has a malformed header line"));
            return false;
        }
        headers.append(std::move(*field));
    }
    m_headBytes = end;
    m_buffer.remove(0, end);
    m_scanned = m_lineStart = 0;

    if (status < 200) {
        // An interim head (100 Continue and the like); the answer follows. Nothing asked to
        // switch protocols.
        if (status == 101) {
            fail(Failure::malformed, QStringLiteral("The server switched protocols"));
            return false;
        }
        return true;
    }
    m_status = status;
    m_http10 = statusLine.at(7) == '0';
    m_headers = std::move(headers);
    m_state = State::body;
    return startBody();
}

bool HTTPResponseParser::startBody()
{
    if (m_status == 204 || m_status == 304) {
        m_framing = Framing::none;
        m_state = State::done;
        return true;
    }
    bool hasTransferCoding = false;
    const std::optional<QList<QByteArray>> transfer = codingList(m_headers, "Transfer-Encoding", hasTransferCoding);
    bool hasContentCoding = false;
    const std::optional<QList<QByteArray>> content = codingList(m_headers, "Content-Encoding", hasContentCoding);
    if (!transfer || !content) {
        fail(Failure::malformed, QStringLiteral("The answer names a coding that is no token"));
        return false;
    }
    QList<QByteArray> codings = *content;
    if (hasTransferCoding) {
        // An HTTP/1.0 answer has no transfer codings: one that names any is faulty framing.
        if (m_http10 || transfer->isEmpty()) {
            fail(Failure::malformed, QStringLiteral("The answer's Transfer-Encoding is faulty framing"));
            return false;
        }
        // Transfer-Encoding outranks any Content-Length. A final chunked frames the body,
        // else it runs to the close; chunked anywhere else is faulty.
        const bool chunked = transfer->last() == "chunked";
        for (qsizetype i = 0; i + (chunked ? 1 : 0) < transfer->size(); ++i) {
            if (transfer->at(i) == "chunked") {
                fail(Failure::malformed, QStringLiteral("The answer's chunked coding is not its last"));
                return false;
            }
            codings.append(transfer->at(i));
        }
        m_framing = chunked ? Framing::chunked : Framing::untilClose;
        m_chunkStep = ChunkStep::size;
    } else {
        std::optional<qint64> length;
        for (const auto &[key, value] : m_headers) {
            if (QByteArrayView(key).compare("Content-Length", Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const qint64 parsed = isDigits(value) && value.size() <= 18 ? value.toLongLong(&ok) : -1;
            if (!ok || (length && *length != parsed)) {
                fail(Failure::malformed, QStringLiteral("The answer's Content-Length is not usable"));
                return false;
            }
            length = parsed;
        }
        m_framing = length ? Framing::length : Framing::untilClose;
        m_remaining = length.value_or(0);
    }

    m_decoder = std::make_unique<ContentDecoder>(codings, [this](QByteArrayView decoded) { return keep(decoded); });
    if (m_decoder->hasFailed()) {
        fail(Failure::malformed, m_decoder->failure());
        return false;
    }
    if (m_decoder->isIdentity()) {
        m_decoder.reset();
        if (m_framing == Framing::length) {
            // The body is what the length says: refused at once when over the limit, else
            // held in one piece.
            if (m_remaining > m_bodyLimit) {
                fail(Failure::tooLarge, QStringLiteral("The answer is larger than %1 bytes").arg(m_bodyLimit));
                return false;
            }
            m_body.reserve(qsizetype(m_remaining));
        }
    }
    if (m_framing == Framing::length && m_remaining == 0)
        finishBody();
    return true;
}

void HTTPResponseParser::readBody(QByteArrayView bytes)
{
    while (m_state == State::body && !bytes.isEmpty()) {
        switch (m_framing) {
        case Framing::length: {
            const qsizetype take = qsizetype(qMin<qint64>(m_remaining, bytes.size()));
            emitBody(bytes.first(take));
            bytes = bytes.sliced(take);
            m_remaining -= take;
            if (m_remaining == 0 && m_state == State::body)
                finishBody();
            break;
        }
        case Framing::untilClose:
            emitBody(bytes);
            bytes = {};
            break;
        case Framing::chunked:
            bytes = readChunked(bytes);
            break;
        case Framing::none:
            finishBody();
            break;
        }
    }
}

void HTTPResponseParser::emitBody(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (!m_decoder) {
        keep(bytes);
        return;
    }
    if (!m_decoder->feed(bytes) && m_state != State::failed)
        fail(Failure::malformed, m_decoder->failure());
}

bool HTTPResponseParser::keep(QByteArrayView decoded)
{
    if (m_body.size() + decoded.size() > m_bodyLimit) {
        fail(Failure::tooLarge, QStringLiteral("The answer is larger than %1 bytes").arg(m_bodyLimit));
        return false;
    }
    const qsizetype needed = m_body.size() + decoded.size();
    if (needed > m_body.capacity() && needed > kGrowInPlaceFrom) {
        // A body of no known size: growing it step by step copies it each time the allocator
        // cannot extend it in place, which left two copies' worth resident. Room up to the
        // limit is reserved once instead: a mapping whose untouched pages cost nothing,
        // trimmed in place when the body is complete.
        m_body.reserve(qsizetype(m_bodyLimit));
    }
    m_body.append(decoded);
    return true;
}

void HTTPResponseParser::finishBody()
{
    if (m_decoder && !m_decoder->finish()) {
        if (m_state != State::failed) // else the body passed its limit as the last bytes were decoded
            fail(Failure::malformed, m_decoder->failure());
        return;
    }
    m_state = State::done;
    m_buffer.clear();
    m_line.clear();
    if (m_body.capacity() - m_body.size() > kGrowInPlaceFrom)
        m_body.squeeze();
}

// Takes bytes up to the end of a line into m_line (without the LF): `complete` once the LF
// came. False when the line grows past `limit`.
bool HTTPResponseParser::takeLine(QByteArrayView &bytes, qsizetype limit, bool &complete)
{
    const qsizetype lf = bytes.indexOf('\n');
    const qsizetype take = lf < 0 ? bytes.size() : lf;
    if (m_line.size() + take > limit)
        return false;
    m_line += bytes.first(take);
    bytes = bytes.sliced(lf < 0 ? take : lf + 1);
    complete = lf >= 0;
    return true;
}

QByteArrayView HTTPResponseParser::readChunked(QByteArrayView bytes)
{
    while (m_state == State::body && !bytes.isEmpty()) {
        switch (m_chunkStep) {
        case ChunkStep::size: {
            bool complete = false;
            if (!takeLine(bytes, kMaxChunkLineBytes, complete)) {
                fail(Failure::malformed, QStringLiteral("The answer has a malformed chunk"));
                break;
            }
            if (complete && !readChunkSize())
                fail(Failure::malformed, QStringLiteral("The answer has a malformed chunk"));
            break;
        }
        case ChunkStep::data: {
            const qsizetype take = qsizetype(qMin<qint64>(m_remaining, bytes.size()));
            emitBody(bytes.first(take));
            bytes = bytes.sliced(take);
            m_remaining -= take;
            if (m_remaining == 0)
                m_chunkStep = ChunkStep::dataEnd;
            break;
        }
        case ChunkStep::dataEnd: {
            // The chunk's data ends with its line end; anything else there fails at once.
            const char c = bytes.front();
            bytes = bytes.sliced(1);
            if (c == '\n') {
                m_sawCR = false;
                m_chunkStep = ChunkStep::size;
            } else if (c == '\r' && !m_sawCR) {
                m_sawCR = true;
            } else {
                fail(Failure::malformed, QStringLiteral("The answer has a malformed chunk"));
            }
            break;
        }
        case ChunkStep::trailer: {
            // Trailer fields are checked like header fields and read past, up to the empty
            // line that ends the body; the head and the trailer share one limit.
            bool complete = false;
            if (!takeLine(bytes, kMaxHeadBytes - m_headBytes - m_trailerBytes, complete)
                || (complete && m_headBytes + (m_trailerBytes += m_line.size() + 1) > kMaxHeadBytes)) {
                fail(Failure::malformed, QStringLiteral("The answer's trailer is too large"));
                break;
            }
            if (complete && !readTrailerLine())
                fail(Failure::malformed, QStringLiteral("The answer has a malformed trailer line"));
            break;
        }
        }
    }
    return bytes;
}

// chunk-size [ chunk-ext ]: 1*HEXDIG, then only extensions, each after BWS ";".
bool HTTPResponseParser::readChunkSize()
{
    const QByteArray line = std::exchange(m_line, {});
    const QByteArrayView text = withoutCR(line);
    qsizetype digits = 0;
    while (digits < text.size() && isHexDigit(text.at(digits)))
        ++digits;
    if (digits == 0)
        return false;
    QByteArrayView rest = text.sliced(digits);
    const QByteArrayView extensions = trimmedOWS(rest);
    if (!rest.isEmpty() && (!extensions.startsWith(';') || !isVisibleText(extensions) || isOWS(rest.back())))
        return false;
    QByteArrayView size = text.first(digits);
    while (size.size() > 1 && size.front() == '0')
        size = size.sliced(1);
    if (size.size() > 15)
        return false;
    bool ok = false;
    m_remaining = size.toLongLong(&ok, 16);
    if (!ok)
        return false;
    m_chunkStep = m_remaining == 0 ? ChunkStep::trailer : ChunkStep::data;
    return true;
}

bool HTTPResponseParser::readTrailerLine()
{
    const QByteArray line = std::exchange(m_line, {});
    const QByteArrayView text = withoutCR(line);
    if (text.isEmpty()) {
        finishBody();
        return true;
    }
    if (isOWS(text.front()))
        return m_trailerField && isFieldValue(trimmedOWS(text)); // a folded trailer line
    m_trailerField = fieldLine(text).has_value();
    return m_trailerField;
}

} // namespace mvk
