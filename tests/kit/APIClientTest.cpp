// The API client against the stand-in server: what goes on the wire, how answers map to
// values and errors, the one retry rule, cancellation and the log's discretion.
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/ClientIdentity.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskKit/Transport/TransportError.h"

#include "TransportTestSupport.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTimer>

using mvk::APIClient;
using mvk::APIError;
using mvk::Endpoint;
using mvk::HTTPMethod;
using mvk::standin::ScriptedResponse;
using namespace std::chrono_literals;

namespace apitest {

// Scripts answers at a local server, sends through an APIClient and checks both what the caller
// receives and what the server recorded. The fixture's client swaps the retry pause for one that
// only takes notes, so the retry rule is tested without waiting. Scripts must be in place before a
// request goes out, and the loops clear recorded requests between cases so that their counts hold.
// Pong is the usual answer type and Probe the usual body. The last tests leave the server aside
// and check the masking helpers and a child process.
struct Pong
{
    QString status;
    // Optional because the usual answer is just a status: a body without the date still decodes.
    // The field is listed as createdAt while the server's JSON says created_at, so the key is
    // converted by the client's coding options, not here.
    std::optional<QDateTime> createdAt;
    friend bool operator==(const Pong &, const Pong &) = default;
    static auto codingFields()
    {
        return std::tuple{mvk::field("status", &Pong::status), mvk::field("createdAt", &Pong::createdAt)};
    }
};

// Goes out as {"deal_id":"d1"} although the field is listed as dealId, which lets the header test
// check the key conversion on the way out.
struct Probe
{
    QString dealId;
    static auto codingFields() { return std::tuple{mvk::field("dealId", &Probe::dealId)}; }
};

} // namespace apitest
using apitest::Pong;
using apitest::Probe;

namespace {

// googletest builds a new fixture for each test, so pauses starts empty and onPause unset. Clients
// made here hold a pointer to the fixture and must not be used after the test.
class APIClientTest : public mvk::test::StandinTest
{
protected:
    // Pauses are recorded and skipped; a cancelled token still ends the pause with an error.
    APIClient client()
    {
        // The third argument stands in for the client's wait between attempts. It captures this,
        // so every client made in one test writes to the same list of pauses.
        return APIClient(server.baseUrl(), mvk::noCacheSession(),
                         [this](std::chrono::nanoseconds d, mvk::CancellationToken t) -> QCoro::Task<void> {
                             // Recorded before the hook and the sleep, so a pause that ends in
                             // cancellation still counts.
                             pauses.push_back(d);
                             // The check is needed because calling an empty std::function throws.
                             if (onPause)
                                 onPause();
                             // The hook has run by now, so a token it cancelled is already
                             // cancelled when this sleep starts. The length is zero, but the sleep
                             // still has to be awaited for the token to be looked at.
                             return mvk::sleepFor(0ns, std::move(t));
                         });
    }
    std::vector<std::chrono::nanoseconds> pauses;
    std::function<void()> onPause;
};

} // namespace

