// The stand-in server is the other side of every network test, so its framing, scripting,
// token checks and request log are tested here with plain Qt clients.
#include "fixtures/StandinTest.h"
#include "standin/HttpRequestReader.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <functional>

using namespace mvk::standin;
using mvk::test::spinUntil;
using namespace std::chrono_literals;

namespace {

// A copy of what a reply held, so the reply itself can go. Status stays 0 when no HTTP status line
// arrived, as with a dropped connection.
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QNetworkReply::RawHeaderPair> headers;
    // Returns the first match whatever its case. A missing header and an empty one both come back
    // empty.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
    // A body that is not JSON gives a null document. Lookups in it yield undefined values, so a
    // test fails on its comparison and does not crash.
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

// Tests reach the server in two ways: send() makes ordinary requests through
// QNetworkAccessManager, while exchange() writes bytes that Qt's HTTP client would not produce,
// such as malformed heads or two requests in one write.
class StandinServerTest : public mvk::test::StandinTest {
protected:

    Answer send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &token = {},
                const QByteArray &body = {}, const QByteArray &contentType = {})
    {
        QNetworkRequest request(QUrl(server.baseUrl().toString() + pathAndQuery));
        // Null, not empty, means no Authorization header. An empty but non-null token would still
        // send "Bearer " with nothing after it.
        if (!token.isNull())
            request.setRawHeader("Authorization", "Bearer " + token);
        if (!contentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
        // A timeout is recorded but does not stop here, so the answer is then built from an
        // unfinished reply and later checks may fail too.
        EXPECT_TRUE(spinUntil([reply] { return reply->isFinished(); }));
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                 reply->error(), reply->rawHeaderPairs()};
        reply->deleteLater();
        return a;
    }

    // The expiry is counted from the server's own clock, so the token is still good when a test
    // has moved that clock.
    QByteArray token() { return server.issueToken(QStringLiteral("u-analyst-1"), server.now().addSecs(3600)).toUtf8(); }

    // Writes raw bytes on a fresh socket and collects what comes back until the predicate holds.
    QByteArray exchange(QTcpSocket &socket, const QByteArray &bytes, const std::function<bool(const QByteArray &)> &done)
    {
        // A socket that is still connected is used again, so one test can hold several exchanges
        // on the same connection.
        if (socket.state() != QAbstractSocket::ConnectedState) {
            socket.connectToHost(QHostAddress::LocalHost, server.port());
            EXPECT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        }
        socket.write(bytes);
        QByteArray received;
        // The predicate sees everything received so far, so an answer split over several reads
        // still matches. Reading comes before the check: when the predicate waits for the socket
        // to close, the last bytes have already been collected.
        EXPECT_TRUE(spinUntil([&] {
            received += socket.readAll();
            return done(received);
        }));
        return received;
    }

    QNetworkAccessManager nam;
};

