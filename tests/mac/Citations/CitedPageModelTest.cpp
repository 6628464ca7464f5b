/*
 * Follows a citation through the model: from selection to resolved target, to bytes from the
 * server or the cache, to the state shown, and on to a private copy handed to the default app.
 * Tests script server failures, wait for the load or the open to finish, and compare states,
 * request counts and folders on disk. One test puts a GatedService in front of the live one to
 * hold an answer back, and the last calls exportCitedFile directly. Gate is a Q_OBJECT class in a
 * source file, which is why the generated .moc is included at the end.
 */
#include "CitedPageFixture.h"

#include "MarviskKit/Files/FileError.h"
#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Citations/CitedPageModel.h"
#include "MarviskMac/Citations/LiveCitedPageService.h"
#include "support/TestSupport.h"

#include <QDir>
#include <qcorosignal.h>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mvk;
using Kind = CitedPageState::Kind;
using standin::ScriptedResponse;

namespace {

using test::citation;
using test::kDeal;
using test::modeOf;
using ModelFixture = test::CitedPageFixture;

// Turns a signal into something a coroutine can wait for, so the test itself decides when the held
// answer goes on.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void open();
};

// The live service, except that resolving "f-scan" first waits for the gate.
struct GatedService : CitedPageService
{
    GatedService(std::shared_ptr<CitedPageService> inner, std::shared_ptr<Gate> gate)
        : inner(std::move(inner)), gate(std::move(gate))
    {
    }
    // The parameters are taken by value and so live in the coroutine's frame; references could
    // dangle by the time the gate opens.
    QCoro::Task<CitationTarget> resolve(CitationResolveRequest request, QString dealId,
                                        CancellationToken cancel) override
    {
        if (request.documentId == u"f-scan") {
            // Set just before the wait begins, in the same run of the coroutine. A test that has
            // seen it can emit open() without the signal being missed.
            held = true;
            co_await qCoro(gate.get(), &Gate::open);
            // Gets an empty token in place of cancel, so the request completes even after the
            // model has cancelled this load.
            CitationTarget target = co_await inner->resolve(request, dealId, {});
            released = true;
            co_return target;
        }
        CitationTarget target = co_await inner->resolve(request, dealId, cancel);
        co_return target;
    }
    QCoro::Task<QByteArray> fetchFile(QString dealId, QString fileId, CancellationToken cancel) override
    {
        QByteArray bytes = co_await inner->fetchFile(dealId, fileId, cancel);
        co_return bytes;
    }
    std::shared_ptr<CitedPageService> inner;
    std::shared_ptr<Gate> gate;
    bool held = false;
    bool released = false;
};

} // namespace

TEST(CitedPageModelTest, LoadsThePDFAndShowsItAgainFromTheCache)
{
    ModelFixture f;
    int selectionSignals = 0;
    QObject::connect(&f.model, &CitedPageModel::selectionChanged, [&] { ++selectionSignals; });
    f.show({citation(QStringLiteral("f-pdf5"), 12)});
    ASSERT_TRUE(f.settled());
    // The full path of a first load. The connection in the fixture records each state change, so a
    // missing or doubled state would show here.
    EXPECT_EQ(f.kinds, (QList<Kind>{Kind::resolving, Kind::loadingFile, Kind::pdf}));
    const CitedPDF *pdf = f.model.state().pdf();
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageNumber, 5);
    EXPECT_TRUE(pdf->selection);
    EXPECT_EQ(pdf->fileName, QStringLiteral("Quality of Earnings.pdf"));
    // The label names the page that is shown, 5, and not the cited 12, which the document does not
    // have.
    EXPECT_EQ(f.model.resolvedPageLabel(), QStringLiteral("Page 5"));
    EXPECT_EQ(f.model.verifiedFileId(), QStringLiteral("f-pdf5"));
    EXPECT_TRUE(f.model.showsPage());

    // An equal selection is silent as a selection but restarts the load, now from the cache.
    f.kinds.clear();
    f.show({citation(QStringLiteral("f-pdf5"), 12)});
    ASSERT_TRUE(f.settled());
    // No loadingFile this time, because the bytes are cached. The citation is still resolved
    // again, which gives two resolves against one download.
    EXPECT_EQ(f.kinds, (QList<Kind>{Kind::resolving, Kind::pdf}));
    EXPECT_EQ(selectionSignals, 1);
    EXPECT_EQ(f.downloads(QStringLiteral("f-pdf5")), 1);
    EXPECT_EQ(f.resolves(), 2);
}

