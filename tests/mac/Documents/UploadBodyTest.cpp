// The upload body on disk (byte-exact against golden files) and the uploader against the
// stand-in server: statuses, progress, cancellation and no body file left behind.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/TransportError.h"
#include "MarviskMac/Documents/FileUploader.h"
#include "MarviskMac/Documents/MultipartUploadBody.h"
#include "standin/StandinServer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace mvk;
using MultipartUploadBody::PrepareError;

namespace {

// The boundary is written into the body, so it must be fixed for a byte-exact comparison. Changing
// it means changing the golden files as well.
const QString kBoundary = QStringLiteral("Boundary-0F1E2D3C-GOLDEN");

// Creates a source file and returns its URL. The data is flushed when the QFile closes on return,
// so the caller can read it straight away.
QUrl writeSource(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Hidden and System widen the listing to dot files, pipes and broken links, so a leftover of an
// odd kind is noticed too.
QStringList bodyFiles()
{
    return QDir(FileUploader::bodyDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST(UploadBodyTest, BodiesMatchTheGoldenFiles)
{
    struct Case
    {
        const char *golden;
        QString dealId;
        QString name;
        QByteArray bytes;
    };
    // The length 21 is passed explicitly because the data contains a zero byte, where a plain C
    // string would end: 8 for the PDF mark, 2 for the line break, 8 for the text, then the line
    // feed, the zero and 0xff.
    const QList<Case> cases = {
        {"upload-empty.bin", QStringLiteral("deal-1"), QStringLiteral("empty.pdf"), {}},
        // Quotes, backslashes and a line break in the name; the deal id goes in verbatim.
        {"upload-names.bin", QStringLiteral("deal \"two\"\\/\u00e9"), QStringLiteral("q\"uote\"\\back\\slash\nline_\u00e9.PDF"),
         QByteArray("%PDF-1.4\r\nline two\n\0\xff", 21)},
        {"upload-noext.bin", QStringLiteral("deal-3"), QStringLiteral("notes"), "plain notes\n"},
    };
    QTemporaryDir sources;
    // Neither folder of this path exists yet, so preparing the body has to create both levels.
    const QString bodies = QDir(sources.path()).filePath(QStringLiteral("nested/bodies"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        const auto prepared = MultipartUploadBody::prepareUploadBody(writeSource(sources, c.name, c.bytes), c.dealId,
                                                                     kBoundary, bodies);
        const QByteArray expected =
            readAll(test::sourcePath(QStringLiteral("tests/mac/Documents/golden/") + QLatin1String(c.golden)));
        EXPECT_EQ(readAll(prepared.bodyFilePath), expected);
        // The count covers the whole body with its part headers and closing boundary, not just the
        // source, so it is above 0 even for the empty file.
        EXPECT_EQ(prepared.byteCount, expected.size());
        EXPECT_EQ(prepared.contentType, QStringLiteral("multipart/form-data; boundary=") + kBoundary);
        // The stale-body cleanup test at the end of these tests uses names with the same prefix.
        EXPECT_TRUE(QFileInfo(prepared.bodyFilePath).fileName().startsWith(QStringLiteral("mvk-upload-")));
        // Zeroed first, so a failing stat leaves mode 0 and the check below fails instead of
        // reading garbage.
        struct stat info {};
        ::stat(QFile::encodeName(prepared.bodyFilePath).constData(), &info);
        // The body is a copy of the user's document, so only the owner may read or write it.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST(UploadBodyTest, LargeFilesArriveWholeAcrossChunks)
{
    QTemporaryDir dir;
    // Two full chunks and 123 bytes more, so the copy loop goes round several times and ends on a
    // partial chunk.
    QByteArray bytes(int(MultipartUploadBody::kChunkSize * 2 + 123), Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes, which could hide a lost or swapped block. Adding i /
    // 4093 shifts the pattern: byte 0 is 0, and byte 4096 is 28672 + 1, which is 1 modulo 256.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4093);
    const auto prepared = MultipartUploadBody::prepareUploadBody(writeSource(dir, QStringLiteral("big.bin"), bytes),
                                                                 QStringLiteral("d"), kBoundary, dir.filePath("b"));
    const QByteArray body = readAll(prepared.bodyFilePath);
    const QByteArray closing = "\r\n--" + kBoundary.toUtf8() + "--\r\n";
    ASSERT_TRUE(body.endsWith(closing));
    // The file's bytes are located from the end, by stepping back over the closing boundary and
    // the known length, so the test does not depend on the length of the part headers.
    EXPECT_EQ(body.sliced(body.size() - closing.size() - bytes.size(), bytes.size()), bytes);
}

TEST(UploadBodyTest, FoldersAndUnreadableFilesAreRefusedWithoutLeavingABody)
{
    QTemporaryDir dir;
    const QString bodies = dir.filePath(QStringLiteral("bodies"));
    QDir().mkpath(dir.filePath(QStringLiteral("Data room")));
    try {
        MultipartUploadBody::prepareUploadBody(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Data room"))),
                                               QStringLiteral("d"), kBoundary, bodies);
        // Reached only if nothing was thrown. FAIL() also leaves the test, so the later checks do
        // not run on a wrong result.
        FAIL();
    } catch (const PrepareError &error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Data room is a folder. Drop the files inside it instead."));
    }
    try {
        MultipartUploadBody::prepareUploadBody(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.pdf"))),
                                               QStringLiteral("d"), kBoundary, bodies);
        FAIL();
    } catch (const PrepareError &error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Couldn't read gone.pdf."));
    }
    // Both refusals share this folder, so one check at the end covers them. A folder that was
    // never created lists as empty as well.
    EXPECT_TRUE(QDir(bodies).entryList(QDir::Files).isEmpty());
}

// A source that is not a regular file is prepared in a child process (this test again, in
// its child role), so a regression that blocks in open() or copies a device without end
// hangs or kills only the child: its file size is capped, and the parent stops waiting at a
// deadline that only a hang reaches.
TEST(UploadBodyTest, DevicesAndPipesAreRefusedBeforeAnythingIsWritten)
{
    // The variable selects the role: set, this process is the child and prepares one source;
    // unset, it is the parent that starts the children.
    const QByteArray childSource = qgetenv("MARVISK_UPLOAD_CHILD_SOURCE");
    if (!childSource.isEmpty()) {
        // The cap is 8 MiB. A copy of /dev/zero would reach it quickly and stop there instead of
        // filling the disk.
        const rlimit fileSize{8 * 1024 * 1024, 8 * 1024 * 1024};
        // A child killed by the cap would otherwise be able to leave a core file.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL); // crossing the cap kills the child rather than failing a write
        QString outcome;
        try {
            MultipartUploadBody::prepareUploadBody(QUrl::fromLocalFile(QFile::decodeName(childSource)),
                                                   QStringLiteral("d"), kBoundary,
                                                   qEnvironmentVariable("MARVISK_UPLOAD_CHILD_BODIES"));
            outcome = QStringLiteral("prepared");
        } catch (const PrepareError &error) {
            outcome = QStringLiteral("%1:%2").arg(int(error.kind())).arg(error.errorDescription());
        }
        // The parent searches the child's standard output for this line. It holds the error kind
        // as a number and the text, or "prepared" if nothing was refused.
        std::printf("outcome=%s\n", qPrintable(outcome));
        // Without this return the child would go on into the parent's part and start children of
        // its own.
        return;
    }

    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    // Nothing ever opens the pipe for writing, which is what makes a blocking open for reading
    // wait without end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        QString source;
        QString description;
    };
    const QList<Case> cases = {
        {fifo, QStringLiteral("Couldn't read pipe.pdf.")},              // no writer: a blocking open waits forever
        {QStringLiteral("/dev/zero"), QStringLiteral("Couldn't read zero.")}, // reads without end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        // Each source gets its own folder, such as bodies-pipe.pdf and bodies-zero, so a leftover
        // can be traced to its case.
        const QString bodies = dir.filePath(QStringLiteral("bodies-") + QFileInfo(c.source).fileName());
        // Starts from the parent's environment because setProcessEnvironment() replaces the whole
        // set; the child still needs the usual variables to run.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MARVISK_UPLOAD_CHILD_SOURCE"), c.source);
        environment.insert(QStringLiteral("MARVISK_UPLOAD_CHILD_BODIES"), bodies);
        QProcess child;
        child.setProcessEnvironment(environment);
        // Only the error channel is passed through. Standard output stays captured, as the outcome
        // line is read from it below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs this same program again; the filter limits the child to this one test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=UploadBodyTest.DevicesAndPipesAreRefusedBeforeAnythingIsWritten")});
        ASSERT_TRUE(child.waitForStarted());
        // After the kill a second wait collects the child, so the QProcess is not destroyed while
        // it still runs. The loop then goes on to the next source.
        if (!child.waitForFinished(30'000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "preparing the body did not return";
            continue;
        }
        // A child ended by a signal, such as the one for crossing the size cap, reports a crash
        // exit and fails here.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        // The line break in the pattern makes the description match up to its end, so a longer
        // text would not pass.
        EXPECT_TRUE(output.contains(QStringLiteral("outcome=%1:%2\n")
                                        .arg(int(PrepareError::Kind::unreadable))
                                        .arg(c.description)))
            << output.toStdString();
        EXPECT_TRUE(QDir(bodies).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }
}

TEST(UploadBodyTest, MimeTypesAndFormFilenames)
{
    using MultipartUploadBody::mimeType;
    // The extension comes without its dot and in whatever case the file name has: "PDF" and "Xlsx"
    // are found like their lower-case forms. Empty and unknown extensions give the general binary
    // type.
    EXPECT_EQ(mimeType(QStringLiteral("PDF")), QStringLiteral("application/pdf"));
    EXPECT_EQ(mimeType(QStringLiteral("Xlsx")),
              QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    EXPECT_EQ(mimeType(QStringLiteral("docx")),
              QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"));
    EXPECT_EQ(mimeType(QString()), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(mimeType(QStringLiteral("zzunknownzz")), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(mimeType(QStringLiteral("csv")), QStringLiteral("text/csv"));

    using MultipartUploadBody::formFilename;
    EXPECT_EQ(formFilename(QString()), QStringLiteral("upload"));
    // Characters that would break the quoted filename in the part header are replaced one for one:
    // CR and LF each become an underscore, the backslash too, and double quotes become single
    // ones.
    EXPECT_EQ(formFilename(QStringLiteral("a\r\nb\\\"c\".pdf")), QStringLiteral("a__b_'c'.pdf"));
    // Characters outside the basic Unicode plane take two QString units and must come through
    // unsplit.
    EXPECT_EQ(formFilename(QStringLiteral("\U0001F4C4 Bericht.pdf")), QStringLiteral("\U0001F4C4 Bericht.pdf"));
}

namespace {

// Gives each test its own server and uploader. The uploader is default-constructed and gets its
// address only in SetUp(), since the server's base URL is read after listen().
struct UploaderFixture : ::testing::Test
{
    standin::StandinServer server;
    QTemporaryDir dir;
    FileUploader uploader;
    QString token;

    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        uploader.baseURL = server.baseUrl();
        uploader.session = noCacheSession();
        // The token is good for an hour from the server's own clock, so its validity does not hang
        // on the machine's time.
        token = server.issueToken(server.workspace().users.first().id, server.now().addSecs(3600));
    }
    QString dealId() const { return server.workspace().deals.first().id; }
    QString uploadPath(const QString &deal) const { return QStringLiteral("/api/deals/") + deal + QStringLiteral("/files/upload-multiple"); }

    // Runs one upload to its end and returns the answer's bytes, or lets the error through. The
    // progress list is held by pointer, which works because the call does not return before the
    // upload is over. Without a list the callback stays empty.
    QByteArray upload(const QUrl &file, QList<double> *progress = nullptr, CancellationToken cancel = {})
    {
        UploadProgress report;
        if (progress)
            report = [progress](double f) { progress->append(f); };
        return test::run(uploader.uploadFileBytes(file, dealId(), token, report, cancel));
    }
};

} // namespace

TEST_F(UploaderFixture, StreamsTheBodyWithHeadersAndProgressAndDeletesIt)
{
    QByteArray bytes(3 * 1024 * 1024 + 5, 'x');
    QList<double> progress;
    const QByteArray answer = upload(writeSource(dir, QStringLiteral("Model.xlsx"), bytes), &progress);
    EXPECT_TRUE(answer.contains("\"success\""));

    const auto requests = server.requestsTo(uploadPath(dealId()));
    ASSERT_EQ(requests.size(), 1);
    const auto &request = requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token.toUtf8());
    // The uploader makes a new boundary itself, so only its fixed beginning can be checked here.
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary=Boundary-"));
    const auto recorded = server.lastUpload();
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->files().size(), 1);
    // The part parsed by the server must equal the source, here 3145733 bytes, which checks the
    // framing as well as the content.
    EXPECT_EQ(recorded->files().first().data, bytes);
    EXPECT_EQ(*recorded->files().first().filename, QStringLiteral("Model.xlsx"));

    ASSERT_FALSE(progress.isEmpty());
    // A report of 0 is not allowed and neither is one above 1; the last one must be exactly 1.
    for (double f : progress)
        EXPECT_TRUE(f > 0 && f <= 1.0) << f;
    EXPECT_EQ(progress.last(), 1.0);
    EXPECT_TRUE(bodyFiles().isEmpty());
}

TEST_F(UploaderFixture, StatusesMapToTheKitErrorsAndLeaveNoBody)
{
    const QUrl file = writeSource(dir, QStringLiteral("a.pdf"), "%PDF");
    struct Case
    {
        int status;
        QByteArray body;
        APIError expected;
    };
    // A 413 or 500 keeps status and body in the error, so a caller can look for a reason in it. A
    // 401 becomes the unauthorized error, without the body.
    const QList<Case> cases = {
        {413, R"({"detail":"too big"})", APIError::httpError(413, R"({"detail":"too big"})")},
        {500, "oops", APIError::httpError(500, "oops")},
        {401, R"({"detail":"expired"})", APIError::unauthorized()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        server.enqueue("POST", uploadPath(dealId()), standin::ScriptedResponse::json(c.status, c.body));
        try {
            upload(file);
            ADD_FAILURE() << "no error";
        } catch (const APIError &error) {
            EXPECT_EQ(error, c.expected);
        }
        EXPECT_TRUE(bodyFiles().isEmpty());
    }
}

TEST_F(UploaderFixture, AnUploadWhoseConnectionDropsGoesOutOnceAndLeavesNoBody)
{
    const QUrl file = writeSource(dir, QStringLiteral("a.pdf"), "%PDF");
    // The second upload can then reuse an open connection. A reused connection that drops is the
    // case where an HTTP client may repeat a request by itself, and a repeated POST could store
    // the file twice.
    upload(file); // leaves a kept-alive connection behind
    // Drops the first upload from the log, so the count of 1 below speaks of the second alone.
    server.clearRequests();
    server.enqueue("POST", uploadPath(dealId()), standin::ScriptedResponse{.status = 0, .dropConnection = true});
    try {
        upload(file);
        ADD_FAILURE() << "no error";
    } catch (const TransportError &error) {
        EXPECT_EQ(error.code(), QNetworkReply::RemoteHostClosedError);
    }
    EXPECT_EQ(server.requestsTo(uploadPath(dealId())).size(), 1);
    EXPECT_TRUE(bodyFiles().isEmpty());
}

TEST_F(UploaderFixture, IdsGoThroughTheEndpointAndUnusableOnesSendNothing)
{
    const QUrl file = writeSource(dir, QStringLiteral("a.pdf"), "%PDF");
    try {
        // As a path segment ".." would climb out of the deals path, so the id is refused with an
        // error before any request goes out.
        test::run(uploader.uploadFileBytes(file, QStringLiteral(".."), token, {}));
        FAIL();
    } catch (const APIError &error) {
        EXPECT_EQ(error.kind(), APIError::Kind::invalidURL);
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(bodyFiles().isEmpty());

    // A slash stays inside its segment; the body's deal_id stays verbatim.
    server.setResponse("POST", uploadPath(QStringLiteral("a%2Fb")), standin::ScriptedResponse::json(200, R"({"success":true})"));
    test::run(uploader.uploadFileBytes(file, QStringLiteral("a/b"), token, {}));
    ASSERT_EQ(server.requests().size(), 1);
    // The raw path is compared because decoding would turn %2F back into a slash and hide a split
    // segment.
    EXPECT_EQ(server.requests().first().rawPath, "/api/deals/a%2Fb/files/upload-multiple");
    // In the form field the id follows the blank line after the part's headers and ends at a line
    // break, with its slash unescaped.
    EXPECT_TRUE(server.requests().first().body.contains("\r\n\r\na/b\r\n"));
}

TEST_F(UploaderFixture, CancellingMidUploadAbortsAndDeletesTheBody)
{
    standin::ScriptedResponse never;
    never.status = 0; // the answer never comes
    server.setResponse("POST", uploadPath(dealId()), never);
    CancellationToken cancel;
    // Called from within the event loop that upload() runs, once the server has the request. The
    // upload received a copy of the token, so cancelling this one works only because copies share
    // their state.
    QObject::connect(&server, &standin::StandinServer::requestReceived, &server, [&] {
        EXPECT_EQ(bodyFiles().size(), 1); // the body exists while it is sent
        cancel.cancel();
    });
    EXPECT_THROW(upload(writeSource(dir, QStringLiteral("a.pdf"), "%PDF"), nullptr, cancel), CancellationError);
    EXPECT_TRUE(bodyFiles().isEmpty());
}

TEST_F(UploaderFixture, ProgressFractionsIgnoreUnknownTotalsAndAreCapped)
{
    // A total of 0 or below gives no fraction, which avoids a division by zero and a negative
    // result. With a known total, 5 of 10 gives 0.5, and 15 of 10 would give 1.5 but is capped at
    // 1.
    EXPECT_EQ(FileUploader::progressFraction(10, 0), std::nullopt);
    EXPECT_EQ(FileUploader::progressFraction(10, -1), std::nullopt);
    EXPECT_EQ(FileUploader::progressFraction(15, 10), 1.0);
    EXPECT_EQ(FileUploader::progressFraction(5, 10), 0.5);
}

TEST(UploadBodyDirectoryTest, BodiesLiveOnDiskPrivatelyAndStaleOnesGo)
{
    const QString folder = FileUploader::bodyDirectory();
    EXPECT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    // lstat looks at the folder entry itself, so a link in its place would be judged by its own
    // mode and not by its target's.
    struct stat info {};
    ::lstat(QFile::encodeName(folder).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A dead instance's body goes, this instance's stays.
    QFile(folder + QStringLiteral("/mvk-upload-0123456789abcdef0123456789abcdef-X")).open(QIODevice::WriteOnly);
    // Cleanup tells bodies apart by the instance id after the prefix. Dropping it from the name
    // would make a running instance's body look stale.
    const QString mine = folder + QStringLiteral("/mvk-upload-") + PrivateDirectory::instanceId() + QStringLiteral("-Y");
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // enough because only names matter here.
    QFile(mine).open(QIODevice::WriteOnly);
    EXPECT_EQ(FileUploader::removeStaleBodies(), 1);
    // The list must match exactly, so this also shows that no other body was in the folder.
    EXPECT_EQ(bodyFiles(), QStringList{QFileInfo(mine).fileName()});
}