// Follows one user from sign-in to paged lists. The access token from the login answer is used for
// the later requests, so a fault in signing in stops the test at its ASSERT.
TEST_F(StandinServerTest, SignInThenProfileDealsAndPagedConversations)
{
    const Answer wrong = send("POST", "/api/auth/login-hybrid", {},
                              R"({"email":"maya.chen@example.com","password":"nope"})", "application/json");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_FALSE(wrong.json()["detail"].toString().isEmpty());

    // The credentials come from the server's sample workspace, so the test does not depend on a
    // particular password.
    const SampleUser &user = server.workspace().users.first();
    const Answer login = send("POST", "/api/auth/login-hybrid", {},
                              QJsonDocument(QJsonObject{{"email", user.email}, {"password", user.password}}).toJson(),
                              "application/json");
    ASSERT_EQ(login.status, 200);
    const QByteArray access = login.json()["token"]["access_token"].toString().toUtf8();
    EXPECT_EQ(login.json()["token"]["token_type"].toString(), "bearer");
    EXPECT_EQ(login.json()["user"]["email"].toString(), user.email);
    // Two dots mean three parts, the form of a signed JSON web token.
    EXPECT_EQ(access.count('.'), 2);

    const Answer me = send("GET", "/api/auth/me-hybrid", access);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json()["role"].toString(), "analyst");
    EXPECT_EQ(me.json()["full_name"].toString(), user.fullName);

    const Answer deals = send("GET", "/api/deals/", access);
    ASSERT_EQ(deals.status, 200);
    const QJsonArray list = deals.json().array();
    // Has to be an ASSERT, as the lines below index the first deal.
    ASSERT_GE(list.size(), 4);
    EXPECT_EQ(send("GET", "/api/deals/" + list[0]["id"].toString(), access).json()["name"], list[0]["name"]);
    EXPECT_EQ(send("GET", "/api/deals/no-such-deal", access).status, 404);

    // The busiest deal holds more than one page of 50.
    const QString busy = QStringLiteral("d-northwind");
    const int total = int(server.workspace().conversationsOf(busy).size());
    // Without this guard the second page could be empty and the paging checks would prove little.
    // With 60 conversations, for example, the pages hold 50 and 10.
    ASSERT_GT(total, 50);
    const QJsonArray page1 = send("GET", "/api/adk/conversations/" + busy + "?limit=50&offset=0", access).json().array();
    const QJsonArray page2 = send("GET", "/api/adk/conversations/" + busy + "?limit=50&offset=50", access).json().array();
    EXPECT_EQ(page1.size(), 50);
    EXPECT_EQ(page2.size(), total - 50);
    // The order has to hold across the page break: the last entry of page one may not be older
    // than the first of page two. Comparing text works as long as the timestamps sort as text in
    // time order.
    EXPECT_GE(page1.last()["last_activity"].toString(), page2.first()["last_activity"].toString());
    // With no limit or offset the whole list comes back, not a default page.
    EXPECT_EQ(send("GET", "/api/adk/conversations/" + busy, access).json().array().size(), total);
    EXPECT_EQ(send("GET", "/api/adk/conversations/" + busy + "?limit=50&offset=-1", access).status, 422);
}

TEST_F(StandinServerTest, BearerRoutesRefuseMissingGarbledExpiredAndStreamTokens)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    QDateTime clock = start;
    // Captured by reference, so assigning to clock in the loop moves the server's time without
    // setting it again.
    server.setClock([&clock] { return clock; });
    const QByteArray access = server.issueToken("u-analyst-1", start.addSecs(60)).toUtf8();
    QByteArray tampered = access;
    // Changes the third character after the first dot, which lies in the payload, and leaves the
    // signature alone. Choosing between A and B makes sure the character really differs from what
    // was there.
    tampered[tampered.indexOf('.') + 3] = tampered[tampered.indexOf('.') + 3] == 'A' ? 'B' : 'A';

    // The field at is seconds after start, while the tokens expire at start plus 60. So 60 is the
    // last second that is accepted and 61 the first that is refused.
    struct Case { const char *name; QByteArray token; qint64 at; int status; };
    const Case cases[] = {
        {"valid", access, 0, 200},
        {"exp equals now", access, 60, 200},
        {"expired", access, 61, 401},
        {"missing", QByteArray(), 0, 401},
        {"garbled", "not-a-token", 0, 401},
        {"tampered payload", tampered, 0, 401},
        {"stream token as bearer", server.issueStreamToken("u-analyst-1", start.addSecs(60)).toUtf8(), 0, 401},
        {"unknown user", server.issueToken("u-nobody", start.addSecs(60)).toUtf8(), 0, 401},
    };
    for (const Case &c : cases) {
        clock = start.addSecs(c.at);
        EXPECT_EQ(send("GET", "/api/auth/me-hybrid", c.token).status, c.status) << c.name;
    }
    clock = start;
    // The health route answers without a token, whereas the unknown route below gets a valid one,
    // so its 404 cannot be a matter of credentials.
    EXPECT_EQ(send("GET", "/api/health").status, 200);
    EXPECT_EQ(send("GET", "/api/no/such/route", access).status, 404);
}

