/*
 * Pairs raw HTTP/1.x response bytes with the result a client has to reach, in one table that
 * answerFramings() builds anew on each call. The coded bodies are made at run time with zlib,
 * brotli and zstd, then framed by chunked(), by withLength() or by the close alone. closureOf()
 * turns a row's ending into what the parser is told, and AnswerFraming::expected() gives the
 * outcome to compare with. Both take a tls flag and need the same value for one row, since a close
 * without close_notify counts differently over TLS.
 */
#pragma once
// Answers as servers frame and code them, byte for byte, with how the server ends the
// connection after them and what a client must read from each: the parser's test feeds them
// whole and a byte at a time, the send-once test has a server write them, plain and over TLS.
#include "MarviskKit/Transport/HTTPResponseParser.h"

#include <QByteArray>
#include <QList>

#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

#include <optional>

namespace mvk::test {

// What the server does after the bytes: keeps the connection open, closes it (over TLS after
// a close_notify), closes it with no close_notify (over plain TCP the same as a close), or
// resets it.
enum class Ending { open, close, abort, reset };
// What the client reads: the answer, or a failure as malformed, as cut short, as too large.
enum class Outcome { done, malformed, cut, tooLarge };

// The table fills this aggregate by position, so the order of the fields is part of its contract:
// a field put in the middle would shift the values of the rows. Rows that fail stop after the
// outcome and leave the rest at the defaults.
struct AnswerFraming
{
    const char *name;
    QByteArray wire;
    // With `open` no close ever comes to help, so the client has to reach the outcome from the
    // bytes alone; a parser that waited for more would hang on such a row.
    Ending ending;
    Outcome outcome;
    // Stays -1 in the rows that expect a failure, where there is no answer whose status could be
    // compared.
    int status = -1;
    // The body after chunking and codings are undone, not the bytes on the wire.
    QByteArray body;
    std::optional<Outcome> overTLS = {}; // where TLS reads the ending otherwise

    // Swaps the outcome alone. Where overTLS names a failure, status and body still describe the
    // plain TCP run: the row read to a close without close_notify holds 200 and "until close", yet
    // over TLS it expects `cut`.
    Outcome expected(bool tls) const { return tls && overTLS ? *overTLS : outcome; }
};

// How the parser is told of each ending.
inline std::optional<HTTPResponseParser::Closure> closureOf(Ending ending, bool tls)
{
    switch (ending) {
    case Ending::open:
        return std::nullopt;
    case Ending::close:
        return HTTPResponseParser::Closure::confirmed;
    case Ending::abort:
        // Plain TCP has nothing that tells an abort from an orderly close, so it counts as
        // confirmed there. Over TLS the missing close_notify leaves open whether more bytes were
        // to come, which matters to a body that runs to the close.
        return tls ? HTTPResponseParser::Closure::unconfirmed : HTTPResponseParser::Closure::confirmed;
    case Ending::reset:
        return HTTPResponseParser::Closure::reset;
    }
    // Reached by none of the four endings; it gives the function a value to return after a switch
    // that has no default.
    return std::nullopt;
}

// zlib's deflate in the form the window bits choose: 31 gzip, 15 zlib, -15 raw deflate.
inline QByteArray deflated(const QByteArray &data, int windowBits)
{
    // Zeroing matters: deflateInit2 reads zalloc, zfree and opaque, and null there selects zlib's
    // own allocator.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Asked after deflateInit2 because the bound depends on the stream's settings, the wrapper
    // among them. A buffer of this size lets the single deflate call below finish the stream.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    // zlib declares next_in without const by default, hence the cast; deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes really written. Without
    // this the tail would be uninitialized bytes, and withLength() would count them.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Each call yields a complete gzip member with its own header and checksum, which is why two
// results can simply be joined in the row that expects "one two".
inline QByteArray gzipped(const QByteArray &data)
{
    return deflated(data, 31);
}

inline QByteArray brotliCoded(const QByteArray &data)
{
    // `size` works both ways: it goes into the encoder as the room in `out` and comes back as the
    // encoded length, which the truncate below relies on.
    size_t size = BrotliEncoderMaxCompressedSize(size_t(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, size_t(data.size()),
                          reinterpret_cast<const uint8_t *>(data.data()), &size, reinterpret_cast<uint8_t *>(out.data()));
    out.truncate(qsizetype(size));
    return out;
}

inline QByteArray zstdCoded(const QByteArray &data)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(data.size()))), Qt::Uninitialized);
    // The compression runs first, while out.size() is still the full bound and so the capacity;
    // the length it returns then cuts the buffer.
    out.truncate(qsizetype(ZSTD_compress(out.data(), size_t(out.size()), data.data(), size_t(data.size()), 3)));
    return out;
}

