// A POST on the kit's own connection keeps the session's rules: TLS is verified (a request
// may name its own authority, never skip the check), a redirect never leaves TLS, and the
// session's proxy carries the connection.
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/SendOnce.h"
#include "MarviskKit/Transport/TransportError.h"

#include "TransportTestSupport.h"
#include "fixtures/StandinTLS.h"

#include <QNetworkProxy>
#include <QTcpServer>

using mvk::APIClient;
using mvk::Endpoint;
using mvk::HTTPMethod;
using mvk::standin::ScriptedResponse;

namespace {

mvk::HTTPRequest trustingPost(const APIClient &api, const Endpoint &endpoint)
{
    mvk::HTTPRequest request =
        api.makeEncodedRequest(endpoint, HTTPMethod::post, QByteArray(R"({"deal_id":"d1"})"), QStringLiteral("t"));
    QSslConfiguration tls = request.request.sslConfiguration();
    tls.setCaCertificates({mvk::test::standinCertificate()});
    request.request.setSslConfiguration(tls);
    return request;
}

} // namespace

TEST(SendOnce, TLSIsVerifiedAndARedirectNeverLeavesIt)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    mvk::standin::StandinServer tls;
    tls.setTLSConfiguration(mvk::test::standinTLSConfiguration());
    ASSERT_TRUE(tls.listen());
    mvk::standin::StandinServer plain;
    ASSERT_TRUE(plain.listen());
    const APIClient api(tls.baseUrl(), mvk::noCacheSession());
    tls.setResponse("POST", "/api/health", ScriptedResponse::json(200, R"({"status":"ok"})"));
    tls.setResponse("POST", "/api/deals/away",
                    ScriptedResponse{.status = 307, .headers = {{"Location", plain.baseUrl().toEncoded() + "/api/health"}}});

    // The system's authorities do not know the certificate.
    const auto untrusted = mvk::test::failureOf<mvk::TransportError>(
        api.sendBytes(Endpoint::health(), HTTPMethod::post, QByteArray("{}"), QStringLiteral("t")));
    EXPECT_EQ(untrusted.code(), QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(tls.requests().isEmpty());

    EXPECT_EQ(mvk::test::run(api.performBytes(trustingPost(api, Endpoint::health()))), R"({"status":"ok"})");
    ASSERT_EQ(tls.requests().size(), 1);
    EXPECT_EQ(tls.requests().first().body, R"({"deal_id":"d1"})");
    EXPECT_EQ(tls.requests().first().header("Authorization"), "Bearer t");

    const auto downgrade = mvk::test::failureOf<mvk::TransportError>(api.performBytes(trustingPost(api, Endpoint::deal("away"))));
    EXPECT_EQ(downgrade.code(), QNetworkReply::InsecureRedirectError);
    EXPECT_TRUE(plain.requests().isEmpty());
}

TEST(SendOnce, TheSessionsProxyCarriesTheConnection)
{
    mvk::standin::StandinServer server;
    ASSERT_TRUE(server.listen());
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    struct Case
    {
        const char *name;
        QNetworkProxy proxy;
        QNetworkReply::NetworkError expected;
    };
    const Case cases[] = {
        {"an unreachable SOCKS proxy", QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), closedPort),
         QNetworkReply::ProxyConnectionRefusedError},
        {"an unreachable HTTP proxy", QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), closedPort),
         QNetworkReply::ProxyConnectionRefusedError},
        {"only a caching proxy, which cannot tunnel",
         QNetworkProxy(QNetworkProxy::HttpCachingProxy, QStringLiteral("127.0.0.1"), closedPort),
         QNetworkReply::ProxyNotFoundError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mvk::NetworkSession session;
        session.setProxy(c.proxy);
        const APIClient api(server.baseUrl(), &session);
        const auto failure = mvk::test::failureOf<mvk::TransportError>(
            api.sendBytes(Endpoint::health(), HTTPMethod::post, QByteArray("{}"), std::nullopt));
        EXPECT_EQ(failure.code(), c.expected);
        EXPECT_TRUE(server.requests().isEmpty());
    }
}
