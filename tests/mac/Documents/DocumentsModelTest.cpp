// The documents model's list and upload queue against the stand-in: order, the one reload
// after an accepted drain, files added mid-drain, the session's end, the row texts.
#include "fixtures/PerDealModelFixture.h"
#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/TransportError.h"
#include "MarviskMac/Documents/DocumentsModel.h"
#include "MarviskMac/Documents/MultipartUploadBody.h"
#include "standin/HttpRequestReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace mvk {
namespace {

using standin::ScriptedResponse;
using State = UploadItem::State;

// Both paths spell out this id by hand, so a change of the deal id has to be made in all three
// strings. The count of kFiles requests stands for the number of list loads.
const QString kDeal = QStringLiteral("d-harbor");
const QString kFiles = QStringLiteral("/api/deals/d-harbor/files");
const QString kUpload = QStringLiteral("/api/deals/d-harbor/files/upload-multiple");

// The base class owns the model; documents is a plain pointer to it, set once in the constructor.
// A second makeModel() destroys the model that documents points to, so a test that calls it must
// set the pointer again.
struct DocumentsFixture : test::PerDealModelFixture<DocumentsModel>
{
    QTemporaryDir dir;
    DocumentsModel *documents = nullptr;

    DocumentsFixture() : PerDealModelFixture(kDeal)
    {
        documents = &makeModel();
    }
    DocumentsModel &makeModel()
    {
        const FileUploader uploader{server.baseUrl(), noCacheSession(), FileUploader::kDefaultTimeout};
        model = std::make_unique<DocumentsModel>(dealId, api, uploader, auth.get());
        return *model;
    }
    // Writes a small local file and returns its URL. The QFile closes on return, which flushes the
    // bytes before the caller can queue the file. A name used twice overwrites the earlier file.
    QUrl file(const QString &name, const QByteArray &bytes = "%PDF-1.4")
    {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return QUrl::fromLocalFile(out.fileName());
    }
    // Runs the event loop until the queue is idle. False means the wait ran out, so tests assert
    // on it before they look at rows.
    bool drained() { return test::spinUntil([this] { return !documents->isDrainingQueue(); }); }
    // Lists names in the order the server recorded the uploads, which is how tests check sending
    // order. It dereferences the filename of the first part, so each recorded upload must carry a
    // named file.
    QStringList uploadedNames() const
    {
        QStringList names;
        for (const auto &upload : server.uploads())
            names.append(*upload.files().first().filename);
        return names;
    }
    // Reduces the rows to their kinds, dropping message texts, so a whole queue can be compared
    // with one list.
    QList<State::Kind> states() const
    {
        QList<State::Kind> out;
        for (const UploadItem &item : documents->uploads())
            out.append(item.state.kind);
        return out;
    }
    // The body directory is static and not part of the fixture, so a body left behind by an
    // earlier test also makes this false. A directory that does not exist counts as empty.
    bool noBodiesLeft() const
    {
        return QDir(FileUploader::bodyDirectory()).entryList(QDir::Files).isEmpty();
    }
};

TEST(DocumentsModel, QueuedFilesUploadInOrderWithOneReload)
{
    DocumentsFixture f;
    f.documents->enqueueUploads({f.file(QStringLiteral("a.pdf")), QUrl(QStringLiteral("https://example.com/x.pdf")),
                                 f.file(QStringLiteral("b.xlsx")), f.file(QStringLiteral("c.docx"))});
    ASSERT_EQ(f.documents->uploads().size(), 3); // the web address is ignored
    // Checked before the event loop runs again, so no upload can have finished yet.
    EXPECT_TRUE(f.documents->hasActiveUploads());
    ASSERT_TRUE(f.drained());
    EXPECT_EQ(f.uploadedNames(), (QStringList{"a.pdf", "b.xlsx", "c.docx"}));
    EXPECT_EQ(f.states(), (QList<State::Kind>{State::Kind::done, State::Kind::done, State::Kind::done}));
    for (const UploadItem &item : f.documents->uploads())
        EXPECT_EQ(item.fraction, 1.0);
    // Three accepted files cause one list request, made by the drain itself: the test never calls
    // loadDocuments(), yet hasLoaded() turns true.
    EXPECT_EQ(f.requestCount(kFiles), 1);
    EXPECT_TRUE(f.documents->hasLoaded());
    // Compared with the server's list as it stands after the uploads, not with a fixed number, so
    // the seeded files may change.
    EXPECT_EQ(f.documents->totalCount(), f.server.workspace().filesOf(kDeal).size());
    EXPECT_FALSE(f.documents->hasActiveUploads());
    EXPECT_TRUE(f.noBodiesLeft());

    f.documents->clearFinished();
    EXPECT_TRUE(f.documents->uploads().isEmpty());
}

TEST(DocumentsModel, ADrainWhereEveryFileFailsDoesNotReload)
{
    DocumentsFixture f;
    // The scripted answers are used up in order, one for each POST: the 500 goes to a.pdf and the
    // unsuccessful 200 to b.pdf. The folder fails while its body is prepared, so it needs no
    // answer.
    f.server.enqueue("POST", kUpload, ScriptedResponse::error(500, QStringLiteral("Storage is full")));
    f.server.enqueue("POST", kUpload, ScriptedResponse::json(200, R"({"success":false})"));
    QDir().mkpath(f.dir.filePath(QStringLiteral("Room")));
    // A folder given with its trailing slash still goes by its own name.
    f.documents->enqueueUploads({f.file(QStringLiteral("a.pdf")), f.file(QStringLiteral("b.pdf")),
                                 QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("Room")) + QLatin1Char('/'))});
    ASSERT_TRUE(f.drained());
    EXPECT_EQ(f.requestCount(kFiles), 0);
    const auto &rows = f.documents->uploads();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].state, State::failed(QStringLiteral("Storage is full")));
    // The answer has neither errors nor a message, so the row falls back to the general text.
    EXPECT_EQ(rows[1].state, State::failed(QStringLiteral("The server did not accept this file.")));
    // The last path segment of a URL ending in a slash is empty, so the name has to be taken with
    // the slash removed.
    EXPECT_EQ(rows[2].filename, QStringLiteral("Room"));
    EXPECT_EQ(rows[2].state, State::failed(QStringLiteral("Room is a folder. Drop the files inside it instead.")));
}

