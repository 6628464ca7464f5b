// Multipart bodies, bounded fetches, downloads and the names servers suggest for them.
#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/ContentDisposition.h"
#include "MarviskKit/Transport/TransportError.h"

#include "TransportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using mvk::APIClient;
using mvk::APIError;
using mvk::Endpoint;
using mvk::standin::Chunk;
using mvk::standin::ScriptedResponse;
using namespace std::chrono_literals;

// Pins the body byte for byte, which a fixed boundary makes possible: the fields come first, then
// the file, then the closing delimiter.
TEST(MultipartTest, GoldenBodies)
{
    const QString boundary = QStringLiteral("Boundary-B");
    // The explicit length of 6 keeps the zero byte and the one after it; built from the bare
    // literal, the array would end at "%PDF".
    const mvk::MultipartFile file{QByteArray("%PDF\x00\x01", 6), QStringLiteral("files"), QStringLiteral("report.pdf"),
                                  QStringLiteral("application/pdf")};
    // The expected text is a plain literal and would end at a zero byte, so it holds "%PDF" as a
    // marker that replace() swaps for the six real bytes.
    EXPECT_EQ(mvk::multipartBody({{"deal_id", "d1"}}, file, boundary),
              QByteArray("--Boundary-B\r\n"
                         "Content-Disposition: form-data; name=\"deal_id\"\r\n"
                         "\r\n"
                         "d1\r\n"
                         "--Boundary-B\r\n"
                         "Content-Disposition: form-data; name=\"files\"; filename=\"report.pdf\"\r\n"
                         "Content-Type: application/pdf\r\n"
                         "\r\n"
                         "%PDF\r\n"
                         "--Boundary-B--\r\n")
                  .replace("%PDF", QByteArray("%PDF\x00\x01", 6)));
    // With neither fields nor a file, only the closing delimiter is left.
    EXPECT_EQ(mvk::multipartBody({}, std::nullopt, boundary), QByteArray("--Boundary-B--\r\n"));
    // Names cannot break out of their quotes or lines; values are sent as held.
    const mvk::MultipartFile quoted{"x", QStringLiteral("f\"\r\n"), QStringLiteral("a\"b.pdf"), QStringLiteral("text/plain")};
    // In names a quote becomes %22, CR %0D and LF %0A, so f"\r\n is sent as f%22%0D%0A. The value
    // v"alue keeps its quote, since it stands in the part's body and not inside a quoted
    // parameter.
    const QByteArray body = mvk::multipartBody({{"k\"", "v\"alue"}}, quoted, boundary);
    EXPECT_TRUE(body.contains("name=\"k%22\"\r\n\r\nv\"alue\r\n"));
    EXPECT_TRUE(body.contains("name=\"f%22%0D%0A\"; filename=\"a%22b.pdf\"\r\n"));
    // The 36 characters of upper-case hex digits and hyphens are the length of a UUID in text
    // form.
    EXPECT_TRUE(mvk::makeMultipartBoundary().contains(QRegularExpression(QStringLiteral("^Boundary-[0-9A-F-]{36}$"))));
}

