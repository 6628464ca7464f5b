// The quicklook client against the stand-in server: the three requests on the wire, the
// token's road, identifiers in the path, and how answers map to values and errors.
#include "MarviskKit/Quicklook/LiveAcquisitionQuicklookClient.h"
#include "MarviskKit/Transport/APIError.h"

#include "TransportTestSupport.h"
#include "standin/SampleQuicklook.h"

#include <QMutex>
#include <QThread>

#include <cmath>

using namespace mvk;
using standin::ScriptedResponse;

namespace {

struct NoSession : std::exception
{
    const char *what() const noexcept override { return "no session"; }
};

// Each test drives a real client over HTTP against the local test server. The fixture owns the
// server's clock and the token; the client gets its token through a provider callback that reads
// the fixture's state at call time, so a test can change that state after it has built the client.
class QuicklookClientTest : public test::StandinTest
{
protected:
    void SetUp() override
    {
        // A fatal check: without a listening server the rest of the setup and every request would
        // be meaningless.
        ASSERT_TRUE(listening);
        // The clock is fixed before the token is issued, because the expiry is counted from it:
        // 09:30:15 plus 3600 seconds gives 10:30:15. A clock that stands still also lets tests
        // compare server times exactly.
        server.setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 30, 15), Qt::UTC); });
        token = server.issueToken(server.workspace().users.first().id, server.now().addSecs(3600));
    }

    // A client whose provider hands out `token`, or throws NoSession when `failing`; every
    // call is noted with the thread it ran on.
    LiveAcquisitionQuicklookClient client(QUrl base = {})
    {
        // An empty base means the test server's address. The callback captures the fixture by
        // pointer, so a client must not be used after its test ends.
        return LiveAcquisitionQuicklookClient(APIClient(base.isEmpty() ? server.baseUrl() : base), [this] {
            QMutexLocker lock(&mutex);
            // Noted before the failure branch, so a call that throws is counted as well.
            providerThreads.append(QThread::currentThread());
            if (failing)
                throw NoSession();
            return token;
        });
    }

    // The provider's state is shared with the worker threads: read and written under the lock.
    void setFailing(bool value)
    {
        QMutexLocker lock(&mutex);
        failing = value;
    }
    QList<QThread *> threadsAsked()
    {
        QMutexLocker lock(&mutex);
        return providerThreads;
    }

    QString token;

private:
    bool failing = false;
    QMutex mutex;
    QList<QThread *> providerThreads;
};

// The expected card goes through the decoder too, so tests compare decoded values and not JSON
// text.
AcquisitionQuicklookCard sampleCard()
{
    return decodeQuicklookCard(standin::sampleQuicklookCard());
}

} // namespace