TEST(DocumentsModel, FilesAddedMidDrainAreTakenByIt)
{
    DocumentsFixture f;
    bool addedDuringUpload = false;
    bool addedDuringReload = false;
    // The slot runs while the model is waiting for the answer to that very request. The flags let
    // each branch act once; without them the POST for second.pdf would queue yet another file.
    // Sequence: POST first, add second, POST second, GET list, add third, POST third, GET list.
    QObject::connect(&f.server, &standin::StandinServer::requestReceived, f.documents,
                     [&](const standin::RecordedRequest &request) {
                         const QString path = QString::fromUtf8(request.decodedPath());
                         if (path == kUpload && !addedDuringUpload) {
                             addedDuringUpload = true;
                             f.documents->enqueueUploads({f.file(QStringLiteral("second.pdf"))});
                         } else if (path == kFiles && !addedDuringReload) {
                             addedDuringReload = true;
                             f.documents->enqueueUploads({f.file(QStringLiteral("third.pdf"))});
                         }
                     });
    f.documents->enqueueUploads({f.file(QStringLiteral("first.pdf"))});
    ASSERT_TRUE(f.drained());
    EXPECT_EQ(f.uploadedNames(), (QStringList{"first.pdf", "second.pdf", "third.pdf"}));
    EXPECT_EQ(f.requestCount(kFiles), 2); // after the first two, then after the third
    EXPECT_FALSE(f.documents->hasActiveUploads());
}

TEST(DocumentsModel, NoTokenAtTheStartFailsTheQueuedRowsAndEndsTheSession)
{
    DocumentsFixture f;
    test::run(f.authService->logout());
    f.documents->enqueueUploads({f.file(QStringLiteral("a.pdf")), f.file(QStringLiteral("b.pdf"))});
    // There is no wait before this check: without a token the rows fail inside enqueueUploads()
    // and no drain is left running.
    EXPECT_FALSE(f.documents->isDrainingQueue());
    for (const UploadItem &item : f.documents->uploads())
        EXPECT_EQ(item.state, State::failed(AuthModel::kSessionExpired));
    // Two rows fail but the session ends once, not once for each row.
    EXPECT_EQ(f.sessionsEnded, 1);
    EXPECT_TRUE(f.server.requests().isEmpty());
}