TEST_F(APIClientTest, RequestsCarryTheRightHeaders)
{
    const APIClient api = client();
    struct Case
    {
        const char *name;
        HTTPMethod method;
        std::optional<QString> token;
        std::optional<Probe> body;
        QByteArray authorization; // empty: none
        bool hasBody;
    };
    // Token and body vary separately from the method. An absent token and an empty one are
    // different cases: the first sends no Authorization header, the second sends one with nothing
    // after the scheme.
    const std::vector<Case> cases = {
        {"no token", HTTPMethod::get, std::nullopt, std::nullopt, {}, false},
        // The header's value is "Bearer " (see AddressIsBaseTextThenPath); the server trims it.
        {"empty token", HTTPMethod::get, QString(), std::nullopt, "Bearer", false},
        {"token", HTTPMethod::get, QStringLiteral("t0k"), std::nullopt, "Bearer t0k", false},
        {"GET with body", HTTPMethod::get, std::nullopt, Probe{"d1"}, {}, true},
        {"POST without body", HTTPMethod::post, QStringLiteral("t"), std::nullopt, "Bearer t", false},
        {"DELETE", HTTPMethod::delete_, std::nullopt, std::nullopt, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // The empty method lets this one answer serve the GET, POST and DELETE cases alike.
        server.enqueue("", "/api/health", ScriptedResponse::json(200, R"({"status":"ok"})"));
        Pong pong;
        // With and without a body are separate overloads, so the optional is unpacked here and an
        // absent body never reaches the encoder.
        if (c.body)
            pong = mvk::test::run(api.send<Pong>(Endpoint::health(), c.method, *c.body, c.token));
        else
            pong = mvk::test::run(api.send<Pong>(Endpoint::health(), c.method, c.token));
        EXPECT_EQ(pong.status, QStringLiteral("ok"));
        ASSERT_EQ(server.requests().size(), 1);
        const auto request = server.requests().first();
        EXPECT_EQ(request.method, mvk::rawValue(c.method));
        EXPECT_EQ(request.rawPath, "/api/health");
        EXPECT_EQ(request.header("Accept"), "application/json");
        // Presence is checked apart from the value, because comparing with an empty text alone
        // would not tell a missing header from a blank one.
        EXPECT_EQ(request.hasHeader("Authorization"), !c.authorization.isEmpty());
        EXPECT_EQ(request.header("Authorization"), c.authorization);
        // Content-Type follows the body, not the method: the GET with a body carries it and the
        // POST without one does not.
        EXPECT_EQ(request.hasHeader("Content-Type"), c.hasBody);
        EXPECT_EQ(request.body, c.hasBody ? QByteArray(R"({"deal_id":"d1"})") : QByteArray());
        if (c.hasBody) {
            EXPECT_EQ(request.header("Content-Type"), "application/json");
        }
    }
}

// Qt's road (GET) and the kit's own connection (POST, PATCH, an upload) name the same client
// and the same languages: an edge that refuses a request without a User-Agent treats both alike.
TEST_F(APIClientTest, EveryRoadNamesTheSameClient)
{
    const APIClient api = client();
    const mvk::MultipartFile file{"hello", QStringLiteral("files"), QStringLiteral("a.txt"), QStringLiteral("text/plain")};
    // A response set this way stays in force: it answers the GET, POST and PATCH requests to this
    // path below, where an enqueued one would be used up by the first.
    server.setResponse("", "/api/health", ScriptedResponse::json(200, R"({"status":"ok"})"));
    server.setResponse("POST", "/api/deals/d1/files/upload-multiple", ScriptedResponse::json(200, "{}"));
    mvk::test::run(api.sendBytes(Endpoint::health(), HTTPMethod::get, std::nullopt, std::nullopt));
    mvk::test::run(api.fetchData(Endpoint::health(), std::nullopt));
    mvk::test::run(api.sendBytes(Endpoint::health(), HTTPMethod::post, QByteArray("{}"), QStringLiteral("t")));
    mvk::test::run(api.sendBytes(Endpoint::health(), HTTPMethod::patch, QByteArray("{}"), QStringLiteral("t")));
    mvk::test::run(api.uploadBytes(Endpoint::fileUpload("d1"), {}, file, QStringLiteral("t"), 300s));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5);
    // The pattern is checked on the function's own result first. The loop below only shows that
    // the wire carries that same text, so it would also accept a malformed one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Marvisk/\\d+\\.\\d+\\.\\d+ \\(Linux\\)$"))
                    .match(QString::fromLatin1(mvk::userAgent()))
                    .hasMatch())
        << mvk::userAgent().toStdString();
    for (const auto &request : requests) {
        SCOPED_TRACE(request.method.toStdString() + " " + request.rawPath.toStdString());
        EXPECT_EQ(request.header("User-Agent"), mvk::userAgent());
        EXPECT_EQ(request.header("Accept-Language"), mvk::acceptLanguage());
    }
}

