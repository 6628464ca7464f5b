// The answer reader of requests sent once: framings, interim heads, and what fails instead
// of being guessed. Every case is fed whole and one byte at a time.
#include "MarviskKit/Transport/HTTPResponseParser.h"

#include <gtest/gtest.h>

using mvk::HTTPResponseParser;

namespace {

struct Outcome
{
    bool done = false;
    int status = -1;
    QByteArray body;
};

Outcome read(const QByteArray &wire, bool closeAfter, bool bytewise)
{
    HTTPResponseParser parser;
    if (bytewise) {
        for (char c : wire)
            parser.feed(QByteArrayView(&c, 1));
    } else {
        parser.feed(wire);
    }
    if (closeAfter)
        parser.closed();
    return {parser.isDone(), parser.hasHead() ? parser.status() : -1, parser.body()};
}

} // namespace

TEST(HTTPResponseParser, FramesBodiesAndFailsWhatIsMalformedOrCutShort)
{
    struct Case
    {
        const char *name;
        QByteArray wire;
        bool closeAfter;
        bool done;
        int status; // -1: no head
        QByteArray body;
    };
    const QByteArray big(70 * 1024, 'h');
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, true, 200, "hello"},
        {"bytes after the answer are ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhiXYZ", false, true, 200, "hi"},
        {"empty length", "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n", false, true, 201, ""},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, true, 200, "ok"},
        {"chunked with extension and trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\nA\r\n, world!!!\r\n0\r\nX-T: 1\r\n\r\n",
         false, true, 200, "hello, world!!!"},
        {"chunked wins over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false, true,
         200, "ok"},
        {"interim heads are skipped",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 409 Conflict\r\nContent-Length: 2\r\n\r\n{}",
         false, true, 409, "{}"},
        {"no length runs to the close", "HTTP/1.0 200 OK\r\n\r\nuntil close", true, true, 200, "until close"},
        {"204 has no body", "HTTP/1.1 204 No Content\r\n\r\n", false, true, 204, ""},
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
        {"folded header", "HTTP/1.1 200 OK\r\nA: 1\r\n  2\r\n\r\n", false, false, -1, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, false, -1, ""},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokX", false, false, -1, ""},
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false, false, -1, ""},
        {"head too large", "HTTP/1.1 200 OK\r\nX: " + big, false, false, -1, ""},
    };
    for (const Case &c : cases) {
        for (bool bytewise : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bytewise ? " (bytewise)" : ""));
            const Outcome got = read(c.wire, c.closeAfter, bytewise);
            EXPECT_EQ(got.done, c.done);
            if (c.done) {
                EXPECT_EQ(got.status, c.status);
                EXPECT_EQ(got.body, c.body);
            }
        }
    }
}

TEST(HTTPResponseParser, AnUnfinishedAnswerWaitsAndKeepsItsHeaders)
{
    HTTPResponseParser parser;
    parser.feed("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 4\r\n\r\nab");
    EXPECT_TRUE(parser.hasHead());
    EXPECT_FALSE(parser.isDone());
    EXPECT_FALSE(parser.hasFailed());
    EXPECT_EQ(parser.status(), 302);
    EXPECT_EQ(parser.header("location"), "/next");
    parser.feed("cd");
    EXPECT_TRUE(parser.isDone());
    EXPECT_EQ(parser.body(), "abcd");
    parser.closed(); // a close after the end changes nothing
    EXPECT_TRUE(parser.isDone());
}
