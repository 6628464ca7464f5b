// The answer reader of requests sent once: framings, codings, interim heads, how the
// connection ended, and what fails instead of being guessed. Every case is fed whole and one
// byte at a time, as over plain TCP and over TLS.
#include "MarviskKit/Transport/HTTPResponseParser.h"

#include "AnswerFramings.h"

#include <gtest/gtest.h>

#include <optional>

using mvk::HTTPResponseParser;
using mvk::test::Outcome;

namespace {

struct Read
{
    Outcome outcome = Outcome::done;
    int status = -1;
    QByteArray body;
};

Outcome outcomeOf(const HTTPResponseParser &parser)
{
    switch (parser.failureKind()) {
    case HTTPResponseParser::Failure::malformed:
        return Outcome::malformed;
    case HTTPResponseParser::Failure::tooLarge:
        return Outcome::tooLarge;
    case HTTPResponseParser::Failure::cut:
    case HTTPResponseParser::Failure::none:
        break;
    }
    return Outcome::cut;
}

Read read(const mvk::test::AnswerFraming &c, bool tls, bool bytewise)
{
    HTTPResponseParser parser;
    if (bytewise) {
        for (char b : c.wire)
            parser.feed(QByteArrayView(&b, 1));
    } else {
        parser.feed(c.wire);
    }
    if (const auto closure = mvk::test::closureOf(c.ending, tls))
        parser.closed(*closure);
    if (!parser.isDone())
        return {outcomeOf(parser), -1, {}};
    return {Outcome::done, parser.status(), parser.body()};
}

} // namespace

TEST(HTTPResponseParser, FramesBodiesAndFailsWhatIsMalformedOrCutShort)
{
    for (const mvk::test::AnswerFraming &c : mvk::test::answerFramings()) {
        for (bool tls : {false, true}) {
            for (bool bytewise : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (tls ? ", TLS" : ", plain") + (bytewise ? ", bytewise" : ""));
                const Read got = read(c, tls, bytewise);
                EXPECT_EQ(got.outcome, c.expected(tls));
                if (got.outcome == Outcome::done) {
                    EXPECT_EQ(got.status, c.status);
                    EXPECT_EQ(got.body, c.body);
                }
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
    parser.closed(HTTPResponseParser::Closure::reset); // a close after the end changes nothing
    EXPECT_TRUE(parser.isDone());
}

// The limit counts decoded bytes: a small coded body that expands past it fails as too large
// whatever its framing, and one of exactly the limit is read.
TEST(HTTPResponseParser, TheBodyLimitCountsDecodedBytes)
{
    constexpr qint64 limit = 1024 * 1024;
    const QByteArray atLimit(limit, 'z');
    const QByteArray past(limit + 1, 'z');
    const QByteArray coded = mvk::test::gzipped(past);
    ASSERT_LT(coded.size(), 4096);
    struct Case
    {
        const char *name;
        QByteArray wire;
        bool done;
    };
    const Case cases[] = {
        {"a length of the limit", mvk::test::withLength("", atLimit), true},
        {"gzip decoding to the limit", mvk::test::withLength("Content-Encoding: gzip\r\n", mvk::test::gzipped(atLimit)), true},
        {"a length past it", mvk::test::withLength("", past), false},
        {"chunks past it", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + mvk::test::chunked(past, 4096), false},
        {"gzip past it", mvk::test::withLength("Content-Encoding: gzip\r\n", coded), false},
        {"zstd past it", mvk::test::withLength("Content-Encoding: zstd\r\n", mvk::test::zstdCoded(past)), false},
        {"br past it", mvk::test::withLength("Content-Encoding: br\r\n", mvk::test::brotliCoded(past)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HTTPResponseParser parser(limit);
        for (qsizetype at = 0; at < c.wire.size(); at += 1000)
            parser.feed(QByteArrayView(c.wire).sliced(at, qMin<qsizetype>(1000, c.wire.size() - at)));
        EXPECT_EQ(parser.isDone(), c.done);
        if (c.done)
            EXPECT_EQ(parser.body(), atLimit);
        else
            EXPECT_EQ(parser.failureKind(), HTTPResponseParser::Failure::tooLarge);
    }
}

// Inputs the fuzz target found read otherwise in pieces than whole: each is read whole and
// in pieces of the sizes given, under the fuzz target's body limit, and then closed each way.
TEST(HTTPResponseParser, PiecesReadAsTheWhole)
{
    constexpr qint64 kFuzzBodyLimit = 1024 * 1024;
    struct Case
    {
        const char *name;
        QByteArray wire;
        QList<qsizetype> pieces;
    };
    const Case cases[] = {
        // A frame of an older zstd format, which the library's legacy decoder read as cut short
        // whole but as malformed in pieces: only the current format's frames are read.
        {"a zstd frame of an older format",
         QByteArray::fromBase64("AQAAAkhUVFAvMS4xIDIwMCBPSA0KQ29udGVudC1FbmNvZGluZzogenN0ZA0KQ29udGVuZzogbjA2DQoNCie1L/0EWAEEAK0yra2tra0CQAEHSFRUUC8xLjGtra1jra2tra2tg3N0ZA0KQ29udGVuBgAAAAAAAAAgMjAwIE9LDQpn").sliced(4),
         {2, 1, 1, 3}},
        // A zstd frame both malformed and decoding past the limit: given all at once the
        // library saw the fault first, given a few bytes at a time it first decoded past the
        // limit. The decoders now take the coded bytes in slices at fixed offsets.
        {"a zstd frame both malformed and too large", QByteArray::fromBase64("AAYQJEhUVFAvMS4xIDIwMCBLDQpDb250ZW50LUVuY29kaW5nOiB6c3RkDQpDb250OiAxMg0KDQootS/9BDxaXQoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCggAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAARpAC4=").sliced(4),
         {1, 7, 17, 37}},
    };
    using Closure = HTTPResponseParser::Closure;
    for (const Case &c : cases) {
        for (std::optional<Closure> closure : {std::optional<Closure>(), std::optional(Closure::confirmed),
                                               std::optional(Closure::unconfirmed), std::optional(Closure::reset)}) {
            SCOPED_TRACE(std::string(c.name) + (closure ? " closed " + std::to_string(int(*closure)) : " open"));
            HTTPResponseParser whole(kFuzzBodyLimit);
            whole.feed(c.wire);
            HTTPResponseParser pieces(kFuzzBodyLimit);
            for (qsizetype at = 0, turn = 0; at < c.wire.size(); ++turn) {
                const qsizetype size = qMin(c.pieces[turn % c.pieces.size()], c.wire.size() - at);
                pieces.feed(QByteArrayView(c.wire).sliced(at, size));
                at += size;
            }
            if (closure) {
                whole.closed(*closure);
                pieces.closed(*closure);
            }
            EXPECT_EQ(pieces.state(), whole.state());
            EXPECT_EQ(pieces.failureKind(), whole.failureKind());
            EXPECT_EQ(pieces.failure(), whole.failure());
            EXPECT_EQ(pieces.body(), whole.body());
        }
    }
}