TEST_F(StandinServerTest, RoutesCheckPathThenCredentialsThenMethodThenDeal)
{
    // A route added the way an area adds its own: one entry and one handler.
    server.routes().add("GET", QStringLiteral("api/deals/*/echo"), RouteAccess::deal, [](const RouteCall &call) {
        // The handler uses call.deal without checking it, which relies on the deal access level
        // having found the deal first. Echoing both ids shows that the path's wildcard and the
        // token's user reach the handler.
        return ScriptedResponse::json(200, "\"" + call.deal->id.toUtf8() + "/" + call.userId.toUtf8() + "\"");
    });
    struct Case { const char *method; const char *path; bool withToken; int status; const char *detail; };
    // Rows differ in one thing at a time. An unknown path is 404 even without a token, so the path
    // is checked first. POST to the health route is 401 without a token and 405 with one, so
    // credentials come before the method, even on a route whose GET is open.
    const Case cases[] = {
        {"GET", "/api/no/such/route", false, 404, "Not Found"},
        {"POST", "/api/health", false, 401, "Not authenticated"},
        {"POST", "/api/health", true, 405, "Method Not Allowed"},
        {"GET", "/api/deals/d-nowhere/files", true, 404, "Deal not found"},
        {"GET", "/api/deals/d-northwind/echo", false, 401, "Not authenticated"},
        {"DELETE", "/api/deals/d-northwind/echo", true, 405, "Method Not Allowed"},
    };
    for (const Case &c : cases) {
        // The detail text is compared as well as the status, since two of the cases share 404 and
        // differ in the reason alone.
        const Answer a = send(c.method, c.path, c.withToken ? token() : QByteArray());
        EXPECT_EQ(a.status, c.status) << c.method << ' ' << c.path;
        EXPECT_EQ(a.json()["detail"].toString(), c.detail) << c.method << ' ' << c.path;
    }
    const Answer echoed = send("GET", "/api/deals/d-northwind/echo", token());
    EXPECT_EQ(echoed.status, 200);
    EXPECT_EQ(echoed.body, "\"d-northwind/u-analyst-1\"");
}

TEST_F(StandinServerTest, QueuedAnswersComeInOrderThenTheStandingAnswerThenTheRoute)
{
    const QString path = QStringLiteral("/api/deals/d-northwind/team/work-items");
    // Scripts are set for the bare path, while the requests below add a query. They match all the
    // same, because the query is no part of the script's key.
    server.enqueue("GET", path, ScriptedResponse::error(503, "first"));
    server.enqueue("GET", path, ScriptedResponse::error(503, "second"));
    const QString query = path + "?kind=analysis";

    Answer a = send("GET", query, token());
    EXPECT_EQ(a.status, 503);
    EXPECT_EQ(a.json()["detail"].toString(), "first");
    a = send("GET", query, token());
    EXPECT_EQ(a.json()["detail"].toString(), "second");
    // Both queued answers are used up and no standing one is set, so the real route replies from
    // the workspace.
    a = send("GET", query, token());
    EXPECT_EQ(a.status, 200);
    EXPECT_FALSE(a.json().array().isEmpty());
    EXPECT_EQ(send("POST", path, token()).status, 405); // a script for GET leaves POST alone

    // The standing answer is set first and the queued one second, yet the queued 500 is sent
    // first. After that the standing answer repeats for each request until it is cleared.
    server.setResponse("GET", path, ScriptedResponse::json(200, "[]"));
    server.enqueue("GET", path, ScriptedResponse::error(500, "once"));
    EXPECT_EQ(send("GET", query, token()).status, 500);
    EXPECT_EQ(send("GET", query, token()).body, "[]");
    EXPECT_EQ(send("GET", query, token()).body, "[]");
    server.clearScripts();
    EXPECT_NE(send("GET", query, token()).body, "[]");
    // Three GETs, one POST, three more GETs and the one after clearing make 8. Scripted answers
    // and the 405 are logged like any other, and the query does not affect the match.
    EXPECT_EQ(server.requestsTo(path).size(), 8);
}