TEST(CitedPageModelTest, ActivatesTheFirstResolvableCitation)
{
    ModelFixture f;
    // The web citation is passed over and index 1 becomes active. Its id carries a space and a
    // line break that must be gone from the request, as the body checked below shows.
    f.show({citation(QStringLiteral("w1"), 1, QStringLiteral("web")), citation(QStringLiteral(" f-pdf5 \n"))});
    EXPECT_EQ(f.model.activeIndex(), 1);
    ASSERT_TRUE(f.settled());
    ASSERT_EQ(f.resolves(), 1);
    EXPECT_TRUE(f.server.requests().last().rawPath.endsWith("/download"));
    EXPECT_TRUE(f.server.requestsTo(QStringLiteral("/api/deals/d-northwind/citations/resolve"))[0].body.startsWith(
        R"({"document_id":"f-pdf5")"));

    // Showing the active one again does nothing; a web citation is never activated.
    f.kinds.clear();
    f.model.showCitation(1);
    f.model.showCitation(0);
    EXPECT_TRUE(f.kinds.isEmpty());

    // Neither kind can be resolved, so the page shown before is cleared to idle and no request
    // goes out: the count stays at 1.
    f.show({citation(QStringLiteral("w1"), 1, QStringLiteral("web")),
            citation(QStringLiteral("s1"), 1, QStringLiteral("structured"))});
    EXPECT_EQ(f.model.activeIndex(), std::nullopt);
    EXPECT_EQ(f.model.state().kind(), Kind::idle);
    EXPECT_EQ(f.resolves(), 1);
}

TEST(CitedPageModelTest, FilesThatAreNotShownAsPDFPages)
{
    ModelFixture f;
    f.show({citation(QStringLiteral("f-sheet"))});
    ASSERT_TRUE(f.settled());
    const CitedDocument *sheet = f.model.state().document();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->fileName, QStringLiteral("Model.xlsx"));
    // A file that is not a PDF is described without being downloaded; its bytes are fetched only
    // when the user opens it.
    EXPECT_FALSE(sheet->data);
    EXPECT_FALSE(sheet->isPDFThatFailedToOpen);
    EXPECT_EQ(f.downloads(QStringLiteral("f-sheet")), 0);
    EXPECT_TRUE(f.model.canOpenInDefaultApp());

    f.show({citation(QStringLiteral("f-scan"), 3)});
    ASSERT_TRUE(f.settled());
    const CitedDocument *scan = f.model.state().document();
    ASSERT_TRUE(scan);
    // The stored name is "Scan". The extension is added from the PDF type, so that an exported
    // copy has a name the desktop can match to an app.
    EXPECT_EQ(scan->fileName, QStringLiteral("Scan.pdf"));
    EXPECT_TRUE(scan->isPDFThatFailedToOpen);
    // There is no open document to clamp against, so the cited page is kept as it is.
    EXPECT_EQ(scan->pageLabel, QStringLiteral("Page 3"));
    // The bytes stay with the state although they could not be shown, since the file can still be
    // opened in another app.
    EXPECT_EQ(scan->data, QByteArray("not a pdf"));
    EXPECT_EQ(f.model.resolvedPageLabel(), QStringLiteral("Page 3"));
}