// `data` in chunks of `piece` bytes, with the last chunk and an empty trailer.
inline QByteArray chunked(const QByteArray &data, qsizetype piece)
{
    QByteArray out;
    // `piece` must be positive, or `at` would never reach the end. mid() stops at the end of the
    // data, so the last part may be shorter: "hello" in pieces of 2 gives chunks of 2, 2 and 1
    // bytes. Empty data skips the loop and leaves the last chunk alone.
    for (qsizetype at = 0; at < data.size(); at += piece) {
        const QByteArray part = data.mid(at, piece);
        // The size is written in hexadecimal and taken from the part, not from `piece`: a full
        // part of 50 bytes is announced as "32".
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// `head` holds whole header lines, each with its own CRLF, because Content-Length follows it
// directly. The length counts `body` as passed in, so a coded body is measured in its coded form.
inline QByteArray withLength(const QByteArray &head, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\n" + head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

inline QList<AnswerFraming> answerFramings()
{
    // A QByteArray made from a C string ends at the first NUL, so a NUL written in the literal
    // would cut the answer short. The rows write %00 instead, and it is replaced once the array
    // exists.
    const auto nul = [](const char *wire) { return QByteArray(wire).replace("%00", QByteArray(1, '\0')); };
    // 71,680 bytes. The head row sends them as one unfinished line. The trailer row takes 1,000 at
    // a time into 70 lines of 1,007 bytes, 70,490 in all, so there it is the sum of many modest
    // fields that must be refused.
    const QByteArray big(70 * 1024, 'h');
    const QByteArray chunkedOk = "2\r\nok\r\n0\r\n\r\n";
    const QByteArray text = QByteArray("{\"answer\":\"a coded answer\"}").repeated(40);
    // Shared by rows that use it differently: whole, cut in half, in chunks, and under `identity`,
    // where these bytes are themselves the expected body. In chunks of 7 even the ten-byte gzip
    // header is split, so the decoder must carry its state across chunks.
    const QByteArray gz = gzipped(text);
    // Short names for the rows; inside this function they hide C library functions such as
    // abort().
    constexpr Ending open = Ending::open, close = Ending::close, abort = Ending::abort, reset = Ending::reset;
    constexpr Outcome done = Outcome::done, malformed = Outcome::malformed, cut = Outcome::cut;
    // Some rows worth tracing: chunk size "A" is ten, the length of ", world!!!"; a length of 4
    // before "whole" gives "whol", and the reset after it no longer matters. Codings are listed in
    // the order applied, so the body made by deflate, br and then gzip is undone from gzip back to
    // deflate. The row over the answer limit sends no body at all, so the declared length alone
    // must bring the refusal.
    return {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", open, done, 200, "hello"},
        {"bytes after the answer are ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhiXYZ", open, done, 200, "hi"},
        {"empty length", "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n", open, done, 201, ""},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", open, done, 200, "ok"},
        {"bare line feeds, chunked", "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n2\nok\n0\n\n", open, done, 200, "ok"},
        {"chunked with extensions and trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\nA ; y = \"2\"\r\n, world!!!\r\n0\r\nX-T: 1\r\n\r\n",
         open, done, 200, "hello, world!!!"},
        {"chunked wins over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedOk, open, done, 200, "ok"},
        {"codings on two lines are one list, the last decides",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedOk, close, done,
         200, "ok"},
        {"a folded line continues its field",
         "HTTP/1.1 200 OK\r\nX-A: 1\r\n  2\r\n\t3\r\nContent-Length: 2\r\n\r\nok", open, done, 200, "ok"},
        {"a folded coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity,\r\n chunked\r\n\r\n" + chunkedOk, close, done,
         200, "ok"},
        {"interim heads are skipped",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 409 Conflict\r\nContent-Length: 2\r\n\r\n{}",
         open, done, 409, "{}"},
        {"204 has no body", "HTTP/1.1 204 No Content\r\n\r\n", open, done, 204, ""},
        {"304 has no body, whatever its length", "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n", open, done, 304,
         ""},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\ncontent-length: 1\r\n\r\nx", open, done, 200, "x"},

        // A body read to the close is whole only when the close confirms it.
        {"no length runs to the close", "HTTP/1.0 200 OK\r\n\r\nuntil close", close, done, 200, "until close"},
        {"read to a close without close_notify", "HTTP/1.1 200 OK\r\n\r\nuntil close", abort, done, 200, "until close", cut},
        {"read to a reset", "HTTP/1.1 200 OK\r\n\r\nuntil reset", reset, cut},
        {"a length cut by a reset", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", reset, cut},
        {"a whole length, then a reset", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nwhole", reset, done, 200, "whol"},
        {"closed before any answer", "", close, cut},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-", close, cut},
        {"cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", close, cut},
        {"cut inside a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhe", close, cut},

        // Codings are undone; coded bytes never become the body.
        {"gzip", withLength("Content-Encoding: gzip\r\n", gz), open, done, 200, text},
        {"x-gzip, chunked", "HTTP/1.1 200 OK\r\nContent-Encoding: x-gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(gz, 7),
         open, done, 200, text},
        {"gzip members one after another", withLength("Content-Encoding: gzip\r\n", gzipped("one ") + gzipped("two")), open,
         done, 200, "one two"},
        {"deflate", withLength("Content-Encoding: deflate\r\n", deflated(text, 15)), open, done, 200, text},
        {"raw deflate as some servers send it", withLength("Content-Encoding: deflate\r\n", deflated(text, -15)), open, done,
         200, text},
        {"br", withLength("Content-Encoding: br\r\n", brotliCoded(text)), open, done, 200, text},
        {"zstd", withLength("Content-Encoding: zstd\r\n", zstdCoded(text)), open, done, 200, text},
        {"identity changes nothing", withLength("Content-Encoding: identity\r\n", gz), open, done, 200, gz},
        {"a transfer coding before chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + chunked(gz, 100), open, done, 200, text},
        {"codings compared as tokens, in any case",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: GZIP , CHUNKED\r\n\r\n" + chunked(gz, 100), open, done, 200, text},
        {"content and transfer codings, undone in turn",
         "HTTP/1.1 200 OK\r\nContent-Encoding: deflate, br\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
             + chunked(gzipped(brotliCoded(deflated(text, 15))), 50),
         open, done, 200, text},
        {"a coding outranks a length, read to the close",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: gzip\r\n\r\n" + gz, close, done, 200, text},
        {"more codings than are undone", withLength("Content-Encoding: gzip, gzip, gzip, gzip, gzip\r\n", gz), open,
         malformed},
        {"an unknown content coding", withLength("Content-Encoding: compress\r\n", "xx"), open, malformed},
        {"xchunked is no coding known", "HTTP/1.1 200 OK\r\nTransfer-Encoding: xchunked\r\n\r\n" + chunkedOk, close,
         malformed},
        {"chunked before another coding",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n" + chunkedOk, close, malformed},
        {"gzip that is not gzip", withLength("Content-Encoding: gzip\r\n", "plain text"), open, malformed},
        {"gzip cut inside its stream", withLength("Content-Encoding: gzip\r\n", gz.first(gz.size() / 2)), open, malformed},
        {"bytes after a deflate stream", withLength("Content-Encoding: deflate\r\n", deflated(text, 15) + "x"), open,
         malformed},

        // The grammar, strictly.
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", open, malformed},
        {"a version of letters", "HTTP/1.x 200 OK\r\nContent-Length: 0\r\n\r\n", open, malformed},
        {"a version of two digits", "HTTP/1.10 200 OK\r\nContent-Length: 0\r\n\r\n", open, malformed},
        {"another major version", "HTTP/2.0 200 OK\r\nContent-Length: 0\r\n\r\n", open, malformed},
        {"a control character in the reason", nul("HTTP/1.1 200 O%00K\r\nContent-Length: 0\r\n\r\n"), open,
         malformed},
        {"status out of range", "HTTP/1.1 999 What\r\n\r\n", open, malformed},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxx", open, malformed},
        {"signed length", "HTTP/1.1 200 OK\r\nContent-Length: +1\r\n\r\nx", open, malformed},
        {"header without a name", "HTTP/1.1 200 OK\r\n: x\r\n\r\n", open, malformed},
        {"a name with a slash", "HTTP/1.1 200 OK\r\nX/Y: 1\r\nContent-Length: 0\r\n\r\n", open, malformed},
        {"a name with a brace", "HTTP/1.1 200 OK\r\nX{}: 1\r\nContent-Length: 0\r\n\r\n", open, malformed},
        {"space before the colon", "HTTP/1.1 200 OK\r\nX-A : 1\r\nContent-Length: 0\r\n\r\n", open, malformed},
        {"a NUL in a value", nul("HTTP/1.1 200 OK\r\nX-Nul: a%00b\r\nContent-Length: 0\r\n\r\n"), open, malformed},
        {"a bare CR in a value", "HTTP/1.1 200 OK\r\nX-CR: a\rb\r\nContent-Length: 0\r\n\r\n", open, malformed},
        {"a fold before any field", "HTTP/1.1 200 OK\r\n  2\r\nContent-Length: 0\r\n\r\n", open, malformed},
        {"HTTP/1.0 with a transfer coding", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedOk, close,
         malformed},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", open, malformed},
        {"a chunk size with 0x", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x2\r\nok\r\n0\r\n\r\n", open,
         malformed},
        {"a chunk size after spaces", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n 2\r\nok\r\n0\r\n\r\n", open,
         malformed},
        {"a space after a chunk size with no extension",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2 \r\nok\r\n0\r\n\r\n", open, malformed},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokX", open, malformed},
        {"a trailer field with a NUL",
         nul("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-T: a%00\r\n\r\n"), open, malformed},
        {"a trailer line with no name", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nnot a field\r\n\r\n", open,
         malformed},
        {"a trailer past the head's limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + QByteArray("X-T: " + big.first(1000) + "\r\n").repeated(70),
         open, malformed},
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", open, malformed},
        {"head too large", "HTTP/1.1 200 OK\r\nX: " + big, open, malformed},
        {"a length over the answer limit",
         "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kAnswerBodyLimit + 1) + "\r\n\r\n", open,
         Outcome::tooLarge},
    };
}

} // namespace mvk::test
