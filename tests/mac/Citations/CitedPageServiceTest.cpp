#include "fixtures/ShellFixture.h"

#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Citations/CitedPageFailure.h"
#include "MarviskMac/Citations/LiveCitedPageService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mvk;
using standin::ScriptedResponse;

namespace {

struct ServiceFixture : test::ShellFixture
{
    ServiceFixture() { storeValidToken(); }
    // The callback captures this and asks for the token when it is called, so the member can be
    // built before the constructor body stores one. The fixture must stay at its address while the
    // service is in use.
    LiveCitedPageService service{api, [this] { return authService->requireToken(); }};

    // Signed in through the stored token.
    void signIn() { test::run(authService->restoreSession()); }

    // Puts a file in the server's workspace under the deal that the tests name in their paths. The
    // name comes from the id, so "f-big" becomes "f-big.pdf".
    void addFile(const QString &id, QByteArray data)
    {
        standin::SampleFile file;
        file.id = id;
        file.dealId = QStringLiteral("d-northwind");
        file.name = id + QStringLiteral(".pdf");
        file.contentType = QStringLiteral("application/pdf");
        file.data = std::move(data);
        server.workspace().files.append(file);
    }
};

// Page and excerpt are fixed because the first test compares them with the returned target and
// with the exact JSON body. Changing them here means changing both expectations.
CitationResolveRequest request(const QString &documentId)
{
    CitationResolveRequest r;
    r.documentId = documentId;
    r.page = 2;
    r.excerpt = QStringLiteral("Consulting add-back");
    return r;
}

} // namespace

TEST(CitedPageServiceTest, ResolvePostsTheRequestWithTheToken)
{
    ServiceFixture f;
    f.signIn();
    const CitationTarget target =
        test::run(f.service.resolve(request(QStringLiteral("f-northwind-qoe")), QStringLiteral("d-northwind"), {}));
    EXPECT_EQ(target.documentId, QStringLiteral("f-northwind-qoe"));
    EXPECT_EQ(target.fileName, QStringLiteral("Quality of Earnings FY2023.pdf"));
    EXPECT_EQ(target.mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(target.page, 2);
    EXPECT_EQ(target.excerpt, QStringLiteral("Consulting add-back"));

    const auto sent = f.server.requestsTo(QStringLiteral("/api/deals/d-northwind/citations/resolve"));
    // Has to be an ASSERT: with no recorded request, the sent[0] reads below would be out of
    // range.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].header("Accept"), "application/json");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + f.tokens->stored->toUtf8());
    // Compared as bytes, so key order and spacing count too. A QJsonObject would sort its keys and
    // put excerpt before page.
    EXPECT_EQ(sent[0].body, R"({"document_id":"f-northwind-qoe","page":2,"excerpt":"Consulting add-back"})");

    // An unknown document is the route's 404.
    try {
        test::run(f.service.resolve(request(QStringLiteral("nope")), QStringLiteral("d-northwind"), {}));
        FAIL() << "expected a failure";
    } catch (...) {
        // FAIL() returns from the test by default instead of throwing, so this handler sees what
        // resolve threw. std::current_exception() has to be called while that exception is being
        // handled.
        EXPECT_EQ(classifyFailure(std::current_exception()), CitedPageFailure::notAvailable);
    }
}

TEST(CitedPageServiceTest, DownloadOfExactlyTheLimitIsReturnedOneByteMoreIsTooLarge)
{
    ServiceFixture f;
    f.signIn();
    const QByteArray limit(LiveCitedPageService::kFileByteLimit, 'p');
    f.addFile(QStringLiteral("f-big"), limit);
    const QByteArray bytes = test::run(f.service.fetchFile(QStringLiteral("d-northwind"), QStringLiteral("f-big"), {}));
    EXPECT_EQ(bytes.size(), LiveCitedPageService::kFileByteLimit);

    // Without a Content-Length the limit is found while reading.
    const QString path = QStringLiteral("/api/deals/d-northwind/files/f-big/download");
    ScriptedResponse oneMore;
    // The first chunk fills the limit exactly and is still allowed; the second brings the total to
    // the limit plus one.
    oneMore.chunks = {{std::chrono::milliseconds{0}, limit}, {std::chrono::milliseconds{0}, QByteArray("!")}};
    f.server.enqueue("GET", path, oneMore);
    try {
        test::run(f.service.fetchFile(QStringLiteral("d-northwind"), QStringLiteral("f-big"), {}));
        FAIL() << "expected a failure";
    } catch (const ResponseTooLargeError &error) {
        EXPECT_EQ(error.limit(), LiveCitedPageService::kFileByteLimit);
        EXPECT_EQ(classifyFailure(std::current_exception()), CitedPageFailure::tooLarge);
    }
}

TEST(CitedPageServiceTest, StatusesPassThroughUnchanged)
{
    ServiceFixture f;
    f.signIn();
    // The first test resolves this same document successfully, so the 409 can come only from the
    // queued reply.
    f.server.enqueue("POST", QStringLiteral("/api/deals/d-northwind/citations/resolve"),
                     ScriptedResponse::error(409, QStringLiteral("stale")));
    f.server.enqueue("GET", QStringLiteral("/api/deals/d-northwind/files/f-northwind-qoe/download"),
                     ScriptedResponse::error(403, QStringLiteral("no")));
    try {
        test::run(f.service.resolve(request(QStringLiteral("f-northwind-qoe")), QStringLiteral("d-northwind"), {}));
        FAIL();
    } catch (const APIError &error) {
        EXPECT_EQ(error.status(), 409);
    }
    try {
        test::run(f.service.fetchFile(QStringLiteral("d-northwind"), QStringLiteral("f-northwind-qoe"), {}));
        FAIL();
    } catch (const APIError &error) {
        EXPECT_EQ(error.status(), 403);
    }
}

TEST(CitedPageServiceTest, SignedOutNeitherCallSendsARequest)
{
    ServiceFixture f;
    // signIn() is left out and the stored token removed, so requireToken() has nothing to return.
    f.tokens->stored.reset();
    EXPECT_THROW(test::run(f.service.resolve(request(QStringLiteral("f1")), QStringLiteral("d-northwind"), {})),
                 AuthError);
    EXPECT_THROW(test::run(f.service.fetchFile(QStringLiteral("d-northwind"), QStringLiteral("f1"), {})), AuthError);
    // An empty log shows that the token is asked for before anything is sent, which is why the id
    // "f1" needs no matching file.
    EXPECT_TRUE(f.server.requests().isEmpty());
}

TEST(CitedPageServiceTest, AnAnnouncedLengthOverTheLimitFailsBeforeTheBody)
{
    ServiceFixture f;
    f.signIn();
    // The body keeps coming (the connection stays open): only the announced length decides.
    ScriptedResponse announced;
    announced.headers = {{"Content-Length", QByteArray::number(LiveCitedPageService::kFileByteLimit + 1)}};
    // One byte arrives, far below the limit, so a count of received bytes could not raise this
    // error. Waiting for the end of the body would not finish either.
    announced.chunks = {{std::chrono::milliseconds{0}, "x"}};
    announced.holdOpen = true;
    f.server.enqueue("GET", QStringLiteral("/api/deals/d-northwind/files/f-northwind-qoe/download"), announced);
    try {
        test::run(f.service.fetchFile(QStringLiteral("d-northwind"), QStringLiteral("f-northwind-qoe"), {}));
        FAIL() << "expected a failure";
    } catch (const ResponseTooLargeError &error) {
        EXPECT_EQ(error.limit(), LiveCitedPageService::kFileByteLimit);
    }
}