TEST(CitedPageModelTest, AStaleAnswerIsDropped)
{
    ModelFixture f;
    // The first citation's answer is held back until the second one has loaded, and it
    // ignores cancellation: only the generation can keep it out.
    auto gate = std::make_shared<Gate>();
    auto service = std::make_shared<GatedService>(
        std::make_shared<LiveCitedPageService>(f.api, [&f] { return f.authService->requireToken(); }), gate);
    // A model of its own, because the fixture's model talks to the live service without the gate.
    // For the same reason the waits below look at this model and not at settled().
    CitedPageModel model(service, [] {}, [](const QUrl &) { return true; }, citedExportRoot());
    model.showSelection(SourceSelection{{citation(QStringLiteral("f-scan")), citation(QStringLiteral("f-pdf5"))}},
                        kDeal);
    ASSERT_TRUE(test::spinUntil([&] { return service->held; }));
    // Makes the second citation active while the first still hangs in the gate.
    model.showCitation(1);
    ASSERT_TRUE(test::spinUntil([&] { return model.state().kind() == Kind::pdf; }));
    Q_EMIT gate->open();
    ASSERT_TRUE(test::spinUntil([&] { return service->released; }));
    // The late target for f-scan has arrived by now. Had it been accepted, the state, the verified
    // file and the index would no longer all belong to f-pdf5.
    EXPECT_EQ(model.state().kind(), Kind::pdf);
    EXPECT_EQ(model.verifiedFileId(), QStringLiteral("f-pdf5"));
    EXPECT_EQ(model.activeIndex(), 1);
}

TEST(CitedPageModelTest, FailuresAndRetry)
{
    ModelFixture f;
    const QString resolvePath = QStringLiteral("/api/deals/d-northwind/citations/resolve");
    f.server.enqueue("POST", resolvePath, ScriptedResponse::error(403, QStringLiteral("no")));
    f.show({citation(QStringLiteral("f-pdf5"))});
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.model.state().failure(), CitedPageFailure::noAccess);

    // A successful answer whose document id is only spaces names no document, so it counts as not
    // available and nothing is downloaded.
    f.server.enqueue("POST", resolvePath, ScriptedResponse::json(200, R"({"document_id":"  ","page":1})"));
    f.model.activateCitation(0);
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.model.state().failure(), CitedPageFailure::notAvailable);

    // Resolving succeeds this time and the download fails. The two attempts before ended without a
    // download, so this scripted answer is still there for it.
    f.server.enqueue("GET", QStringLiteral("/api/deals/d-northwind/files/f-pdf5/download"),
                     ScriptedResponse::error(500, QStringLiteral("boom")));
    f.model.activateCitation(0);
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.model.state().failure(), CitedPageFailure::other);
    f.model.showCitation(0); // already active: nothing
    EXPECT_EQ(f.model.state().failure(), CitedPageFailure::other);
    // The active index survives a failure, which is what lets a retry start from it. The scripted
    // answers are used up, so the server now sends the real file.
    f.model.activateCitation(f.model.activeIndex()); // Retry
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.model.state().kind(), Kind::pdf);
}

TEST(CitedPageModelTest, RefusedTokenCallsTheHookOnceAndLeavesTheState)
{
    ModelFixture f;
    f.server.enqueue("GET", QStringLiteral("/api/deals/d-northwind/files/f-pdf5/download"),
                     ScriptedResponse::error(401, QStringLiteral("expired")));
    f.show({citation(QStringLiteral("f-pdf5"))});
    // Waits for the hook and not for settled(): the state stays at loadingFile after a refused
    // token, so settled() would not come true.
    ASSERT_TRUE(test::spinUntil([&] { return f.unauthorized > 0; }));
    EXPECT_EQ(f.unauthorized, 1);
    EXPECT_EQ(f.model.state().kind(), Kind::loadingFile);
    // Besides deleting exported files this resets the model, and so it ends the load that the
    // refused token left standing.
    f.model.removeExports();
    EXPECT_EQ(f.model.state().kind(), Kind::idle);
}