TEST_F(APIClientTest, AddressIsBaseTextThenPath)
{
    const APIClient plain(QUrl(QStringLiteral("https://api.example.com")));
    EXPECT_EQ(plain.url(Endpoint::health()).toString(), QStringLiteral("https://api.example.com/api/health"));
    const APIClient slash(QUrl(QStringLiteral("https://api.example.com/")));
    // The base is not tidied: its trailing slash stays and the path adds its own, which gives the
    // double slash.
    EXPECT_EQ(slash.url(Endpoint::health()).toString(), QStringLiteral("https://api.example.com//api/health"));
    // The slash inside the id is percent-encoded, so "a/b" remains one path segment and cannot
    // address a different resource.
    EXPECT_EQ(plain.url(Endpoint::deal("a/b")).toEncoded(), QByteArray("https://api.example.com/api/deals/a%2Fb"));

    const auto request = plain.makeRequest(Endpoint::health(), HTTPMethod::get, std::nullopt);
    // In milliseconds, so a request built without options may go one minute without transfer
    // progress.
    EXPECT_EQ(request.request.transferTimeout(), 60'000);
    EXPECT_FALSE(request.request.hasRawHeader("Authorization"));
    // QString() is a null string but still fills the optional, so the header is written. Read from
    // the request itself, the value keeps the trailing space that is gone by the time the server
    // reports it.
    EXPECT_EQ(plain.makeRequest(Endpoint::health(), HTTPMethod::get, QString()).request.rawHeader("Authorization"),
              QByteArray("Bearer "));
}

TEST_F(APIClientTest, UnusableAddressesAreRefusedBeforeSending)
{
    struct Case
    {
        QString base;
        Endpoint endpoint;
        QString path;
    };
    // The first three ids would change which resource is addressed: dot segments are resolved away
    // in URL handling, so "/api/deals/.." would mean "/api/", and an empty id leaves the bare
    // collection path. The last two have a good path but a base that may not be used.
    const std::vector<Case> cases = {
        {server.baseUrl().toString(), Endpoint::deal(".."), QStringLiteral("/api/deals/..")},
        {server.baseUrl().toString(), Endpoint::deal(""), QStringLiteral("/api/deals/")},
        {server.baseUrl().toString(), Endpoint::teamQuestion("d1", "."), QStringLiteral("/api/deals/d1/team/questions/.")},
        // Plain http leaves the machine only over TLS.
        {QStringLiteral("http://api.example.com"), Endpoint::health(), QStringLiteral("/api/health")},
        {QStringLiteral("ftp://127.0.0.1"), Endpoint::health(), QStringLiteral("/api/health")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const APIClient api(QUrl(c.base));
        const auto error = mvk::test::failureOf<APIError>(api.send<Pong>(c.endpoint, HTTPMethod::get, QStringLiteral("t")));
        // The error carries the path alone, without the base address, so the cases differ only by
        // their endpoint's text.
        EXPECT_EQ(error, APIError::invalidURL(c.path));
    }
    // The first three cases point at this running server, so an empty record shows that they were
    // stopped before anything was sent.
    EXPECT_TRUE(server.requests().isEmpty());
    // The other side of the rule: plain http is accepted for loopback hosts, by name and as an
    // IPv6 address. Only the URL is built, so nothing has to listen on port 1.
    EXPECT_TRUE(APIClient(QUrl(QStringLiteral("http://localhost:1"))).url(Endpoint::health()).isValid());
    EXPECT_TRUE(APIClient(QUrl(QStringLiteral("http://[::1]:1"))).url(Endpoint::health()).isValid());
}

TEST_F(APIClientTest, ATimeoutReplacesTheDefault)
{
    const APIClient api = client();
    // Queued answers are used in order, so the first request gets the quick one and the second the
    // slow one.
    server.enqueue("GET", "/api/health", ScriptedResponse::json(200, R"({"status":"ok"})"));
    // A time-out shorter than the server's pause fails as a transport time-out.
    ScriptedResponse slow = ScriptedResponse::json(200, R"({"status":"late"})");
    // Far above the 100 ms allowed below, so a slow machine does not blur the result.
    slow.delay = 3000ms;
    server.enqueue("GET", "/api/health", slow);
    EXPECT_EQ(mvk::test::run(api.send<Pong>(Endpoint::health(), HTTPMethod::get, std::nullopt, {.timeout = 5000ms})).status,
              QStringLiteral("ok"));
    const auto error = mvk::test::failureOf<mvk::TransportError>(
        api.send<Pong>(Endpoint::health(), HTTPMethod::get, std::nullopt, {.timeout = 100ms}));
    EXPECT_EQ(error.code(), QNetworkReply::TimeoutError);
}

TEST_F(APIClientTest, EmptyingTheURLCacheLeavesARequestInFlightToItsAnswer)
{
    // The sign-out's cache purge used to drop the session's connections, and a request
    // still out then ran into its transfer time-out instead of getting its answer.
    const APIClient api = client();
    ScriptedResponse slow = ScriptedResponse::json(200, R"({"status":"answered"})");
    // Keeps the request open long enough for the purge to fall between its arrival and its answer.
    slow.delay = 200ms;
    server.enqueue("GET", "/api/health", slow);
    auto request = api.send<Pong>(Endpoint::health(), HTTPMethod::get, std::nullopt, {.timeout = 5000ms});
    // Without this wait the purge could run before the request was on the wire, and the test would
    // pass without touching a request in flight.
    ASSERT_TRUE(mvk::test::spinUntil([&] { return !server.requestsTo(QStringLiteral("/api/health")).isEmpty(); }));
    mvk::clearURLCache();
    // A lost connection would surface here as an exception once the 5000 ms ran out, not as a
    // wrong status.
    EXPECT_EQ(mvk::test::run(std::move(request)).status, QStringLiteral("answered"));
}

TEST_F(APIClientTest, StatusesMapToValuesAndErrors)
{
    const APIClient api = client();
    server.enqueue("GET", "/api/health", ScriptedResponse::json(200, R"({"status":"ok","created_at":"2024-03-05T10:00:00Z"})"));
    const Pong pong = mvk::test::run(api.send<Pong>(Endpoint::health(), HTTPMethod::get, std::nullopt));
    EXPECT_EQ(pong.createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));

    // A 200 alone is not success: text that is no JSON and an empty body both end as a
    // DecodingError, not as an empty Pong.
    for (const QByteArray &body : {QByteArray("not json"), QByteArray()}) {
        SCOPED_TRACE(body.toStdString());
        server.enqueue("GET", "/api/health", ScriptedResponse::json(200, body));
        mvk::test::failureOf<mvk::DecodingError>(api.send<Pong>(Endpoint::health(), HTTPMethod::get, std::nullopt));
    }
    // A 204 gets no special treatment when a value is expected: there is nothing to decode, so it
    // fails like the empty 200 above.
    server.enqueue("GET", "/api/health", ScriptedResponse{.status = 204});
    mvk::test::failureOf<mvk::DecodingError>(api.send<Pong>(Endpoint::health(), HTTPMethod::get, std::nullopt));

    struct Case
    {
        int status;
        QByteArray body;
        APIError expected;
    };
    // Long enough to show that the error keeps the whole body, unlike the log previews, which are
    // cut at a limit.
    const QByteArray big(5000, 'x');
    // 401 is the one status with an error of its own, and the server's text is dropped from it.
    // The others keep status and body, including an empty body.
    const std::vector<Case> cases = {
        {401, R"({"detail":"expired"})", APIError::unauthorized()},
        {404, R"({"detail":"missing"})", APIError::httpError(404, R"({"detail":"missing"})")},
        {409, "", APIError::httpError(409, "")},
        {500, big, APIError::httpError(500, big)},
        {503, "busy", APIError::httpError(503, "busy")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        server.enqueue("GET", "/api/health", ScriptedResponse::json(c.status, c.body));
        EXPECT_EQ(mvk::test::failureOf<APIError>(api.send<Pong>(Endpoint::health(), HTTPMethod::get, std::nullopt)),
                  c.expected);
    }

    // Always dropped: Qt itself re-sends once on a reused connection that closes early.
    server.setResponse("GET", "/api/health", ScriptedResponse{.status = 0, .dropConnection = true});
    mvk::test::failureOf<mvk::TransportError>(api.send<Pong>(Endpoint::health(), HTTPMethod::get, std::nullopt));
    // One client served the whole test, so this covers every failure above: neither the 503 nor
    // the dropped connection led to a retry pause on this endpoint.
    EXPECT_TRUE(pauses.empty());
}

TEST_F(APIClientTest, OnlyAReadOfWorkItemsIsRetriedOn503)
{
    const QString workItems = QStringLiteral("/api/deals/d1/team/work-items");
    const auto items = Endpoint::teamWorkItems("d1", "task", std::nullopt);
    struct Case
    {
        const char *name;
        Endpoint endpoint;
        HTTPMethod method;
        // The answers the server will give, in order. They can end before a third attempt, as in
        // "503 then 500", where attempts is 2 because the 500 ends the retrying.
        QList<int> statuses;
        int expectedStatus; // 200: success
        qsizetype attempts;
    };
    const std::vector<Case> cases = {
        {"503 503 200", items, HTTPMethod::get, {503, 503, 200}, 200, 3},
        {"503 three times", items, HTTPMethod::get, {503, 503, 503}, 503, 3},
        {"503 then 500", items, HTTPMethod::get, {503, 500}, 500, 2},
        {"401 is not retried", items, HTTPMethod::get, {401}, 401, 1},
        {"POST is not retried", items, HTTPMethod::post, {503}, 503, 1},
        {"another endpoint", Endpoint::teamWorkItemAssign("d1"), HTTPMethod::get, {503}, 503, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // An answer left over from one case would otherwise be served to the next, since most
        // cases share the same path.
        server.clearScripts();
        pauses.clear();
        for (int i = 0; i < c.statuses.size(); ++i) {
            const int status = c.statuses[i];
            // Each failure body is numbered, so the error shows which attempt it came from: after
            // three 503 answers the caller must see "attempt 2", the last one.
            const QByteArray body = status == 200 ? QByteArray(R"({"status":"ok"})") : "attempt " + QByteArray::number(i);
            server.enqueue("", workItems, ScriptedResponse::json(status, body));
        }
        if (c.expectedStatus == 200) {
            // A client made inline lives until the end of the full expression, which includes run,
            // so it outlasts the coroutine that uses it.
            EXPECT_EQ(mvk::test::run(client().send<Pong>(c.endpoint, c.method, std::nullopt)).status, QStringLiteral("ok"));
        } else {
            const auto error =
                mvk::test::failureOf<APIError>(client().send<Pong>(c.endpoint, c.method, std::nullopt));
            if (c.expectedStatus == 401) {
                EXPECT_EQ(error, APIError::unauthorized());
            } else {
                EXPECT_EQ(error.status(), c.expectedStatus);
                EXPECT_EQ(error.body(), "attempt " + QByteArray::number(c.attempts - 1));
            }
        }
        EXPECT_EQ(server.requestsTo(workItems).size(), c.attempts);
        // One pause lies between two attempts, so three requests make two pauses and a single
        // request none. It is an ASSERT because the code below indexes the list.
        ASSERT_EQ(pauses.size(), size_t(c.attempts - 1));
        if (pauses.size() >= 1) {
            // A range, not an exact length: the first pause lies between 500 and 1000 ms, and the
            // second has both bounds doubled.
            EXPECT_GE(pauses[0], 500ms);
            EXPECT_LE(pauses[0], 1000ms);
        }
        if (pauses.size() >= 2) {
            EXPECT_GE(pauses[1], 1000ms);
            EXPECT_LE(pauses[1], 2000ms);
        }
    }
}

TEST_F(APIClientTest, CancellingDuringTheRetryPauseStopsForGood)
{
    const QString workItems = QStringLiteral("/api/deals/d1/team/work-items");
    // Stays in force, so a further attempt would be answered and recorded too, and the count at
    // the end would show it.
    server.setResponse("GET", workItems, ScriptedResponse::json(503, "busy"));
    mvk::CancellationToken cancel;
    // Copies of a token share one state, so cancelling the captured copy cancels the one passed to
    // send. The hook runs inside the first pause, after the first 503 and before a second request.
    onPause = [cancel] { cancel.cancel(); };
    mvk::test::failureOf<mvk::CancellationError>(
        client().send<Pong>(Endpoint::teamWorkItems("d1", "k", std::nullopt), HTTPMethod::get, std::nullopt, {}, cancel));
    EXPECT_EQ(pauses.size(), 1u);
    EXPECT_EQ(server.requestsTo(workItems).size(), 1);
}

TEST_F(APIClientTest, CancellationAbortsTheReplyAndRequestsOverlap)
{
    const APIClient api = client();
    ScriptedResponse slow = ScriptedResponse::json(200, R"({"status":"slow"})");
    slow.delay = 20s;
    server.setResponse("GET", "/api/deals/slow", slow);
    server.setResponse("GET", "/api/deals/fast", ScriptedResponse::json(200, R"({"status":"fast"})"));

    mvk::CancellationToken cancel;
    bool slowFailed = false;
    // Takes all it needs as parameters and captures nothing: a coroutine keeps its parameters in
    // its frame, while captures stay in the lambda object. The flag is passed by pointer and must
    // outlive the task, so it is declared before it.
    auto slowCall = [](APIClient client, mvk::CancellationToken token, bool *failed) -> QCoro::Task<void> {
        try {
            co_await client.send<Pong>(Endpoint::deal("slow"), HTTPMethod::get, std::nullopt, {}, token);
        } catch (const mvk::CancellationError &) {
            *failed = true;
        }
    };
    // A QCoro task starts when called and runs to its first suspension, so the slow request is
    // under way before the fast one is sent.
    auto pending = slowCall(api, cancel, &slowFailed);
    // The slow answer does not hold up another request on the same client.
    EXPECT_EQ(mvk::test::run(api.send<Pong>(Endpoint::deal("fast"), HTTPMethod::get, std::nullopt)).status,
              QStringLiteral("fast"));
    // Shows that the slow call is still open, so the cancellation below really meets a pending
    // reply.
    EXPECT_FALSE(slowFailed);
    cancel.cancel();
    // Must come back soon after the cancel: the scripted answer is 20 seconds away, and the flag
    // is set only by a CancellationError.
    mvk::test::run(std::move(pending));
    EXPECT_TRUE(slowFailed);

    // A token cancelled beforehand sends nothing.
    server.clearRequests();
    // Uses the token cancelled above, which stays cancelled. The record was cleared first because
    // the slow and fast requests are in it.
    mvk::test::failureOf<mvk::CancellationError>(api.send<Pong>(Endpoint::deal("fast"), HTTPMethod::get, std::nullopt, {}, cancel));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(APIClientTest, APostOrPatchWhoseConnectionDropsGoesOutOnceAndFailsAsLost)
{
    // Each exchange follows a read that leaves a kept-alive connection behind; the server
    // reads the request and drops the connection. A second copy would be answered 200.
    const APIClient api = client();
    const QString upload = QStringLiteral("/api/deals/d1/files/upload-multiple");
    const mvk::MultipartFile file{"hello", QStringLiteral("files"), QStringLiteral("a.txt"), QStringLiteral("text/plain")};
    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
        std::function<QCoro::Task<QByteArray>()> send;
    };
    // The lambdas refer to the client and the file by reference and build their task only when
    // called, so each request starts inside the loop, after its answers are scripted.
    const Case cases[] = {
        {"JSON POST", "POST", QStringLiteral("/api/health"),
         [&] { return api.sendBytes(Endpoint::health(), HTTPMethod::post, QByteArray("{}"), QStringLiteral("t")); }},
        {"POST without body", "POST", QStringLiteral("/api/health"),
         [&] { return api.sendBytes(Endpoint::health(), HTTPMethod::post, std::nullopt, QStringLiteral("t")); }},
        {"PATCH", "PATCH", QStringLiteral("/api/health"),
         [&] { return api.sendBytes(Endpoint::health(), HTTPMethod::patch, QByteArray("{}"), std::nullopt); }},
        {"multipart upload", "POST", upload,
         [&] { return api.uploadBytes(Endpoint::fileUpload("d1"), {{"deal_id", "d1"}}, file, QStringLiteral("t"), 300s); }},
        {"request built elsewhere", "POST", QStringLiteral("/api/health"),
         [&] {
             // Building and sending are separate steps here, to show that a request handed to
             // performBytes keeps the same rule as one the client builds itself.
             return api.performBytes(api.makeEncodedRequest(Endpoint::health(), HTTPMethod::post, QByteArray("{}"),
                                                            QStringLiteral("t")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.enqueue("GET", "/api/health", ScriptedResponse::json(200, R"({"status":"ok"})"));
        mvk::test::run(api.sendBytes(Endpoint::health(), HTTPMethod::get, std::nullopt, std::nullopt));
        // The order matters: the drop meets the first copy. The 200 queued after it is there only
        // for a second copy, which would make the call succeed and failureOf fail.
        server.enqueue(c.method, c.path, ScriptedResponse{.status = 0, .dropConnection = true});
        server.enqueue(c.method, c.path, ScriptedResponse::json(200, R"({"status":"again"})"));
        const auto lost = mvk::test::failureOf<mvk::TransportError>(c.send());
        EXPECT_EQ(lost.code(), QNetworkReply::RemoteHostClosedError);
        const auto sent = server.requestsTo(c.path);
        // Counted by method because the GET that opened the connection went to the same path in
        // most cases.
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [&](const auto &r) { return r.method == c.method; }), 1);
        // Removes the unused 200. Left in the queue, it would answer the next case's request on
        // the same path before that case's drop.
        server.clearScripts();
    }
}

TEST_F(APIClientTest, RequestsBuiltElsewhereNeverGoOutInTheClear)
{
    // 0.0.0.0 reaches this machine's stand-in, but is no loopback address: a request built
    // outside the client for plain http to it is refused by the session itself.
    QUrl clear = server.baseUrl();
    clear.setHost(QStringLiteral("0.0.0.0"));
    clear.setPath(QStringLiteral("/api/health"));
    mvk::HTTPRequest request{QNetworkRequest(clear)};
    EXPECT_EQ(mvk::test::failureOf<mvk::TransportError>(client().perform<Pong>(request)).code(),
              QNetworkReply::ProtocolUnknownError);
    // A POST goes out on the kit's own connection, under the same rule.
    EXPECT_EQ(mvk::test::failureOf<mvk::TransportError>(
                  client().perform<Pong>(mvk::HTTPRequest{QNetworkRequest(clear), HTTPMethod::post, QByteArray("{}")}))
                  .code(),
              QNetworkReply::ProtocolUnknownError);
    // Asking for the stream does not fail by itself: the refusal comes out when the first item is
    // awaited.
    auto stream = mvk::SSEClient().stream(request);
    mvk::test::failureOf<mvk::TransportError>(stream->next());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(APIClientTest, CredentialsNeverFollowARedirectToAnotherOrigin)
{
    // A second server has its own port and is therefore another origin, though both run on the
    // same machine.
    mvk::standin::StandinServer other;
    ASSERT_TRUE(other.listen());
    other.setResponse("", "/api/health", ScriptedResponse::json(200, R"({"status":"elsewhere"})"));
    const QByteArray elsewhere = other.baseUrl().toEncoded() + "/api/health";
    const APIClient api = client();

    // A POST is followed by the kit's own connection, a GET by the session.
    for (const HTTPMethod method : {HTTPMethod::get, HTTPMethod::post}) {
        SCOPED_TRACE(mvk::rawValue(method).constData());
        server.clearRequests();
        other.clearRequests();
        // Set rather than queued, because the same redirect is met twice: first with a token, then
        // without.
        server.setResponse("", "/api/deals/away", ScriptedResponse{.status = 302, .headers = {{"Location", elsewhere}}});
        const auto refused = mvk::test::failureOf<mvk::TransportError>(
            api.send<Pong>(Endpoint::deal("away"), method, QStringLiteral("secret")));
        EXPECT_EQ(refused.code(), QNetworkReply::InsecureRedirectError);
        EXPECT_TRUE(other.requests().isEmpty());

        // Without credentials, and within the origin, redirects are followed: a 302 as a GET,
        // a 307 with the method and body it came with. A GET goes without a body: none is sent
        // so, and Qt's layer now and then writes such a GET twice before its 307 and fails the hop.
        EXPECT_EQ(mvk::test::run(api.send<Pong>(Endpoint::deal("away"), method, std::nullopt)).status,
                  QStringLiteral("elsewhere"));
        // Just one request in the record means that the attempt with the token did not reach the
        // other server even late.
        ASSERT_EQ(other.requests().size(), 1);
        EXPECT_EQ(other.requests().first().method, "GET");
        // The Location is a bare path and resolves against the server that sent it, so this hop
        // stays within the origin and the token may go along.
        server.setResponse("", "/api/deals/here", ScriptedResponse{.status = 307, .headers = {{"Location", "/api/health"}}});
        server.setResponse("", "/api/health", ScriptedResponse::json(200, R"({"status":"home"})"));
        const bool withBody = method == HTTPMethod::post;
        const Pong home = withBody ? mvk::test::run(api.send<Pong>(Endpoint::deal("here"), method, Probe{"d1"},
                                                                   QStringLiteral("secret")))
                                   : mvk::test::run(api.send<Pong>(Endpoint::deal("here"), method, QStringLiteral("secret")));
        EXPECT_EQ(home.status, QStringLiteral("home"));
        const auto arrived = server.requestsTo(QStringLiteral("/api/health"));
        ASSERT_EQ(arrived.size(), 1);
        EXPECT_EQ(arrived.first().header("Authorization"), "Bearer secret");
        EXPECT_EQ(arrived.first().method, mvk::rawValue(method));
        EXPECT_EQ(arrived.first().body, withBody ? QByteArray(R"({"deal_id":"d1"})") : QByteArray());
        server.clearScripts();
    }
}

namespace {
// Qt takes a plain function as message handler, which cannot carry a capture, so the target list
// is reached through this pointer. It must be null whenever no test's list is alive.
QStringList *g_log = nullptr;
void captureLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category is put in front so that the checks also cover what it would print.
    if (g_log)
        g_log->append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
}

// Pins the shipped log levels whatever QT_LOGGING_RULES or a config file switched on: no
// debug output anywhere, our categories' critical messages on. (The environment's rules
// outrank setFilterRules, so the levels are set by a category filter, which runs last.)
class ShippedLogLevels
{
public:
    // installFilter applies the new filter at once to the categories that already exist and
    // returns the one it replaced.
    ShippedLogLevels() { s_previous = QLoggingCategory::installFilter(&pin); }
    ~ShippedLogLevels() { QLoggingCategory::installFilter(s_previous); }
    // A copy would put the old filter back when destroyed, while the first object still relied on
    // its own.
    ShippedLogLevels(const ShippedLogLevels &) = delete;
    ShippedLogLevels &operator=(const ShippedLogLevels &) = delete;

private:
    static void pin(QLoggingCategory *category)
    {
        // Null during the pass that installFilter makes before the constructor has stored its
        // result. Later calls run the earlier filter first, so the levels set below have the last
        // word.
        if (s_previous)
            s_previous(category);
        category->setEnabled(QtDebugMsg, false);
        if (QLatin1StringView(category->categoryName()).startsWith(QLatin1StringView("ai.marvisk.")))
            category->setEnabled(QtCriticalMsg, true);
    }
    // Static because the filter is a plain function with no object to ask. Only one
    // ShippedLogLevels may exist at a time: a second would store pin as its own predecessor, and
    // pin would then call itself without end.
    static inline QLoggingCategory::CategoryFilter s_previous = nullptr;
};
} // namespace

TEST_F(APIClientTest, LogsNameStatusesButNeverSecretsOrBodies)
{
    // Comes before the handler is installed, so whatever is captured was let through at the pinned
    // levels. It lasts to the end of the test.
    const ShippedLogLevels levels;
    QStringList log;
    g_log = &log;
    const auto previous = qInstallMessageHandler(captureLog);
    const APIClient api = client();

    server.enqueue("GET", "/api/adk/conversations/d1/s1/latest-turn", ScriptedResponse::json(401, R"({"detail":"no"})"));
    mvk::test::failureOf<APIError>(
        api.send<Pong>(Endpoint::conversationLatestTurn("d1", "s1", "turn-secret"), HTTPMethod::get, QStringLiteral("tok-1")));
    // An expired sign-in is an ordinary answer: a 401 writes nothing to the log, not even its
    // status.
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();

    // The body holds a token and a detail text, and the request a turn id and a bearer token. The
    // log may name the status 500 and none of these.
    server.enqueue("GET", "/api/adk/conversations/d1/s1/latest-turn",
                   ScriptedResponse::json(500, R"({"access_token":"tok-2","detail":"boom"})"));
    mvk::test::failureOf<APIError>(
        api.send<Pong>(Endpoint::conversationLatestTurn("d1", "s1", "turn-secret"), HTTPMethod::get, QStringLiteral("tok-1")));
    // Valid JSON without the status field that Pong requires, so the failure lies in the decoding
    // and not in the parsing.
    server.enqueue("POST", "/api/auth/login-hybrid", ScriptedResponse::json(200, R"({"token": 5})"));
    mvk::test::failureOf<mvk::DecodingError>(api.send<Pong>(Endpoint::login(), HTTPMethod::post, std::nullopt));
    // Not even the decoding message quotes a sign-in answer.
    server.enqueue("POST", "/api/auth/login-hybrid", ScriptedResponse::json(200, R"({"status":"ok","created_at":"sign-in-value"})"));
    mvk::test::failureOf<mvk::DecodingError>(api.send<Pong>(Endpoint::login(), HTTPMethod::post, std::nullopt));

    // Undone before the checks: the list is local to this test, and a later message must neither
    // reach it nor be swallowed.
    qInstallMessageHandler(previous);
    g_log = nullptr;
    const QString all = log.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("HTTP 500"))) << all.toStdString();
    // A decoding failure is logged with the name of the type that was wanted, which is enough to
    // find the call without quoting the body.
    EXPECT_TRUE(all.contains(QStringLiteral("Decoding")) && all.contains(QStringLiteral("Pong failed"))) << all.toStdString();
    // Looks for the word Bearer as well as the tokens, so that a header logged with its value
    // masked would fail too.
    for (const char *secret : {"tok-1", "tok-2", "turn-secret", "boom", "Bearer", "sign-in-value"})
        EXPECT_FALSE(all.contains(QLatin1StringView(secret))) << secret << " in " << all.toStdString();
}

TEST(LogRedactionTest, PreviewsAreMaskedAndCutSafely)
{
    // Only the value changes: the key stays readable and the neighbouring field is untouched.
    EXPECT_EQ(mvk::maskSecrets(QStringLiteral(R"({"access_token":"abc","name":"x"})")),
              QStringLiteral(R"({"access_token":"***","name":"x"})"));
    EXPECT_FALSE(mvk::maskSecrets(QStringLiteral("Authorization: Bearer abc.def")).contains(QStringLiteral("abc")));
    EXPECT_EQ(mvk::maskSecrets(QStringLiteral("sent Bearer abc.def")), QStringLiteral("sent Bearer ***"));
    // A dotted token is masked by its shape alone, with no key or scheme in front of it.
    EXPECT_FALSE(mvk::maskSecrets(QStringLiteral("id eyJhbGciOi.eyJzdWIi.c2ln end")).contains(QStringLiteral("eyJ")));
    // Outside JSON the value ends at the ampersand, so the parameter after it survives.
    EXPECT_EQ(mvk::maskSecrets(QStringLiteral("password=hunter2&user=a")), QStringLiteral("password=***&user=a"));
    // A quoted secret is masked whole, spaces and escaped quotes included.
    EXPECT_EQ(mvk::maskSecrets(QStringLiteral(R"({"password" : "hunter 2 \"x\" y","n":1})")),
              QStringLiteral(R"({"password" : "***","n":1})"));
    // A cut inside a multi-byte character gives the invalid marker, not a broken text.
    QByteArray body(499, 'a');
    // Three bytes of one character after 499 plain ones make 502. A cut at 500 keeps the first of
    // the three, which is not valid UTF-8.
    body += "\xE2\x82\xAC";
    EXPECT_EQ(mvk::bodyPreview(body, 500, QStringLiteral("non-utf8")), QStringLiteral("non-utf8"));
    // Shorter than the limit and readable, so the text comes back whole and the marker plays no
    // part.
    EXPECT_EQ(mvk::bodyPreview("plain", 500, QString()), QStringLiteral("plain"));
}

// The sessions close before Qt's own teardown (first thing in the application's destructor),
// not with the application's children after it: then their network thread's connections
// were left behind at exit now and then.
TEST(NetworkSessionTest, SessionsCloseBeforeTheApplicationsTeardown)
{
    // What happens while an application shuts down can be judged only from outside, so a separate
    // program does it and reports on its output.
    QProcess child;
    child.start(QStringLiteral(MARVISK_BINARY_DIR "/tests/marvisk-session-exit-child"), {});
    ASSERT_TRUE(child.waitForStarted());
    // Waits without a time limit, so a child that hangs at exit holds up the test here and is not
    // taken for a finished one.
    ASSERT_TRUE(child.waitForFinished(-1));
    // A crash during teardown shows up as the exit status, not as a code, so both are checked. The
    // error output is read only when the check fails.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0);
    // The whole output must match: a missing line, an extra one or another wording all fail.
    EXPECT_EQ(child.readAllStandardOutput(), QByteArray("before teardown\nbefore teardown\n"));
}