TEST_F(StandinServerTest, RecordsRawRequestsIncludingChunkedBodiesAndKeepsTheConnection)
{
    int received = 0;
    QObject::connect(&server, &StandinServer::requestReceived, [&](const RecordedRequest &) { ++received; });
    QTcpSocket socket;
    // Both requests go out in one write, so the reader must find the exact end of the chunked body
    // to see where the GET begins. The chunks of 4 and 5 bytes join to "Wikipedia", the extension
    // after the semicolon is ignored, and the zero-size chunk ends the body.
    const QByteArray reply = exchange(
        socket,
        "POST /api/deals/a%2Fb/files?x=1&y=%26 HTTP/1.1\r\nHost: h\r\nX-Trace: one\r\nx-trace: two\r\n"
        "Transfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;ext=1\r\npedia\r\n0\r\n\r\n"
        "GET /api/health HTTP/1.1\r\nHost: h\r\n\r\n",
        [](const QByteArray &r) { return r.count("HTTP/1.1 ") == 2 && r.endsWith(R"({"status":"ok"})"); });
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 401 "));   // a bearer route without a token
    // The POST was refused with 401 but is still logged, and its body was read in full.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(received, 2);

    const RecordedRequest r = server.requests().first();
    EXPECT_EQ(r.method, "POST");
    // The raw path keeps %2F apart from a real slash, a difference that the decoded path loses.
    EXPECT_EQ(r.rawPath, "/api/deals/a%2Fb/files");
    EXPECT_EQ(r.decodedPath(), "/api/deals/a/b/files");
    EXPECT_EQ(r.rawQuery, "x=1&y=%26");
    // The query is split before it is decoded. Decoding first would turn %26 into a separator and
    // leave y empty.
    EXPECT_EQ(r.queryItem("y"), "&");
    EXPECT_EQ(r.body, "Wikipedia");
    // Host, the two trace headers and Transfer-Encoding make four. Repeated names are neither
    // merged nor changed in case, and a lookup ignores case and takes the first.
    ASSERT_EQ(r.headers.size(), 4);
    EXPECT_EQ(r.headers[1].first, "X-Trace");
    EXPECT_EQ(r.headers[2].first, "x-trace");
    EXPECT_EQ(r.header("X-TRACE"), "one");
    EXPECT_FALSE(r.hasHeader("Authorization"));

    // A malformed head is refused with 400 and the connection closed.
    QTcpSocket bad;
    // exchange() connects before it first calls this predicate, so an unconnected state here means
    // that the server has closed.
    const QByteArray refused = exchange(bad, "NOT A REQUEST\r\n\r\n", [&](const QByteArray &) {
        return bad.state() == QAbstractSocket::UnconnectedState;
    });
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 400 "));
}