TEST(CitedPageModelTest, OpeningExportsPrivateCopies)
{
    ModelFixture f;
    f.show({citation(QStringLiteral("f-pdf5"))});
    ASSERT_TRUE(f.settled());
    ASSERT_TRUE(f.model.canOpenInDefaultApp());
    f.model.openInDefaultApp();
    ASSERT_TRUE(f.openSettled());
    // The second open makes its own copy in its own folder, so a file that an app already has open
    // is not overwritten.
    f.model.openInDefaultApp();
    ASSERT_TRUE(f.openSettled());
    ASSERT_EQ(f.opened.size(), 2);
    EXPECT_EQ(f.model.openError(), std::nullopt);

    const QFileInfo file(f.opened[0].toLocalFile());
    EXPECT_EQ(file.fileName(), QStringLiteral("Quality of Earnings.pdf"));
    // The file can be read and written by its owner alone, and both folders above it are closed to
    // others as well.
    EXPECT_EQ(modeOf(file.absoluteFilePath()), 0600u);
    EXPECT_EQ(modeOf(file.absolutePath()), 0700u);
    EXPECT_EQ(modeOf(f.model.exportRoot()), 0700u);
    EXPECT_EQ(QFileInfo(f.model.exportRoot()).absolutePath(), PrivateDirectory::root());
    // The instance id in the folder's name tells the exports of this run from those of another
    // running instance.
    EXPECT_TRUE(QFileInfo(f.model.exportRoot()).fileName().startsWith(QStringLiteral("mvk-cited-") +
                                                                       PrivateDirectory::instanceId()));
    EXPECT_EQ(f.exportFolders().size(), 2);
    QFile written(file.absoluteFilePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The copy has to match the bytes behind the page on show, not merely exist.
    EXPECT_EQ(written.readAll(), f.model.state().pdf()->data);

    // The desktop refusing the hand-over is a failed open.
    f.openerResult = false;
    f.model.openInDefaultApp();
    ASSERT_TRUE(f.openSettled());
    EXPECT_EQ(f.model.openError(), QStringLiteral("Couldn't open the file."));
}

TEST(CitedPageModelTest, OpeningADocumentFetchesOnceAndReportsFailures)
{
    ModelFixture f;
    f.show({citation(QStringLiteral("f-sheet"))});
    ASSERT_TRUE(f.settled());
    f.model.openInDefaultApp();
    ASSERT_TRUE(f.openSettled());
    f.model.openInDefaultApp();
    ASSERT_TRUE(f.openSettled());
    EXPECT_EQ(f.opened.size(), 2);
    // The first open keeps the bytes it fetched, so the second makes its copy without asking the
    // server again.
    EXPECT_EQ(f.downloads(QStringLiteral("f-sheet")), 1);

    // A 403 during an open: its message, and the state stays.
    f.model.removeExports();
    f.show({citation(QStringLiteral("f-sheet"))});
    ASSERT_TRUE(f.settled());
    f.server.enqueue("GET", QStringLiteral("/api/deals/d-northwind/files/f-sheet/download"),
                     ScriptedResponse::error(403, QStringLiteral("no")));
    f.model.openInDefaultApp();
    ASSERT_TRUE(f.openSettled());
    EXPECT_EQ(f.model.openError(), QStringLiteral("You don't have access to this document."));
    // A failed open is reported in openError only; the document stays on show and can be opened
    // again.
    EXPECT_EQ(f.model.state().kind(), Kind::document);

    // A kind of file that is not opened from here: refused, nothing fetched.
    f.show({citation(QStringLiteral("f-zip"))});
    ASSERT_TRUE(f.settled());
    EXPECT_FALSE(f.model.canOpenInDefaultApp());
    f.model.openInDefaultApp();
    EXPECT_EQ(f.model.openError(), QStringLiteral("This kind of file isn't opened from here."));
    // Checked without waiting, because the refusal comes before any asynchronous work starts.
    EXPECT_FALSE(f.model.isOpening());
    EXPECT_EQ(f.downloads(QStringLiteral("f-zip")), 0);
}

TEST(CitedPageModelTest, AnActivationDuringAnOpenEndsItSilently)
{
    ModelFixture f;
    f.show({citation(QStringLiteral("f-sheet")), citation(QStringLiteral("f-pdf5"))});
    ASSERT_TRUE(f.settled());
    f.model.openInDefaultApp();
    // Called before the event loop has run, so the open is still under way. Activating another
    // citation must end it at once, without an error and without handing over a file later.
    f.model.showCitation(1);
    EXPECT_FALSE(f.model.isOpening());
    ASSERT_TRUE(f.settled());
    ASSERT_TRUE(test::spinUntil([&] { return f.downloads(QStringLiteral("f-pdf5")) == 1; }));
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_EQ(f.model.openError(), std::nullopt);
}

TEST(CitedPageModelTest, SessionEndClearsEverythingOfThisRunOnly)
{
    ModelFixture f;
    // Shares the private root and the name prefix but not this run's instance id, so a cleanup
    // that went by the prefix alone would delete it.
    const QString other = PrivateDirectory::root() + QStringLiteral("/mvk-cited-other-instance");
    ASSERT_TRUE(QDir().mkpath(other));
    f.show({citation(QStringLiteral("f-pdf5"))});
    ASSERT_TRUE(f.settled());
    f.model.openInDefaultApp();
    ASSERT_TRUE(f.openSettled());
    ASSERT_TRUE(QFileInfo::exists(f.model.exportRoot()));

    f.model.removeExports();
    EXPECT_EQ(f.model.state().kind(), Kind::idle);
    EXPECT_EQ(f.model.selection(), std::nullopt);
    // Cached file contents belong to the session as well and must not outlast it, just as the
    // exported copies must not.
    EXPECT_TRUE(f.model.cache().keys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.model.exportRoot()));
    EXPECT_TRUE(QFileInfo::exists(other));

    // The next export makes the root again.
    f.show({citation(QStringLiteral("f-pdf5"))});
    ASSERT_TRUE(f.settled());
    f.model.openInDefaultApp();
    ASSERT_TRUE(f.openSettled());
    // One folder and not two: the export from before the session's end is gone, and the root was
    // made anew for this one.
    EXPECT_EQ(f.exportFolders().size(), 1);
}