TEST(ContentDispositionTest, NamesAreReadAndMadeSafe)
{
    struct Case
    {
        QString header;
        // std::nullopt means that the header offers no usable name, which is different from an
        // empty string.
        std::optional<QString> name;
    };
    // A readable filename* wins wherever it stands: the first case gives "€ rates.pdf" although
    // filename=a.pdf comes before it. One with an unsupported charset (ISO-8859-1) or a broken
    // escape (%ZZ) is passed over for the plain filename, and an empty filename="" is passed over
    // for the next one.
    const std::vector<Case> cases = {
        {QStringLiteral("attachment; filename=a.pdf; filename*=UTF-8''%E2%82%AC%20rates.pdf"), QString::fromUtf8("€ rates.pdf")},
        {QStringLiteral("attachment; filename=a.pdf"), QStringLiteral("a.pdf")},
        {QStringLiteral("attachment; filename=\"a.pdf\""), QStringLiteral("a.pdf")},
        {QStringLiteral("attachment; filename*=ISO-8859-1''x.pdf"), std::nullopt},
        {QStringLiteral("attachment; filename*=ISO-8859-1''x.pdf; filename=y.pdf"), QStringLiteral("y.pdf")},
        {QStringLiteral("attachment; FILENAME=b.txt"), QStringLiteral("b.txt")},
        {QStringLiteral("attachment; filename*=us-ascii'en'plain.txt"), QStringLiteral("plain.txt")},
        {QStringLiteral("attachment; filename*=UTF-8''%ZZ; filename=ok.txt"), QStringLiteral("ok.txt")},
        {QStringLiteral("attachment; filename=\"\"; filename=second.txt"), QStringLiteral("second.txt")},
        {QStringLiteral("attachment"), std::nullopt},
        // Reduced to a safe base name; nothing left counts as no name.
        {QStringLiteral("attachment; filename=../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("attachment; filename*=UTF-8''..%2F..%2Fx.sh"), QStringLiteral("x.sh")},
        {QStringLiteral("attachment; filename*=UTF-8''a%01b%0A.txt"), QStringLiteral("ab.txt")},
        {QStringLiteral("attachment; filename*=UTF-8''invoice%E2%80%AEfdp.exe"), QStringLiteral("invoicefdp.exe")},
        {QStringLiteral("attachment; filename=\"C:\\\\temp\\\\x.doc\""), QStringLiteral("x.doc")},
        {QStringLiteral("attachment; filename=.."), std::nullopt},
        {QStringLiteral("attachment; filename*=UTF-8''%2F"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        // Parsing and cleaning are tested as one chain, so a case passes only if both steps agree:
        // "..%2F..%2Fx.sh" has to be percent-decoded before its slashes can be seen and the name
        // cut down to "x.sh".
        EXPECT_EQ(mvk::safeDownloadName(mvk::contentDispositionFilename(c.header)), c.name);
    }
}

class TransfersTest : public mvk::test::StandinTest
{
protected:
    APIClient api() const { return APIClient(server.baseUrl()); }
    // Scripts the same body in two ways. Declared, it goes out whole with its length known from
    // the head; otherwise it goes as two chunks a millisecond apart (101 bytes as 50 and 51), so
    // the client learns the size only by reading.
    static ScriptedResponse bytes(int status, QByteArray body, bool declared)
    {
        ScriptedResponse r{.status = status};
        if (declared)
            r.body = std::move(body);
        else
            r.chunks = {Chunk{0ms, body.first(body.size() / 2)}, Chunk{1ms, body.sliced(body.size() / 2)}};
        return r;
    }
};

TEST_F(TransfersTest, FetchDataKeepsToItsLimit)
{
    // One body of exactly the limit and one a single byte over it, so that an off-by-one in either
    // direction fails the test.
    const QByteArray hundred(100, 'a');
    const QByteArray more(101, 'b');
    // The client is a temporary that is gone once the lambda returns, so the task it hands back
    // must not lean on it while it runs.
    const auto fetch = [this](std::optional<qint64> limit) {
        return api().fetchData(Endpoint::fileDownload("d1", "f1"), QStringLiteral("t"), 120s, limit);
    };
    server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(200, hundred, false));
    EXPECT_EQ(mvk::test::run(fetch(100)), hundred);
    server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(200, hundred, true));
    EXPECT_EQ(mvk::test::run(fetch(100)), hundred);
    // No length is announced here, so the limit can only be noticed while the body is coming in,
    // at the 101st byte.
    server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(200, more, false));
    EXPECT_EQ(mvk::test::failureOf<mvk::ResponseTooLargeError>(fetch(100)).limit(), 100);
    server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(200, more, true)); // refused on the header
    EXPECT_EQ(mvk::test::failureOf<mvk::ResponseTooLargeError>(fetch(100)).limit(), 100);
    // std::nullopt lifts the cap: the same 101 bytes that were refused above now arrive whole.
    server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(200, more, true));
    EXPECT_EQ(mvk::test::run(fetch(std::nullopt)), more);
    // A negative limit admits no byte at all; it never lifts the cap.
    server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(200, hundred, false));
    EXPECT_EQ(mvk::test::failureOf<mvk::ResponseTooLargeError>(fetch(-1)).limit(), -1);

    // The head alone decides: a server that announces too much and then closes early still
    // gets the too-large answer, however its head and its close reach the client.
    ScriptedResponse cut{.status = 200, .body = "aa", .contentLength = 101, .dropConnection = true};
    // Whether the head and the close reach the client together or apart varies from run to run;
    // twenty rounds give both orders a chance to occur.
    for (int round = 0; round < 20; ++round) {
        server.enqueue("GET", "/api/deals/d1/files/f1/download", cut);
        EXPECT_EQ(mvk::test::failureOf<mvk::ResponseTooLargeError>(fetch(100)).limit(), 100) << "round " << round;
    }

    // Every fetch above passes the same endpoint and token, so the first request stands for them
    // all.
    const auto request = server.requestsTo(QStringLiteral("/api/deals/d1/files/f1/download")).first();
    EXPECT_EQ(request.header("Accept"), "*/*");
    EXPECT_EQ(request.header("Authorization"), "Bearer t");
}