// A body over the limit is refused with 413, however its size is told; what the client still
// sends is read and thrown away, up to the discard limit, before the connection closes.
TEST_F(StandinServerTest, ABodyOverTheLimitGets413ThenTheRestIsDiscarded)
{
    const qint64 over = HttpRequestReader::kMaxBodyBytes + 1;
    // The first head gives its size up front and is refused before any body is sent. In the
    // second, 7fffffffffffffff is the largest signed 64-bit value. Adding the 1 byte already read
    // would pass it, and a wrapped, negative sum would look smaller than the limit.
    const QByteArray heads[] = {
        "POST /api/health HTTP/1.1\r\nHost: h\r\nContent-Length: " + QByteArray::number(over) + "\r\n\r\n",
        // A chunk size whose sum with the body read so far overflows a 64-bit length.
        "POST /api/health HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n"
        "7fffffffffffffff\r\n",
    };
    constexpr qint64 kLimit = 256 * 1024;
    // Ten minutes is far longer than the test should take, so it is the byte limit that ends the
    // discarding, not the time limit.
    server.setDiscardLimits(kLimit, 10min);
    for (const QByteArray &head : heads) {
        SCOPED_TRACE(head.toStdString());
        QTcpSocket socket;
        const QByteArray refused = exchange(socket, head, [](const QByteArray &r) { return r.endsWith("}"); });
        EXPECT_TRUE(refused.startsWith("HTTP/1.1 413 "));
        EXPECT_TRUE(refused.contains("Connection: close\r\n"));
        // The whole limit is read: every byte of it goes out, then the server closes.
        const QByteArray filler(kLimit, 'z');
        qint64 written = 0;
        EXPECT_TRUE(spinUntil([&] {
            // Sends at most 16 KiB, and only once the socket's own buffer is empty, so written
            // does not run far ahead of what has left. The 256 KiB take 16 such writes if each is
            // accepted whole. If the server closed early, the loop would end with written too
            // small.
            if (written < filler.size() && socket.bytesToWrite() == 0)
                written += socket.write(filler.constData() + written, std::min<qint64>(16384, filler.size() - written));
            return socket.state() == QAbstractSocket::UnconnectedState;
        }));
        EXPECT_EQ(written, filler.size());
        EXPECT_EQ(socket.error(), QAbstractSocket::RemoteHostClosedError);
    }
    // Unlike a request refused for its token, one with too large a body never reaches the log.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(StandinServerTest, StreamedChunksArriveOneByOneAndAClientCloseIsReported)
{
    ScriptedResponse stream;
    stream.headers = {{"Content-Type", "text/event-stream"}};
    // The first chunk has no pause and the second waits ten minutes. Receiving "one" therefore
    // shows that a chunk is sent when it is due and not held back for the rest.
    stream.chunks = {Chunk{0ms, "data: one\n"}, Chunk{10min, "data: never\n"}};
    server.enqueue("GET", "/stream", stream);
    QList<QByteArray> closed;
    QObject::connect(&server, &StandinServer::connectionClosed, [&](const QByteArray &path) { closed.append(path); });

    QTcpSocket socket;
    const QByteArray first = exchange(socket, "GET /stream HTTP/1.1\r\nHost: h\r\n\r\n",
                                      [](const QByteArray &r) { return r.endsWith("data: one\n"); });
    EXPECT_TRUE(first.startsWith("HTTP/1.1 200 OK\r\n"));
    // A streamed answer has no length to announce, so the client learns of its end from the
    // closing of the connection.
    EXPECT_FALSE(first.contains("Content-Length"));
    EXPECT_TRUE(first.contains("Content-Type: text/event-stream\r\n"));
    socket.disconnectFromHost();
    // The server learns that the client has gone through its event handling, some time after the
    // disconnect, so the test must wait for the signal.
    ASSERT_TRUE(spinUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed.first(), "/stream");

    // Short pauses: every chunk arrives, then the server ends the body by closing.
    stream.chunks = {Chunk{1ms, "a"}, Chunk{1ms, "b"}, Chunk{1ms, "c"}};
    // The earlier request used up its queued answer, so the changed stream has to be queued again.
    // The path is no real route and no token is sent: a script answers before either is checked.
    server.enqueue("GET", "/stream", stream);
    EXPECT_EQ(send("GET", "/stream").body, "abc");
    EXPECT_EQ(closed.size(), 1); // closing after a finished stream is the server's, not the client's
}

TEST_F(StandinServerTest, LyingLengthsAndDroppedConnections)
{
    ScriptedResponse lie = ScriptedResponse::json(200, "abc");
    // Promises 100 bytes while the body has 3, then drops the connection, so the client is left 97
    // bytes short.
    lie.contentLength = 100;
    lie.dropConnection = true;
    server.enqueue("GET", "/lie", lie);
    QTcpSocket socket;
    // Waits for the close and not for the promised length, which is never reached.
    const QByteArray got = exchange(socket, "GET /lie HTTP/1.1\r\n\r\n", [&](const QByteArray &) {
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    EXPECT_TRUE(got.contains("Content-Length: 100\r\n"));
    EXPECT_TRUE(got.endsWith("\r\n\r\nabc"));

    ScriptedResponse silent;
    // Status 0 means that no answer is written at all. Together with dropConnection, the client
    // sees the connection end without a status line.
    silent.status = 0;
    silent.dropConnection = true;
    server.enqueue("GET", "/silent", silent);
    EXPECT_NE(send("GET", "/silent").error, QNetworkReply::NoError);

    // An answer that never comes: the request is logged and the client's abort is seen.
    ScriptedResponse never;
    // Without dropConnection, status 0 leaves the request open until the client gives up.
    never.status = 0;
    server.setResponse("GET", "/never", never);
    QList<QByteArray> closed;
    QObject::connect(&server, &StandinServer::connectionClosed, [&](const QByteArray &path) { closed.append(path); });
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(server.baseUrl().toString() + "/never")));
    // The abort must wait until the request is logged. Sent earlier, it could end the connection
    // before the server had read a path to report.
    ASSERT_TRUE(spinUntil([&] { return !server.requestsTo("/never").isEmpty(); }));
    EXPECT_FALSE(reply->isFinished());
    reply->abort();
    reply->deleteLater();
    ASSERT_TRUE(spinUntil([&] { return closed.contains("/never"); }));
}

TEST_F(StandinServerTest, ConversationStreamNeedsTheStreamTokenAndKeepsItsLineEndings)
{
    // The stream token is fetched with an ordinary bearer token, then passed in the query by a
    // request that has no Authorization header.
    const QByteArray streamToken =
        send("GET", "/api/auth/sse-token", token()).json()["token"].toString().toUtf8();
    ASSERT_FALSE(streamToken.isEmpty());
    // The two kinds of token do not stand in for each other: an access token is refused here, just
    // as a stream token is refused as a bearer.
    EXPECT_EQ(send("GET", "/api/sse/conversation/s1?token=" + token() + "&presentation=mobile").status, 401);
    EXPECT_EQ(send("GET", "/api/sse/conversation/s1?presentation=mobile").status, 401);

    for (const QByteArray &ending : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n")}) {
        // Changed in the running server's workspace, so each pass of the loop gets its stream with
        // another line ending.
        server.workspace().sseLineEnding = ending;
        const Answer a = send("GET", "/api/sse/conversation/s1?token=" + streamToken + "&presentation=mobile");
        ASSERT_EQ(a.status, 200);
        EXPECT_EQ(a.header("Content-Type"), "text/event-stream");
        EXPECT_TRUE(a.body.contains("data: {\"type\":\"CONNECTED\"}" + ending));
        EXPECT_TRUE(a.body.contains("event: done" + ending));
        // The checks above would also match a stream ending its lines with "\r\n", since that
        // begins with "\r". Requiring that no "\n" occurs tells the two apart.
        if (ending == "\r") {
            EXPECT_FALSE(a.body.contains('\n'));
        }
    }
    EXPECT_EQ(server.requests().last().queryItem("presentation"), "mobile");
}

TEST_F(StandinServerTest, MultipartUploadIsParsedListedAndDownloadable)
{
    const QByteArray boundary = "Boundary-7A1F";
    // Built by hand to control each byte. The file data needs its explicit length of 18, because
    // it holds a zero byte that would end a plain C string: 8 for the PDF mark, 2 for the line
    // break, 6 for "binary" and 2 more.
    const QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"deal_id\"\r\n\r\nd-harbor\r\n"
                            "--" + boundary + "\r\nContent-Disposition: form-data; name=\"files\"; "
                            "filename=\"Q3 %22final%22 \xE2\x82\xAC.pdf\"\r\nContent-Type: application/pdf\r\n\r\n"
                            + QByteArray("%PDF-1.4\r\nbinary\x00\x01", 18) + "\r\n--" + boundary + "--\r\n";
    const Answer a = send("POST", "/api/deals/d-harbor/files/upload-multiple", token(), body,
                          "multipart/form-data; boundary=" + boundary);
    ASSERT_EQ(a.status, 200) << a.body.constData();
    EXPECT_TRUE(a.json()["success"].toBool());

    const auto upload = server.lastUpload();
    ASSERT_TRUE(upload.has_value());
    EXPECT_EQ(upload->dealId, "d-harbor");
    ASSERT_EQ(upload->parts.size(), 2);
    EXPECT_EQ(upload->parts[0].name, "deal_id");
    // A plain form field has no filename at all, which is kept distinct from an empty one.
    EXPECT_FALSE(upload->parts[0].filename.has_value());
    EXPECT_EQ(upload->parts[0].data, "d-harbor");
    const UploadPart file = upload->parts[1];
    EXPECT_EQ(file.name, "files");
    // The %22 stays as it was sent: the parser does not decode it to a quotation mark.
    EXPECT_EQ(file.filename.value_or(""), QString::fromUtf8("Q3 %22final%22 \xE2\x82\xAC.pdf"));
    EXPECT_EQ(file.contentType, "application/pdf");
    // The data contains a line break of its own, so a part may end only at the boundary and not at
    // the first "\r\n".
    EXPECT_EQ(file.data, QByteArray("%PDF-1.4\r\nbinary\x00\x01", 18));

    const QJsonObject listing = send("GET", "/api/deals/d-harbor/files", token()).json().object();
    const QJsonArray files = listing["files"].toArray();
    EXPECT_EQ(listing["total_count"].toInt(), files.size());
    // Takes the last entry because an upload is added after the files the deal already had.
    const QJsonObject added = files.last().toObject();
    EXPECT_EQ(added["original_filename"].toString(), *file.filename);

    const Answer download = send("GET", "/api/deals/d-harbor/files/" + added["id"].toString() + "/download", token());
    EXPECT_EQ(download.body, file.data);
    EXPECT_EQ(download.header("Content-Length"), "18");
    const QByteArray disposition = download.header("Content-Disposition");
    // The plain filename is limited to ASCII, so the euro sign becomes a single underscore
    // although it takes three bytes. The second form carries the full name in UTF-8, where the
    // percent sign is itself escaped: %22 becomes %2522, and decoding it once gives the original
    // name back.
    EXPECT_TRUE(disposition.startsWith("attachment; filename=\"Q3 %22final%22 _.pdf\""));
    EXPECT_TRUE(disposition.contains("filename*=UTF-8''Q3%20%2522final%2522%20%E2%82%AC.pdf"));

    // The body opens with the right boundary but has no part headers and no closing boundary, so
    // it is refused with 400 instead of being stored in part.
    EXPECT_EQ(send("POST", "/api/deals/d-harbor/files/upload-multiple", token(), "--x\r\nbroken",
                   "multipart/form-data; boundary=x").status, 400);
}

TEST_F(StandinServerTest, WebSocketEchoesTextAndBinary)
{
    QWebSocket ws;
    QList<QString> texts;
    QList<QByteArray> binaries;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString &t) { texts.append(t); });
    QObject::connect(&ws, &QWebSocket::binaryMessageReceived, [&](const QByteArray &b) { binaries.append(b); });
    ws.open(server.webSocketUrl());
    // Opening is asynchronous, so the messages must wait for the connected state.
    ASSERT_TRUE(spinUntil([&] { return ws.state() == QAbstractSocket::ConnectedState; }));
    ws.sendTextMessage(QStringLiteral("ping €"));
    // The length is given because the first byte is zero; without it the array would be empty.
    ws.sendBinaryMessage(QByteArray("\x00\x01\x02", 3));
    ASSERT_TRUE(spinUntil([&] { return texts.size() == 1 && binaries.size() == 1; }));
    EXPECT_EQ(texts.first(), QStringLiteral("ping €"));
    EXPECT_EQ(binaries.first(), QByteArray("\x00\x01\x02", 3));
}

} // namespace