TEST(DocumentsModel, ARefusedUploadEndsTheSessionAndInvalidatesTheQueue)
{
    DocumentsFixture f;
    f.server.enqueue("POST", kUpload, ScriptedResponse::error(401, QStringLiteral("expired")));
    f.documents->enqueueUploads({f.file(QStringLiteral("a.pdf")), f.file(QStringLiteral("b.pdf"))});
    ASSERT_TRUE(f.drained());
    // A 401 shows the session text and not the server's own "expired".
    EXPECT_EQ(f.documents->uploads()[0].state, State::failed(AuthModel::kSessionExpired));
    EXPECT_EQ(f.sessionsEnded, 1);
    EXPECT_TRUE(f.documents->isInvalidated());
    // The server logs the refused POST as a request but not as an upload, so this is 0 while the
    // request count is 1.
    EXPECT_EQ(f.server.uploads().size(), 0);
    EXPECT_EQ(f.requestCount(kUpload), 1); // the second file is never sent

    // An invalidated model ignores new files, so the two old rows remain and no third appears.
    f.documents->enqueueUploads({f.file(QStringLiteral("c.pdf"))});
    EXPECT_EQ(f.documents->uploads().size(), 2);
}

TEST(DocumentsModel, InvalidatingMidUploadAbortsItAndLeavesNoBody)
{
    DocumentsFixture f;
    ScriptedResponse never;
    never.status = 0;
    f.server.setResponse("POST", kUpload, never);
    // Invalidates at the moment the server has the request and the client waits for an answer that
    // will not come, so the upload is certain to be in flight.
    QObject::connect(&f.server, &standin::StandinServer::requestReceived, f.documents,
                     [&] { f.documents->invalidate(); });
    f.documents->enqueueUploads({f.file(QStringLiteral("a.pdf"))});
    // Both conditions are needed: before the body is written the directory is empty too, and only
    // the request count shows that the upload had begun.
    EXPECT_TRUE(test::spinUntil([&] { return f.noBodiesLeft() && f.requestCount(kUpload) == 1; }));
    EXPECT_FALSE(f.documents->isDrainingQueue());
    EXPECT_EQ(f.documents->uploads()[0].state.kind, State::Kind::uploading); // left as it was
    // The abort must also close the socket, which the server sees as its open connections falling
    // to 0.
    EXPECT_TRUE(test::spinUntil([&] { return f.server.openConnections() == 0; }));
}

TEST(DocumentsModel, ListLoadsKeepTheirRulesAndTexts)
{
    DocumentsFixture f;
    // A QCoro task starts running when it is called, so this load is already in flight when the
    // second call comes. The second one returns without a request, which leaves the count at 1.
    QCoro::Task<void> first = f.documents->loadDocuments();
    test::run(f.documents->loadDocuments()); // returns at once
    test::run(std::move(first));
    EXPECT_EQ(f.requestCount(kFiles), 1);
    EXPECT_EQ(f.documents->files().size(), f.server.workspace().filesOf(kDeal).size());

    // A failed reload shows a fixed text instead of the server's "boom" and keeps the earlier list
    // and the loaded flag.
    f.server.enqueue("GET", kFiles, ScriptedResponse::error(500, QStringLiteral("boom")));
    test::run(f.documents->loadDocuments());
    EXPECT_EQ(f.documents->errorMessage(), QStringLiteral("Couldn't load documents."));
    EXPECT_TRUE(f.documents->hasLoaded());
    EXPECT_FALSE(f.documents->files().isEmpty());
}

