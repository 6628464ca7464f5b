// The answer reader of requests sent once: framings, interim heads, and what fails instead
// of being guessed. Every case is fed whole and one byte at a time.
#include "MarviskKit/Transport/HTTPResponseParser.h"

#include "AnswerFramings.h"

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
    for (const mvk::test::AnswerFraming &c : mvk::test::answerFramings()) {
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

TEST(HTTPResponseParser, AFoldedLineIsReadAsOneSpace)
{
    HTTPResponseParser parser;
    parser.feed("HTTP/1.1 200 OK\r\nX-A: 1\r\n  2 \r\n\t3\r\nX-B: b\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(parser.isDone());
    EXPECT_EQ(parser.header("X-A"), "1 2 3");
    EXPECT_EQ(parser.header("X-B"), "b");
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
