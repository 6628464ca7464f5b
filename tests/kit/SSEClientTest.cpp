// Event streams: line framing (also across chunk boundaries), what ends a stream, status
// failures, and a consumer that stops listening.
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskKit/Transport/TransportError.h"

#include "TransportTestSupport.h"


using mvk::APIError;
using mvk::Endpoint;
using mvk::SSEClient;
using mvk::standin::Chunk;
using mvk::standin::ScriptedResponse;
using namespace std::chrono_literals;

namespace {

// Returns only after next() yields no value, so the stream must come to an end without further
// help from the test.
QStringList collect(mvk::SSEStream &stream)
{
    QStringList values;
    while (std::optional<QString> value = mvk::test::run(stream.next()))
        values << *value;
    return values;
}

// Every way of cutting `body` into two chunks gives the same lines.
QList<QByteArray> splitLines(const QByteArray &body, qsizetype cut)
{
    QList<QByteArray> lines;
    mvk::SSELineSplitter splitter;
    const auto take = [&](QByteArrayView line) {
        // Copies the bytes, since a view owns nothing and may point into the splitter's buffer.
        lines << line.toByteArray();
        return true;
    };
    splitter.feed(QByteArrayView(body).first(cut), take);
    splitter.feed(QByteArrayView(body).sliced(cut), take);
    // Hands over a last line that has no line ending; without this call "last" would be missing
    // below.
    splitter.finish(take);
    return lines;
}

} // namespace

TEST(SSEParserTest, LineEndingsSplitAnywhere)
{
    // A \r\n pair is one ending, and a lone \r or \n is one too. So "d\r\r\n" gives "d" and an
    // empty line, and "e\n\n" gives "e" and an empty line.
    const QByteArray body = "a\r\nb\rc\nd\r\r\ne\n\nlast";
    const QList<QByteArray> expected = {"a", "b", "c", "d", "", "e", "", "last"};
    // Both bounds are included, so either piece may be empty. The cut at 2 falls between \r and
    // \n, where the \n arriving later must not add an empty line.
    for (qsizetype cut = 0; cut <= body.size(); ++cut)
        EXPECT_EQ(splitLines(body, cut), expected) << "cut at " << cut;
}