TEST_F(StandinServerTest, ConversationRoutesCreateAnswerAndReportTheirTurns)
{
    const QByteArray t = token();
    const Answer created = send("POST", "/api/adk/conversations/d-northwind/new", t, R"({"deal_id":"d-northwind"})",
                                "application/json");
    ASSERT_EQ(created.status, 200) << created.body.constData();
    const QString session = created.json()["session_id"].toString();
    // The rest of the test builds its paths from this id, so a missing or odd one stops it here.
    ASSERT_TRUE(session.startsWith("s-new-"));
    const QString base = "/api/adk/conversations/d-northwind/" + session;

    // The settings path ("…/<session>/settings") is not read as a deal's conversation.
    EXPECT_EQ(send("GET", "/api/adk/conversations/" + session + "/settings", t).json()["web_tools_available"],
              QJsonValue(true));
    // Asking about a turn before it is sent is not an error: the answer is 200-style JSON saying
    // that there is no result yet. The same client_turn_id is asked about again after the message.
    EXPECT_EQ(send("GET", base + "/latest-turn?client_turn_id=mac-1", t).body, R"({"has_result":false})");
    const Answer answer = send("POST", base + "/message/sync", t, R"({"message":"Why?","client_turn_id":"mac-1"})",
                               "application/json");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json()["session_id"].toString(), session);
    EXPECT_TRUE(answer.json()["response"].toString().contains("| Revenue |"));
    EXPECT_EQ(answer.json()["citations"].toArray().size(), 2);
    // The id sent with the message now finds its result, which lets a client that lost the answer
    // learn that the turn was completed.
    EXPECT_EQ(send("GET", base + "/latest-turn?client_turn_id=mac-1", t).json()["has_result"], QJsonValue(true));
    const QJsonArray turns = send("GET", base, t).json()["messages"].toArray();
    // One message makes one turn; asking for the latest turn before and after it added none.
    ASSERT_EQ(turns.size(), 1);
    EXPECT_EQ(turns[0].toObject()["query"].toString(), "Why?");

    EXPECT_EQ(send("GET", base, QByteArray()).status, 401);
    // The session is real but the deal is not, and the line below turns this round. Both must be
    // 404, so a valid half of the path is not enough.
    EXPECT_EQ(send("GET", "/api/adk/conversations/d-none/" + session, t).status, 404);
    EXPECT_EQ(send("GET", "/api/adk/conversations/d-northwind/s-none", t).status, 404);
}