TEST(CitedFileExportTest, AnUnconfirmedMarkRemovesTheExport)
{
    const QString root = citedExportRoot();
    // Lists hidden entries and files too, so that a leftover of a failed export cannot go
    // unnoticed.
    const auto entries = [&] { return QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    // Compared before and after, since the root may already hold exports from other tests in the
    // same process. A missing root simply gives an empty list.
    const QStringList before = entries();
    // The last argument checks the mark on the exported file. When it answers false the export
    // must throw and leave nothing behind, even though the bytes could be written.
    EXPECT_THROW(exportCitedFile("bytes", QStringLiteral("a.pdf"), root, [](const QString &) { return false; }),
                 FileError);
    EXPECT_EQ(entries(), before);
    // This root lies directly in the temporary folder and not in the private one that
    // citedExportRoot uses, and the export throws.
    EXPECT_THROW(exportCitedFile("bytes", QStringLiteral("a.pdf"), QDir::tempPath() + QStringLiteral("/mvk-cited-x")),
                 FileError);
    const QUrl url = exportCitedFile("bytes", QStringLiteral("../x:y.pdf"), root);
    // The leading dots are dropped, and the slash and the colon become underscores. What is left
    // is a single file name that cannot lead out of the export's folder.
    EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), QStringLiteral("_x_y.pdf"));
    // An export with the default check leaves a file whose mark can be confirmed again afterwards.
    EXPECT_TRUE(confirmExportMark(url.toLocalFile()));
}

#include "CitedPageModelTest.moc"