TEST(SSEParserTest, LinesAreClassified)
{
    struct Case
    {
        QByteArray line;
        std::optional<mvk::SSEField::Kind> kind;
        QByteArray value;
    };
    using K = mvk::SSEField::Kind;
    // White space is trimmed around the line and around the value but kept inside it. "data:" is a
    // field with an empty value, while "data" without a colon is no field; names are
    // case-sensitive, and id and retry are ignored.
    const std::vector<Case> cases = {
        {"data: x", K::data, "x"},
        {"data:x", K::data, "x"},
        {"  \tdata: \t x y \t", K::data, "x y"},
        {"data:", K::data, ""},
        {"event: done", K::event, "done"},
        {"event:message", K::event, "message"},
        {": comment", std::nullopt, {}},
        {"", std::nullopt, {}},
        {"   ", std::nullopt, {}},
        {"id: 7", std::nullopt, {}},
        {"retry: 10", std::nullopt, {}},
        {"data", std::nullopt, {}},
        {"DATA: x", std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto field = mvk::parseEventLine(c.line);
        // Once both sides agree on presence, *c.kind can be read inside the branch below.
        ASSERT_EQ(field.has_value(), c.kind.has_value());
        if (field) {
            EXPECT_EQ(field->kind, *c.kind);
            EXPECT_EQ(field->value.toByteArray(), c.value);
        }
    }
}

// Each open() queues one scripted answer for the conversation path and returns the stream that
// asks for it.
class SSEClientTest : public mvk::test::StandinTest
{
protected:
    std::unique_ptr<mvk::SSEStream> open(ScriptedResponse response, mvk::CancellationToken cancel = {})
    {
        server.enqueue("GET", "/api/sse/conversation/s1", std::move(response));
        const mvk::APIClient api(server.baseUrl());
        // The APIClient and the temporary SSEClient are gone when open() returns, so the stream
        // must work without them.
        return SSEClient().stream(
            api.makeStreamRequest(Endpoint::conversationStream("s1"),
                                  mvk::QueryItems{{"token", "st+1"}, {"presentation", "mobile"}}, 320s),
            cancel);
    }
};

TEST_F(SSEClientTest, TheRequestIsSentUnchanged)
{
    auto stream = open(ScriptedResponse::eventStream({"data: one"}));
    EXPECT_EQ(collect(*stream), QStringList{QStringLiteral("one")});
    const auto request = server.requestsTo(QStringLiteral("/api/sse/conversation/s1")).first();
    EXPECT_EQ(request.method, "GET");
    // The plus is sent as %2B, because many servers read a bare + in a query as a space.
    EXPECT_EQ(request.rawQuery, "token=st%2B1&presentation=mobile");
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_FALSE(request.hasHeader("Authorization"));

    const mvk::APIClient api(server.baseUrl());
    // Without query items the URL must carry no query at all. The 320 s given here come out as
    // 320,000 ms in the request's transfer timeout.
    const auto built = api.makeStreamRequest(Endpoint::conversationStream("s1"), std::nullopt, 320s);
    EXPECT_FALSE(built.request.url().hasQuery());
    EXPECT_EQ(built.request.transferTimeout(), 320'000);
    EXPECT_EQ(built.request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(), QNetworkRequest::AlwaysNetwork);
    EXPECT_EQ(built.request.rawHeader("Connection"), "close");
}

TEST_F(SSEClientTest, ValuesFollowTheFraming)
{
    ScriptedResponse r;
    r.headers = {{"Content-Type", "text/event-stream"}};
    // The cuts fall inside a \r\n pair and between a value and its line ending. Each data line is
    // a value of its own, with no need for a blank line: "data:" gives the empty string, while the
    // comment, id, retry, "data", "DATA: no", [DONE] and "event: other" give nothing. "event:
    // done" ends the stream, so "never" is not delivered.
    const QList<QByteArray> pieces = {"data: a\r", "\ndata:b\r\n", ": keep-alive\nid: 4\nretry: 9\n", "data:\t c \t",
                                      "\n\ndata:\ndata\nDATA: no\ndata: [DONE]\nevent: other\n", "data: d\rdata: e\n",
                                      "event: done\ndata: never\n"};
    // The pause between pieces is there so that they tend to reach the client as separate reads.
    for (const QByteArray &piece : pieces)
        r.chunks << Chunk{5ms, piece};
    r.holdOpen = true; // "event: done" ends the stream, not the server
    auto stream = open(r);
    EXPECT_EQ(collect(*stream), (QStringList{"a", "b", "c", "", "d", "e"}));
}

TEST_F(SSEClientTest, DoneMarkerIsSkippedAndTheBodyEndEndsTheStream)
{
    // [DONE] is neither a value nor an end: "y" after it still arrives.
    auto stream = open(ScriptedResponse::eventStream({"data: x", "data: [DONE]", "data: y"}));
    EXPECT_EQ(collect(*stream), (QStringList{"x", "y"}));
    EXPECT_TRUE(stream->isFinished());
}

TEST_F(SSEClientTest, StatusesEndTheStream)
{
    // The stream is a temporary that lives to the end of the full expression, long enough for
    // failureOf to run its next().
    const auto error401 = mvk::test::failureOf<APIError>(open(ScriptedResponse::json(401, R"({"detail":"x"})"))->next());
    EXPECT_EQ(error401, APIError::unauthorized());
    const auto error500 = mvk::test::failureOf<APIError>(open(ScriptedResponse::json(500, "body is not read"))->next());
    // The error holds the status with an empty detail, although the server sent a body.
    EXPECT_EQ(error500, APIError::httpError(500, {}));
    // A 204 ends the stream with no values and no error.
    auto empty = open(ScriptedResponse{.status = 204});
    EXPECT_TRUE(collect(*empty).isEmpty());
    // A redirect's head is not the stream's answer: the stream starts where it leads.
    server.enqueue("GET", "/api/sse/moved", ScriptedResponse::eventStream({"data: moved"}));
    // The Location is a bare path, to be resolved against the address of the request.
    auto moved = open(ScriptedResponse{.status = 307, .headers = {{"Location", "/api/sse/moved"}}});
    EXPECT_EQ(collect(*moved), QStringList{QStringLiteral("moved")});
    // Each stream asked once: the original request sent again on the redirect hop's connection
    // would show here (and hand the stream that answer instead of the redirect's).
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/sse/conversation/s1")).size(), 4);
}

TEST_F(SSEClientTest, TheFirstValueArrivesBeforeTheEndAndCancellingClosesTheConnection)
{
    ScriptedResponse r = ScriptedResponse::eventStream({"data: first"});
    // The server keeps the connection open, so a close seen below comes from the client.
    r.holdOpen = true;
    mvk::CancellationToken cancel;
    auto stream = open(r, cancel);
    int closed = 0;
    QObject::connect(&server, &mvk::standin::StandinServer::connectionClosed, [&closed] { ++closed; });
    EXPECT_EQ(mvk::test::run(stream->next()), std::optional<QString>(QStringLiteral("first")));
    EXPECT_FALSE(stream->isFinished());
    // The stream was given a copy of the token, so cancelling this one must reach that copy.
    cancel.cancel();
    EXPECT_EQ(mvk::test::run(stream->next()), std::nullopt); // quietly, no error
    // The server notices the close only when events are processed, hence the spin.
    EXPECT_TRUE(mvk::test::spinUntil([&closed] { return closed > 0; }));
}

TEST_F(SSEClientTest, DroppingTheStreamClosesTheConnection)
{
    ScriptedResponse r = ScriptedResponse::eventStream({"data: first"});
    r.holdOpen = true;
    auto stream = open(r);
    int closed = 0;
    QObject::connect(&server, &mvk::standin::StandinServer::connectionClosed, [&closed] { ++closed; });
    EXPECT_EQ(mvk::test::run(stream->next()), std::optional<QString>(QStringLiteral("first")));
    // No token was passed to open(), so destroying the stream is all that can close the connection
    // here.
    stream.reset();
    EXPECT_TRUE(mvk::test::spinUntil([&closed] { return closed > 0; }));
}

TEST_F(SSEClientTest, ABrokenConnectionFailsTheStream)
{
    ScriptedResponse r = ScriptedResponse::eventStream({"data: a"});
    r.contentLength = 1000; // promises more than it sends
    // Replaces the scripted chunks with a body of 8 bytes, far short of the 1000 announced.
    r.chunks.clear();
    r.body = "data: a\n";
    r.dropConnection = true;
    auto stream = open(r);
    // A value received before the break is still delivered; the failure comes with the following
    // next().
    EXPECT_EQ(mvk::test::run(stream->next()), std::optional<QString>(QStringLiteral("a")));
    mvk::test::failureOf<mvk::TransportError>(stream->next());
}

namespace {

// Reads one value in a task of its own, as the conversation engine's reader does.
QCoro::Task<void> readOne(mvk::SSEStream *stream, bool *done, std::optional<QString> *value)
{
    *value = co_await stream->next(); // `stream` is read only before the first suspension
    *done = true;
}

} // namespace

TEST_F(SSEClientTest, ReleasingTheStreamWakesAWaitingReaderInEitherOrder)
{
    // Released alone, the reader was never resumed; cancelled and released in one turn, it
    // resumed on the freed stream.
    for (const bool cancelFirst : {false, true}) {
        SCOPED_TRACE(cancelFirst ? "cancelled, then released" : "released without a cancel");
        ScriptedResponse r;
        r.headers = {{"Content-Type", "text/event-stream"}};
        // A comment line opens the stream without giving a value, so the reader stays suspended in
        // next().
        r.chunks << Chunk{0ms, ": open\n"};
        r.holdOpen = true;
        mvk::CancellationToken cancel;
        auto stream = open(r, cancel);
        bool done = false;
        // Starts with a value so that the nullopt expected below must have been written by the
        // reader.
        std::optional<QString> value = QStringLiteral("unset");
        auto reader = readOne(stream.get(), &done, &value);
        ASSERT_TRUE(mvk::test::spinUntil([&] { return !server.requestsTo("/api/sse/conversation/s1").isEmpty(); }));
        // Gives a reader that would finish too early one more chance to do so before the check
        // that it is still waiting.
        QCoreApplication::processEvents();
        ASSERT_FALSE(done);
        if (cancelFirst)
            cancel.cancel();
        // Destroys the stream while readOne is suspended in its next(), which must wake the reader
        // with no value.
        stream.reset();
        EXPECT_TRUE(mvk::test::spinUntil([&] { return done; }, 2000));
        EXPECT_EQ(value, std::nullopt);
        mvk::test::run(std::move(reader));
    }
}

TEST_F(SSEClientTest, AnEndlessLineFailsTheStreamPastOneMebibyte)
{
    // One line trickled without an end: the buffer stops at 1 MiB and the stream fails.
    ScriptedResponse r;
    r.headers = {{"Content-Type", "text/event-stream"}};
    r.chunks << Chunk{0ms, "data: ok\ndata: "};
    // Five pieces of 256 KiB make 1.25 MiB. Four of them, together with the "data: " before them,
    // already pass the limit by 6 bytes.
    for (int i = 0; i < 5; ++i)
        r.chunks << Chunk{1ms, QByteArray(256 * 1024, 'x')};
    r.holdOpen = true;
    auto stream = open(r);
    EXPECT_EQ(mvk::test::run(stream->next()), std::optional<QString>(QStringLiteral("ok")));
    const auto error = mvk::test::failureOf<mvk::TransportError>(stream->next());
    EXPECT_EQ(error.code(), QNetworkReply::ProtocolFailure);
    // "st+1" is the token that open() puts in the query, so the error text must not repeat the
    // request's address with it.
    EXPECT_FALSE(error.description().contains(QStringLiteral("st+1")));

    // A line of exactly the limit is still a line.
    const qsizetype limit = mvk::SSELineSplitter::kMaxLineLength;
    mvk::SSELineSplitter splitter;
    qsizetype longest = 0;
    const auto take = [&](QByteArrayView line) {
        longest = std::max(longest, line.size());
        return true;
    };
    // The full length is accepted before any line ending is seen; the "\n" in the next call then
    // completes the line.
    EXPECT_TRUE(splitter.feed(QByteArray(limit, 'y'), take));
    EXPECT_TRUE(splitter.feed("\n", take));
    EXPECT_EQ(longest, limit);
    // One byte more is refused even though its line ending comes in the same call.
    EXPECT_FALSE(splitter.feed(QByteArray(limit + 1, 'z') + "\n", take));
    EXPECT_TRUE(splitter.overflowed());
}