// The limit of 10 bounds only a successful body. A 404 page of 10,000 bytes, announced or not,
// still ends as an APIError with its first 2048 bytes, not as ResponseTooLargeError.
TEST_F(TransfersTest, FetchDataErrorsKeepAtMost2048Bytes)
{
    const QByteArray page(10'000, 'e');
    for (bool declared : {true, false}) {
        server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(404, page, declared));
        const auto error = mvk::test::failureOf<APIError>(
            api().fetchData(Endpoint::fileDownload("d1", "f1"), std::nullopt, std::nullopt, 10));
        EXPECT_EQ(error, APIError::httpError(404, page.first(2048)));
    }
    // A 401 has an error value of its own, which carries no page.
    server.enqueue("GET", "/api/deals/d1/files/f1/download", ScriptedResponse::json(401, "{}"));
    EXPECT_EQ(mvk::test::failureOf<APIError>(api().fetchData(Endpoint::fileDownload("d1", "f1"), std::nullopt)),
              APIError::unauthorized());
}

TEST_F(TransfersTest, ABogusLengthWithoutALimitIsOnlyAHint)
{
    // A terabyte announced, three bytes sent: nothing huge is reserved, and the short body fails.
    ScriptedResponse r{.status = 200, .body = "abc", .contentLength = qint64(1) << 40, .dropConnection = true};
    server.setResponse("GET", "/api/deals/d1/files/f1/download", r);
    // The kind of failure is the whole check, so the returned error is dropped. With no limit
    // given, the announced size may not turn this into ResponseTooLargeError.
    mvk::test::failureOf<mvk::TransportError>(api().fetchData(Endpoint::fileDownload("d1", "f1"), std::nullopt));
}

TEST_F(TransfersTest, RedirectsAreFollowedBeforeTheStatusCounts)
{
    // The session follows a redirect before the client sees an answer: a 3xx head is never
    // taken for the answer itself, neither by a fetch nor by a download.
    server.setResponse("GET", "/api/deals/d1/files/f1/download",
                       ScriptedResponse{.status = 302, .headers = {{"Location", "/api/deals/d1/files/f2/download"}}});
    // The final answer sits on another path of the same server, so this hop stays within the
    // origin and is followed.
    server.setResponse("GET", "/api/deals/d1/files/f2/download", bytes(200, "moved", true));
    EXPECT_EQ(mvk::test::run(api().fetchData(Endpoint::fileDownload("d1", "f1"), QStringLiteral("t"), std::nullopt, 10)),
              "moved");
    const auto file = mvk::test::run(api().download(Endpoint::fileDownload("d1", "f1"), QStringLiteral("t")));
    // Reading the file back shows that it holds the body of the last answer and nothing of the 302
    // before it.
    QFile moved(file.path);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "moved");

    // A 3xx that is not followed is an error status; a refused hop is a transport failure.
    server.setResponse("GET", "/api/deals/d1/files/f3/download", ScriptedResponse{.status = 304});
    EXPECT_EQ(mvk::test::failureOf<APIError>(api().fetchData(Endpoint::fileDownload("d1", "f3"), std::nullopt)).status(),
              304);
    // A second server listens on a port of its own, so a redirect to it changes the origin even on
    // the same host.
    mvk::standin::StandinServer other;
    ASSERT_TRUE(other.listen());
    server.setResponse("GET", "/api/deals/d1/files/f4/download",
                       ScriptedResponse{.status = 302, .headers = {{"Location", other.baseUrl().toEncoded() + "/x"}}});
    EXPECT_EQ(mvk::test::failureOf<mvk::TransportError>(
                  api().fetchData(Endpoint::fileDownload("d1", "f4"), QStringLiteral("secret")))
                  .code(),
              QNetworkReply::InsecureRedirectError);
    // An error code alone would not show that the hop was never made: a client that followed it
    // first would have left a request here, with its bearer token at risk.
    EXPECT_TRUE(other.requests().isEmpty());
}

// Sends a form through the client and checks that the boundary named in the header is the one used
// in the body.
TEST_F(TransfersTest, UploadSendsTheMultipartForm)
{
    server.enqueue("POST", "/api/deals/d1/files/upload-multiple", ScriptedResponse::json(200, "{}"));
    const mvk::MultipartFile file{"hello", QStringLiteral("files"), QStringLiteral("a.txt"), QStringLiteral("text/plain")};
    mvk::test::run(api().upload<mvk::EmptyResponse>(Endpoint::fileUpload("d1"), {{"deal_id", "d1"}}, file,
                                                     QStringLiteral("t"), 300s));
    const auto request = server.requestsTo(QStringLiteral("/api/deals/d1/files/upload-multiple")).first();
    const QByteArray contentType = request.header("Content-Type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=Boundary-"));
    // The boundary is new for each upload, so it is read back from the header. The first '=' is
    // the one after "boundary", as nothing before it in the asserted prefix holds another.
    const QString boundary = QString::fromLatin1(contentType.sliced(contentType.indexOf('=') + 1));
    // The expected body comes from multipartBody itself, so this shows only that the client sends
    // it unchanged; the format is pinned in GoldenBodies.
    EXPECT_EQ(request.body, mvk::multipartBody({{"deal_id", "d1"}}, file, boundary));
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer t");
}