TEST_F(QuicklookClientTest, CreateFetchAndPromoteSendTheirRequestsAndReadTheAnswers)
{
    const LiveAcquisitionQuicklookClient quicklooks = client();
    AcquisitionQuicklookRequest request;
    request.question = QStringLiteral("Can I buy it?");
    // That is 10000 characters above maxListingTextLength, which is 50000; the body comparison
    // below shows that the text arrives uncut.
    request.listingText = QString(60000, u'x'); // the client applies no length limit

    const AcquisitionQuicklookResponse created = test::run(quicklooks.create(request));
    EXPECT_EQ(created.quicklookId, "ql-1");
    EXPECT_EQ(created.createdAt, server.now());
    EXPECT_EQ(created.card, sampleCard());
    // The whole response is compared, so id, creation time and card must all match what the create
    // call returned.
    EXPECT_EQ(test::run(quicklooks.fetch(created.quicklookId)), created);
    EXPECT_EQ(test::run(quicklooks.promote(created.quicklookId)).dealId, "deal-ql-1");
    EXPECT_EQ(test::run(quicklooks.fetch(standin::sampleQuicklookId())).card, sampleCard());

    struct Expected
    {
        QByteArray method;
        QByteArray path;
        QByteArray body; // empty: none, and no Content-Type
    };
    // Rows stand in the order of the calls above, because they are matched to the recorded
    // requests by index.
    const Expected expected[] = {
        {"POST", "/api/acquisition-quicklook", encode(request)},
        {"GET", "/api/acquisition-quicklook/ql-1", {}},
        {"POST", "/api/acquisition-quicklook/ql-1/promote", {}},
        {"GET", "/api/acquisition-quicklook/ql-sample-1", {}},
    };
    const auto requests = server.requests();
    // This has to be fatal: the loop runs over the recorded requests, and a fifth one would index
    // past the end of the expected array.
    ASSERT_EQ(requests.size(), std::size(expected));
    for (qsizetype i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(expected[i].path.constData());
        const auto &r = requests[i];
        EXPECT_EQ(r.method, expected[i].method);
        // The raw path is compared, before any percent-decoding, so escaping errors would show.
        EXPECT_EQ(r.rawPath, expected[i].path);
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("Authorization"), "Bearer " + token.toUtf8());
        EXPECT_EQ(r.body, expected[i].body);
        // Promote is a POST without a body, so the header has to follow the body and not the
        // method.
        EXPECT_EQ(r.hasHeader("Content-Type"), !expected[i].body.isEmpty());
        if (!expected[i].body.isEmpty()) {
            EXPECT_EQ(r.header("Content-Type"), "application/json");
        }
    }
    // The row for create was built with the same encoder the expected body uses, so a wrong key
    // name would pass there. This literal pins the real spelling and field order.
    EXPECT_TRUE(requests[0].body.startsWith(R"({"question":"Can I buy it?","listing_text":"xxx)"));

    // One call per operation, never on the main thread.
    const QList<QThread *> threads = threadsAsked();
    // Two fetches, one create and one promote make four; a token cached between calls would give
    // fewer.
    ASSERT_EQ(threads.size(), 4);
    for (QThread *thread : threads)
        EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(QuicklookClientTest, TokenFailureIsTheCallersErrorAndSendsNothing)
{
    setFailing(true);
    const LiveAcquisitionQuicklookClient quicklooks = client();
    // The provider's own exception type must reach the caller, not an APIError wrapped around it.
    test::failureOf<NoSession>(quicklooks.create(AcquisitionQuicklookRequest{}));
    test::failureOf<NoSession>(quicklooks.fetch(QStringLiteral("ql-sample-1")));
    test::failureOf<NoSession>(quicklooks.promote(QStringLiteral("ql-sample-1")));
    // The provider comes before the address: an unusable id still reports the token's failure.
    test::failureOf<NoSession>(quicklooks.fetch(QString()));
    // The call with the empty id counts too, which proves the provider was asked before the id was
    // looked at.
    EXPECT_EQ(threadsAsked().size(), 4);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(QuicklookClientTest, AnIdIsOnePathSegment)
{
    const LiveAcquisitionQuicklookClient quicklooks = client();
    // The slash must become %2F and the space %20. Left as it is, the slash would split the id
    // into two segments and address another route.
    const APIError unknown = test::failureOf<APIError>(quicklooks.fetch(QStringLiteral("a/b c")));
    EXPECT_EQ(unknown.kind(), APIError::Kind::httpError);
    EXPECT_EQ(unknown.status(), 404);
    // The error keeps the answer's body as raw bytes, not just the detail text inside it.
    EXPECT_EQ(unknown.body(), R"({"detail":"Quicklook not found"})");
    test::failureOf<APIError>(quicklooks.promote(QStringLiteral("a/b")));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].rawPath, "/api/acquisition-quicklook/a%2Fb%20c");
    // Only the id is escaped; the slash before the promote suffix stays a separator.
    EXPECT_EQ(requests[1].rawPath, "/api/acquisition-quicklook/a%2Fb/promote");

    // Forgets the two requests above, so that the closing check speaks only for the ids in the
    // loop.
    server.clearRequests();
    // None of these can stand as a path segment. Dot segments are resolved away in URLs, so
    // promoting ".." would turn /api/acquisition-quicklook/../promote into /api/promote. The
    // client must refuse them before sending, and the error names the path as it was asked for.
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        const APIError fetched = test::failureOf<APIError>(quicklooks.fetch(id));
        EXPECT_EQ(fetched, APIError::invalidURL(QStringLiteral("/api/acquisition-quicklook/") + id));
        const APIError promoted = test::failureOf<APIError>(quicklooks.promote(id));
        EXPECT_EQ(promoted, APIError::invalidURL(QStringLiteral("/api/acquisition-quicklook/") + id + QStringLiteral("/promote")));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(QuicklookClientTest, StatusesMapToTheAPIClientsErrors)
{
    const LiveAcquisitionQuicklookClient quicklooks = client();
    const QString path = QStringLiteral("/api/acquisition-quicklook/ql-sample-1");
    struct Case
    {
        const char *name;
        ScriptedResponse answer;
        std::optional<APIError> error; // else a decoding error
    };
    // A 401 becomes its own error and drops the detail text, while other failing statuses keep
    // status and body. A success status whose body can't be read as a quicklook is a
    // DecodingError: 204 has no body at all, and the last row lacks the card.
    const std::vector<Case> cases = {
        {"401", ScriptedResponse::error(401, QStringLiteral("expired")), APIError::unauthorized()},
        {"403", ScriptedResponse::error(403, QStringLiteral("No access")),
         APIError::httpError(403, R"({"detail":"No access"})")},
        {"404", ScriptedResponse::error(404, QStringLiteral("Gone")), APIError::httpError(404, R"({"detail":"Gone"})")},
        {"204 without a body", ScriptedResponse::json(204, {}), std::nullopt},
        {"200 without its card", ScriptedResponse::json(200, R"({"quicklook_id":"q","created_at":"2026-03-04T09:30:15Z"})"),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One answer is queued per fetch; method and path must match the request that follows, or
        // the server would answer from its own data.
        server.enqueue("GET", path, c.answer);
        if (c.error) {
            EXPECT_EQ(test::failureOf<APIError>(quicklooks.fetch(QStringLiteral("ql-sample-1"))), *c.error);
        } else {
            test::failureOf<DecodingError>(quicklooks.fetch(QStringLiteral("ql-sample-1")));
        }
    }

    // The stand-in's own bearer check, for each route.
    token = QStringLiteral("not-a-token");
    // The same client picks up the new token, since the provider reads it on each call.
    EXPECT_EQ(test::failureOf<APIError>(quicklooks.create({})), APIError::unauthorized());
    EXPECT_EQ(test::failureOf<APIError>(quicklooks.fetch(QStringLiteral("ql-sample-1"))), APIError::unauthorized());
    EXPECT_EQ(test::failureOf<APIError>(quicklooks.promote(QStringLiteral("ql-sample-1"))), APIError::unauthorized());
}

TEST_F(QuicklookClientTest, RequestsCarryTheirTimeoutsAndTheAddressComesBeforeTheBody)
{
    const LiveAcquisitionQuicklookClient quicklooks = client();
    EXPECT_EQ(LiveAcquisitionQuicklookClient::createTimeout, std::chrono::seconds(150));
    // Qt counts transfer timeouts in milliseconds, so 150 seconds reads 150000. Create is given
    // more time than the 60 seconds of fetch and promote.
    EXPECT_EQ(quicklooks.makeCreateRequest(token, {}).request.transferTimeout(), 150'000);
    EXPECT_EQ(quicklooks.makeFetchRequest(token, QStringLiteral("q")).request.transferTimeout(), 60'000);
    EXPECT_EQ(quicklooks.makePromoteRequest(token, QStringLiteral("q")).request.transferTimeout(), 60'000);
    // An empty token still sends the header.
    EXPECT_EQ(quicklooks.makeFetchRequest(QString(), QStringLiteral("q")).request.rawHeader("Authorization"), "Bearer ");

    AcquisitionQuicklookRequest unwritable;
    unwritable.listing = QuicklookListingInput{};
    // JSON has no form for NaN, so encoding fails and the request is never sent.
    unwritable.listing->askingPrice = std::nan("");
    test::failureOf<EncodingError>(quicklooks.create(unwritable));
    EXPECT_TRUE(server.requests().isEmpty());

    // Plain http to another host is no usable address; that outranks the body's failure.
    const LiveAcquisitionQuicklookClient remote = client(QUrl(QStringLiteral("http://quicklook.example.com")));
    // Building a request throws directly, with no task to run. Address and body are both unusable
    // here, so the type of the exception tells which is checked first; an EncodingError would
    // escape this catch and fail the test.
    try {
        remote.makeCreateRequest(token, unwritable);
        ADD_FAILURE() << "no failure";
    } catch (const APIError &e) {
        EXPECT_EQ(e, APIError::invalidURL(QStringLiteral("/api/acquisition-quicklook")));
    }
}

TEST_F(QuicklookClientTest, StandinRefusesOtherMethodsAndBodies)
{
    const APIClient api(server.baseUrl());
    // Goes through APIClient directly, because the quicklook client offers no way to send a wrong
    // method or a malformed body. A call that succeeds counts as 200, typed qint64 so that both
    // returns deduce the same type.
    const auto status = [&](Endpoint endpoint, HTTPMethod method, std::optional<QByteArray> body) {
        try {
            test::run(api.sendBytes(std::move(endpoint), method, std::move(body), token));
        } catch (const APIError &e) {
            return e.status();
        }
        return qint64(200);
    };
    EXPECT_EQ(status(Endpoint::acquisitionQuicklookCreate(), HTTPMethod::get, std::nullopt), 405);
    EXPECT_EQ(status(Endpoint::acquisitionQuicklook(QStringLiteral("ql-sample-1")), HTTPMethod::post, std::nullopt), 405);
    EXPECT_EQ(status(Endpoint::acquisitionQuicklookPromote(QStringLiteral("ql-sample-1")), HTTPMethod::get, std::nullopt),
              405);
    // Method and route are right here, so the 404 is about the id: no quicklook ql-2 was created
    // in this test.
    EXPECT_EQ(status(Endpoint::acquisitionQuicklookPromote(QStringLiteral("ql-2")), HTTPMethod::post, std::nullopt), 404);
    // The body is valid JSON but an array where an object is needed, hence 422 and not a success.
    EXPECT_EQ(status(Endpoint::acquisitionQuicklookCreate(), HTTPMethod::post, QByteArray("[1]")), 422);
}
