#pragma once
// Answers as servers frame them, byte for byte, with what a client must read from each: the
// parser's test feeds them whole and a byte at a time, the send-once test has a server
// write them.
#include <QByteArray>
#include <QList>

namespace mvk::test {

struct AnswerFraming
{
    const char *name;
    QByteArray wire;
    bool closeAfter; // the server closes the connection after the bytes
    bool done;       // else the answer fails: malformed, or cut short by the close
    int status;
    QByteArray body;
};

inline QList<AnswerFraming> answerFramings()
{
    const QByteArray big(70 * 1024, 'h');
    const QByteArray chunkedOk = "2\r\nok\r\n0\r\n\r\n";
    return {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, true, 200, "hello"},
        {"bytes after the answer are ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhiXYZ", false, true, 200, "hi"},
        {"empty length", "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n", false, true, 201, ""},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, true, 200, "ok"},
        {"bare line feeds, chunked", "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n2\nok\n0\n\n", false, true, 200, "ok"},
        {"chunked with extension and trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\nA\r\n, world!!!\r\n0\r\nX-T: 1\r\n\r\n",
         false, true, 200, "hello, world!!!"},
        {"chunked wins over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedOk, false, true, 200, "ok"},
        {"codings on two lines are one list, the last decides",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedOk, true, true,
         200, "ok"},
        {"codings compared as tokens, in any case",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip , CHUNKED\r\n\r\n" + chunkedOk, true, true, 200, "ok"},
        {"xchunked is not chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: xchunked\r\n\r\n" + chunkedOk, true, true, 200,
         chunkedOk},
        {"a last coding other than chunked runs to the close",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n" + chunkedOk, true, true, 200,
         chunkedOk},
        {"a coding outranks a length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: gzip\r\n\r\nokmore",
         true, true, 200, "okmore"},
        {"a folded line continues its field",
         "HTTP/1.1 200 OK\r\nX-A: 1\r\n  2\r\n\t3\r\nContent-Length: 2\r\n\r\nok", false, true, 200, "ok"},
        {"a folded coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity,\r\n chunked\r\n\r\n" + chunkedOk, true, true,
         200, "ok"},
        {"interim heads are skipped",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 409 Conflict\r\nContent-Length: 2\r\n\r\n{}",
         false, true, 409, "{}"},
        {"no length runs to the close", "HTTP/1.0 200 OK\r\n\r\nuntil close", true, true, 200, "until close"},
        {"204 has no body", "HTTP/1.1 204 No Content\r\n\r\n", false, true, 204, ""},
        {"304 has no body, whatever its length", "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n", false, true,
         304, ""},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\ncontent-length: 1\r\n\r\nx", false, true, 200, "x"},
        // Failures.
        {"closed before any answer", "", true, false, -1, ""},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-", true, false, -1, ""},
        {"cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", true, false, -1, ""},
        {"cut inside a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhe", true, false, -1, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, false, -1, ""},
        {"status out of range", "HTTP/1.1 999 What\r\n\r\n", false, false, -1, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxx", false, false, -1, ""},
        {"signed length", "HTTP/1.1 200 OK\r\nContent-Length: +1\r\n\r\nx", false, false, -1, ""},
        {"header without a name", "HTTP/1.1 200 OK\r\n: x\r\n\r\n", false, false, -1, ""},
        {"a fold before any field", "HTTP/1.1 200 OK\r\n  2\r\nContent-Length: 0\r\n\r\n", false, false, -1, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, false, -1, ""},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokX", false, false, -1, ""},
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false, false, -1, ""},
        {"head too large", "HTTP/1.1 200 OK\r\nX: " + big, false, false, -1, ""},
    };
}

} // namespace mvk::test