TEST_F(TransfersTest, DownloadsLandInThePrivateDirectory)
{
    // Large enough to arrive in several reads: the body is scripted as two chunks of 150,000
    // bytes.
    const QByteArray body(300'000, 'd');
    ScriptedResponse r = bytes(200, body, false);
    r.headers = {{"Content-Disposition", "attachment; filename=\"../q1.pdf\""}};
    server.enqueue("GET", "/api/deals/d1/files/f1/download", r);
    QList<std::pair<qint64, qint64>> progress;
    const auto first = mvk::test::run(api().download(Endpoint::fileDownload("d1", "f1"), QStringLiteral("t"), std::nullopt,
                                                     [&progress](qint64 w, qint64 e) { progress.append({w, e}); }));
    // The suggestion has already been made safe: the "../" the server put before q1.pdf is gone.
    EXPECT_EQ(first.suggestedFilename, QStringLiteral("q1.pdf"));
    EXPECT_TRUE(first.path.startsWith(mvk::PrivateDirectory::root() + QStringLiteral("/downloads/")));
    // The file on disk has a fixed name. The server's name comes back only as a suggestion and has
    // no part in the path.
    EXPECT_TRUE(first.path.endsWith(QStringLiteral("/download")));
    QFile file(first.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
    // Clears the owner's read and write bits and expects nothing to be left, so any group, other
    // or execute bit fails. The User bits are masked as well because Qt also reports the current
    // user's access in them.
    EXPECT_EQ(QFileInfo(first.path).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser), 0);
    ASSERT_FALSE(progress.isEmpty());
    // The second number is the expected total, and -1 stands for an unknown one.
    EXPECT_EQ(progress.last(), std::make_pair(qint64(body.size()), qint64(-1))); // no declared length
    // Progress must grow with each report; a repeated count fails as much as a falling one.
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first);

    server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(200, "x", true));
    const auto second = mvk::test::run(api().download(Endpoint::fileDownload("d1", "f1"), std::nullopt));
    // Both files are called "download", so a folder for each download is what keeps the second
    // from overwriting the first.
    EXPECT_NE(QFileInfo(second.path).dir(), QFileInfo(first.path).dir());
    EXPECT_EQ(second.suggestedFilename, std::nullopt);
}

// Fails a download in three ways, by a 500, a 401 and a body cut short, and then compares the
// folder with what it held before.
TEST_F(TransfersTest, AFailedDownloadLeavesNothingBehind)
{
    const QString downloads = mvk::PrivateDirectory::folder(QStringLiteral("downloads"));
    // Reads the folder anew at each call. Hidden entries are included so that a leftover with a
    // leading dot is noticed too.
    const auto entries = [&downloads] { return QDir(downloads).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden); };
    // Taken before the first request and not assumed empty, since downloads that succeeded earlier
    // may still be there.
    const QStringList before = entries();
    const QByteArray page(5000, 'p');
    server.enqueue("GET", "/api/deals/d1/files/f1/download", bytes(500, page, true));
    const auto error = mvk::test::failureOf<APIError>(api().download(Endpoint::fileDownload("d1", "f1"), std::nullopt));
    // A failed download reports its error page as a fetch does, cut to 2048 of the 5000 bytes,
    // although a download's body normally goes to a file.
    EXPECT_EQ(error, APIError::httpError(500, page.first(2048)));
    server.enqueue("GET", "/api/deals/d1/files/f1/download", ScriptedResponse::json(401, "{}"));
    EXPECT_EQ(mvk::test::failureOf<APIError>(api().download(Endpoint::fileDownload("d1", "f1"), std::nullopt)),
              APIError::unauthorized());
    // A body cut short fails the download and removes its folder.
    server.setResponse("GET", "/api/deals/d1/files/f1/download",
                       ScriptedResponse{.status = 200, .body = "abc", .contentLength = 100, .dropConnection = true});
    // Three of the announced 100 bytes arrive after a status of 200, so the failure comes when the
    // download is already under way.
    mvk::test::failureOf<mvk::TransportError>(api().download(Endpoint::fileDownload("d1", "f1"), std::nullopt));
    // One comparison covers all three failures. entryList sorts by name by default, so the two
    // lists match whenever the same entries are there.
    EXPECT_EQ(entries(), before);
}