TEST(DocumentsModel, UploadFailuresReadAsTheirTexts)
{
    using M = MultipartUploadBody::PrepareError;
    // The generic parameter keeps the concrete error type, so the exception pointer holds the same
    // type a real throw would.
    const auto text = [](auto error) { return DocumentsModel::uploadErrorMessage(std::make_exception_ptr(error)); };
    EXPECT_EQ(text(M(M::Kind::unreadable, QStringLiteral("x.pdf"))), QStringLiteral("Couldn't read x.pdf."));
    // Status 413 has its own text, which wins over the detail in the body.
    EXPECT_EQ(text(APIError::httpError(413, R"({"detail":"big"})")), QStringLiteral("This file is too large to upload."));
    // The message is found inside a nested detail object and trimmed: the two leading spaces and
    // the trailing space and line break go.
    EXPECT_EQ(text(APIError::httpError(500, R"({"detail":{"message":"  Virus scan failed \n"}})")),
              QStringLiteral("Virus scan failed"));
    // With no body to read a reason from, the text falls back to the status number.
    EXPECT_EQ(text(APIError::httpError(502, {})), QStringLiteral("Upload failed (HTTP 502)."));
    const QString connection = QStringLiteral("Upload failed. Check your connection and try again.");
    EXPECT_EQ(text(APIError::invalidURL(QStringLiteral("/x"))), connection);
    EXPECT_EQ(text(APIError::invalidResponse()), connection);
    EXPECT_EQ(text(TransportError(QNetworkReply::TimeoutError, QStringLiteral("slow"))), connection);
}

// A file over the server's body limit: the server refuses it at the head and reads the rest
// away, so the client, still writing, gets the 413. The body goes from disk to the socket in
// pieces; the process never holds it.
TEST(DocumentsModel, AnUploadOverTheServersLimitReadsAsTooLargeWithFlatMemory)
{
    DocumentsFixture f;
    constexpr qint64 kSize = 300 * 1024 * 1024;
    // Keeps the test meaningful: if the server's limit were raised past 300 MiB, the file would be
    // accepted and the build should stop here instead.
    static_assert(kSize > standin::HttpRequestReader::kMaxBodyBytes);
    QFile big(f.dir.filePath(QStringLiteral("big.pdf")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kSize)); // sparse: no disk, no memory
    big.close();
    // The peak has to be reset before the baseline is read; otherwise a high mark from an earlier
    // test would count as growth here.
    test::resetPeak();
    const qint64 before = test::statusKiB("VmRSS:");
    f.documents->enqueueUploads({QUrl::fromLocalFile(big.fileName())});
    ASSERT_TRUE(test::spinUntil([&] { return !f.documents->isDrainingQueue(); }, 100'000));
    ASSERT_EQ(f.documents->uploads().size(), 1);
    EXPECT_EQ(f.documents->uploads()[0].state, State::failed(QStringLiteral("This file is too large to upload.")));
    const qint64 grownKiB = test::statusKiB("VmHWM:") - before;
    // Reading the whole body into memory would add about 307200 KiB, far above the bound of 65536
    // KiB. Sanitizers add memory of their own, so the bound is skipped under them.
    if (!test::kSanitized) {
        EXPECT_LT(grownKiB, 64 * 1024);
    }
    EXPECT_TRUE(f.server.uploads().isEmpty());
    EXPECT_TRUE(f.noBodiesLeft());
}

TEST(DocumentsModel, ServerRefusalsInsideASuccessfulAnswer)
{
    DocumentsFixture f;
    // The order of precedence: an entry in errors fails the row even with success true, and it
    // wins over message "m". Without errors, the message of an unsuccessful answer is used. An
    // empty 204 cannot be read as an answer and gets the connection text.
    f.server.enqueue("POST", kUpload,
                     ScriptedResponse::json(200, R"({"success":true,"errors":["Duplicate file"],"message":"m"})"));
    f.server.enqueue("POST", kUpload, ScriptedResponse::json(200, R"({"success":false,"message":"Quota reached"})"));
    f.server.enqueue("POST", kUpload, ScriptedResponse::json(204, ""));
    f.documents->enqueueUploads(
        {f.file(QStringLiteral("a.pdf")), f.file(QStringLiteral("b.pdf")), f.file(QStringLiteral("c.pdf"))});
    ASSERT_TRUE(f.drained());
    const auto &rows = f.documents->uploads();
    EXPECT_EQ(rows[0].state, State::failed(QStringLiteral("Duplicate file")));
    EXPECT_EQ(rows[1].state, State::failed(QStringLiteral("Quota reached")));
    EXPECT_EQ(rows[2].state, State::failed(QStringLiteral("Upload failed. Check your connection and try again.")));
    // A 2xx status alone does not count as accepted, so no file here leads to a reload.
    EXPECT_EQ(f.requestCount(kFiles), 0);
}

} // namespace
} // namespace mvk
