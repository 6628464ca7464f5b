// The deliverables model against the stand-in: paging, the CIM's failures, the poll of a
// CIM being written, and opening rows (one at a time, cached artifacts, abandoned opens).
#include "fixtures/PerDealModelFixture.h"
#include "MarviskKit/Async/ManualMonotonicClock.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "support/TestSupport.h"

#include <QDir>

namespace mvk {
namespace {

using standin::SampleArtifact;
using standin::SampleCIM;
using standin::ScriptedResponse;

const QString kDeal = QStringLiteral("d-harbor");
const QString kCIM = QStringLiteral("/api/deals/d-harbor/cim/latest");
const QString kArtifacts = QStringLiteral("/api/deals/d-harbor/artifacts/output");

QDateTime day(int d) { return QDateTime(QDate(2025, 3, d), QTime(9, 0), Qt::UTC); }

struct DeliverablesFixture : test::PerDealModelFixture<DeliverablesModel>
{
    QString exportRoot = citedExportRoot();
    QList<QUrl> opened;
    // What the opener answers. Setting it to false plays a desktop that refuses the file.
    bool openerAccepts = true;
    ManualMonotonicClock clock;
    // A shorthand for the model that the base fixture holds, not a second owner.
    DeliverablesModel *deliverables = nullptr;

    DeliverablesFixture() : PerDealModelFixture(kDeal)
    {
        deliverables = &makeModel(
            [this](const QUrl &url) {
                opened.append(url);
                return openerAccepts;
            },
            exportRoot);
        // The poll waits on the manual clock, so its intervals pass without real time and can be
        // counted.
        deliverables->setSleep(clock.sleep());
    }
    // Ids are the prefix plus an index, and names carry the same index so a test can tell which
    // record survived. Days run from 1 to 28 and repeat: index 27 is day 28 and index 28 is day 1
    // again.
    void serveArtifacts(int count, const QString &prefix = QStringLiteral("a"))
    {
        auto &all = server.workspace().artifacts;
        for (int i = 0; i < count; ++i)
            all.append(SampleArtifact{prefix + QString::number(i), kDeal, QStringLiteral("ic_memo"),
                                      QStringLiteral("memo %1.pdf").arg(i), "%PDF", day(1 + i % 28), false, true});
    }
    void serveCIM(const QString &status)
    {
        server.workspace().cims.append(SampleCIM{QStringLiteral("cim-h"), kDeal, status, 2, day(2), day(3), 10, {}});
    }
    // Lists the artifact requests in order as limit@offset, so one comparison checks the page
    // size, the offsets and the number of pages.
    QStringList artifactOffsets() const
    {
        QStringList out;
        for (const auto &r : server.requestsTo(kArtifacts))
            out.append(QString::fromUtf8(r.queryItem("limit") + "@" + r.queryItem("offset")));
        return out;
    }
    const DeliverableRow &row(const QString &id) const
    {
        for (const DeliverableRow &r : deliverables->rows())
            if (r.id == id)
                return r;
        // A missing id is recorded as a failure without ending the test, since a function that
        // returns a value cannot use the ASSERT macros. The first row then stands in, so the list
        // must not be empty.
        ADD_FAILURE() << "no row " << id.toStdString();
        return deliverables->rows().first();
    }
    // Waits until no row is being opened. A failed open ends this way too, so callers check the
    // outcome separately.
    bool openEnded() { return test::spinUntil([this] { return !deliverables->openingRowId(); }); }
};

TEST(DeliverablesModel, ArtifactsArePagedAtMostFourTimesAndTheFirstIdWins)
{
    {
        DeliverablesFixture f;
        // Four pages of 500 reach 2000, so the last 100 artifacts are not requested even though
        // the fourth page was full.
        f.serveArtifacts(2100);
        test::run(f.deliverables->loadDeliverables());
        EXPECT_EQ(f.artifactOffsets(), (QStringList{"500@0", "500@500", "500@1000", "500@1500"}));
        EXPECT_EQ(f.deliverables->files().size(), 2000);
        EXPECT_TRUE(f.deliverables->hasLoaded());
        EXPECT_EQ(f.deliverables->rows(), buildRows(f.deliverables->cim(), f.deliverables->files()));
    }
    {
        DeliverablesFixture f;
        // One short of a full page, which tells the model there is nothing more to ask for.
        f.serveArtifacts(499);
        auto &all = f.server.workspace().artifacts;
        // The two records now share an id, leaving 498 of 499. The name at index 10 shows that the
        // earlier record was kept and not overwritten by "memo 300.pdf".
        all[300].id = all[10].id; // a repeated id keeps its first place
        test::run(f.deliverables->loadDeliverables());
        EXPECT_EQ(f.artifactOffsets(), QStringList{"500@0"});
        EXPECT_EQ(f.deliverables->files().size(), 498);
        EXPECT_EQ(f.deliverables->files()[10].sourceFilename, QStringLiteral("memo 10.pdf"));
    }
}

TEST(DeliverablesModel, CIMFailuresAndTheRefusedSession)
{
    {
        DeliverablesFixture f;
        f.serveArtifacts(2);
        f.server.enqueue("GET", kCIM, ScriptedResponse::error(500, QStringLiteral("boom")));
        // A QCoro task starts running when it is called, so this load is already under way when
        // the next line asks for another. The single CIM request counted below proves that the
        // second call joined it.
        QCoro::Task<void> first = f.deliverables->loadDeliverables();
        test::run(f.deliverables->loadDeliverables()); // joins
        test::run(std::move(first));
        EXPECT_EQ(f.requestCount(kCIM), 1);
        EXPECT_FALSE(f.deliverables->cim());
        EXPECT_TRUE(f.deliverables->cimFailed());
        // The failed CIM read does not hold back the files: each half reports its own failure.
        EXPECT_EQ(f.deliverables->files().size(), 2);
        EXPECT_FALSE(f.deliverables->filesFailed());
    }
    {
        DeliverablesFixture f;
        // A refused session is not treated as a CIM failure. It ends the session and stops the
        // load before the artifacts are requested, and the model does not count as loaded.
        f.server.enqueue("GET", kCIM, ScriptedResponse::error(401, QStringLiteral("expired")));
        test::run(f.deliverables->loadDeliverables());
        EXPECT_EQ(f.sessionsEnded, 1);
        EXPECT_EQ(f.auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
        EXPECT_EQ(f.requestCount(kArtifacts), 0);
        EXPECT_FALSE(f.deliverables->hasLoaded());
    }
    {
        DeliverablesFixture f;
        f.server.enqueue("GET", kArtifacts, ScriptedResponse::error(502, QStringLiteral("down")));
        test::run(f.deliverables->loadDeliverables());
        // Loaded means that the load ran to its end, not that it succeeded, so it is true here
        // beside the files failure.
        EXPECT_TRUE(f.deliverables->filesFailed());
        EXPECT_TRUE(f.deliverables->hasLoaded());
        EXPECT_FALSE(f.deliverables->cimFailed());
    }
}

TEST(DeliverablesModel, ThePollFollowsACIMBeingWrittenUntilItIsDone)
{
    DeliverablesFixture f;
    f.serveCIM(QStringLiteral("GENERATING"));
    test::run(f.deliverables->loadDeliverables());
    ASSERT_TRUE(f.deliverables->isCIMBeingWritten());

    // A network failure is retried at the next interval; then the CIM completes.
    f.server.enqueue("GET", kCIM, ScriptedResponse::error(503, QStringLiteral("busy")));
    // Queued behind the 503, so the second poll request receives it. A finished status then makes
    // the poll return by itself, as the token passed below is not cancelled.
    f.server.enqueue("GET", kCIM, ScriptedResponse::json(200, R"({"cim":{"id":"cim-h","status":"COMPLETE"}})"));
    // The load above has already asked for the CIM, so the poll's own requests are counted from
    // here.
    const int before = f.requestCount(kCIM);
    test::run(f.deliverables->pollCIM(DeliverablesModel::kPollInterval, CancellationToken()));
    EXPECT_EQ(f.requestCount(kCIM) - before, 2);
    // One sleep goes with each request: the failed read is retried after a further interval, not
    // at once.
    EXPECT_EQ(f.clock.sleepCount(), 2);
    // The 503 during the poll leaves no failure behind once a later read succeeds.
    EXPECT_FALSE(f.deliverables->cimFailed());
    EXPECT_EQ(f.deliverables->cim()->status, QStringLiteral("COMPLETE"));

    // Nothing to poll while complete.
    test::run(f.deliverables->pollCIM(DeliverablesModel::kPollInterval, CancellationToken()));
    EXPECT_EQ(f.requestCount(kCIM) - before, 2);
    // The count has not moved, so the poll returned before its first wait and not after an idle
    // interval.
    EXPECT_EQ(f.clock.sleepCount(), 2);
}

TEST(DeliverablesModel, OpeningIsOneAtATimeAndCachesArtifactsOnly)
{
    DeliverablesFixture f;
    f.serveArtifacts(2);
    f.serveCIM(QStringLiteral("COMPLETE"));
    test::run(f.deliverables->loadDeliverables());
    // The rows are copied, so they stay usable while opens change the model's state.
    const DeliverableRow first = f.row(QStringLiteral("file-a0"));
    const DeliverableRow second = f.row(QStringLiteral("file-a1"));
    const QString download = QStringLiteral("/api/deals/d-harbor/artifacts/output/a0/download");

    // The call returns while the download is still running, which is why the second request
    // arrives in time to be ignored.
    f.deliverables->openDeliverable(first);
    f.deliverables->openDeliverable(second); // ignored while the first runs
    EXPECT_EQ(f.deliverables->openingRowId(), first.id);
    ASSERT_TRUE(f.openEnded());
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_EQ(QFileInfo(f.opened[0].toLocalFile()).fileName(), QStringLiteral("memo 0.pdf"));
    // The file is handed to the desktop from below the export folder given to the model.
    EXPECT_TRUE(f.opened[0].toLocalFile().startsWith(f.exportRoot));

    f.deliverables->openDeliverable(first); // from the cache
    ASSERT_TRUE(f.openEnded());
    EXPECT_EQ(f.opened.size(), 2);
    // Two opens but one download: the second was served without a request to the server.
    EXPECT_EQ(f.requestCount(download), 1);

    const DeliverableRow cim = f.row(QStringLiteral("cim-cim-h"));
    const QString exportPath = QStringLiteral("/api/deals/d-harbor/cim/cim-h/export");
    // The same export is opened twice so that a cached copy would show up as a missing request.
    for (int i = 0; i < 2; ++i) {
        f.deliverables->openDeliverable(cim, CIMExportFormat::docx);
        ASSERT_TRUE(f.openEnded());
    }
    EXPECT_EQ(f.requestCount(exportPath), 2); // never cached
    EXPECT_EQ(f.server.requestsTo(exportPath).first().queryItem("format"), "docx");
    EXPECT_EQ(QFileInfo(f.opened.last().toLocalFile()).fileName(),
              QStringLiteral("Confidential Information Memorandum.docx"));

    f.deliverables->cancelDeliverablesLoad(); // empties the cache
    // The rows are loaded again before opening, and the download count below rises from 1 to 2
    // because the earlier copy is gone.
    test::run(f.deliverables->loadDeliverables());
    f.deliverables->openDeliverable(f.row(QStringLiteral("file-a0")));
    ASSERT_TRUE(f.openEnded());
    EXPECT_EQ(f.requestCount(download), 2);
}

TEST(DeliverablesModel, FailedOpensSayWhyUnderTheirRow)
{
    DeliverablesFixture f;
    f.serveArtifacts(2);
    test::run(f.deliverables->loadDeliverables());
    const DeliverableRow row = f.row(QStringLiteral("file-a0"));
    const QString download = QStringLiteral("/api/deals/d-harbor/artifacts/output/a0/download");

    // The scripted error answers one request. The next open of this row gets the real file, so its
    // failure can only come from the opener.
    f.server.enqueue("GET", download, ScriptedResponse::error(404, QStringLiteral("gone")));
    f.deliverables->openDeliverable(row);
    ASSERT_TRUE(f.openEnded());
    EXPECT_EQ(f.deliverables->openFailure(),
              (DeliverablesModel::OpenFailure{row.id, QStringLiteral("This file is no longer available.")}));

    // The desktop refusing the file is a failure too.
    f.openerAccepts = false;
    f.deliverables->openDeliverable(row);
    ASSERT_TRUE(f.openEnded());
    EXPECT_EQ(f.deliverables->openFailure(),
              (DeliverablesModel::OpenFailure{row.id, QStringLiteral("Couldn't open the file.")}));

    f.openerAccepts = true;
    // The failure belonged to the other row. Starting any open clears it, so an old message does
    // not stay beside a new attempt.
    f.deliverables->openDeliverable(f.row(QStringLiteral("file-a1")));
    EXPECT_FALSE(f.deliverables->openFailure()); // cleared when the next open starts
    ASSERT_TRUE(f.openEnded());

    // The message function takes an exception pointer, so each error is wrapped as it would be
    // when caught. Being generic keeps the concrete error type.
    const auto text = [](auto error) { return DeliverablesModel::openErrorMessage(std::make_exception_ptr(error)); };
    EXPECT_EQ(text(ResponseTooLargeError(1)), QStringLiteral("This file is too large to open from here."));
    EXPECT_EQ(text(APIError::httpError(403, {})), QStringLiteral("You don't have access to this file."));
    EXPECT_EQ(text(APIError::httpError(410, {})), QStringLiteral("The stored copy of this file has expired."));
    EXPECT_EQ(text(APIError::httpError(503, {})),
              QStringLiteral("File storage is not answering. Try again in a moment."));
    // A status without a text of its own falls back to the same words as a refusal by the desktop.
    EXPECT_EQ(text(APIError::httpError(500, {})), QStringLiteral("Couldn't open the file."));
}

TEST(DeliverablesModel, AnOpenAbandonedMidDownloadWritesCachesAndOpensNothing)
{
    DeliverablesFixture f;
    f.serveArtifacts(1);
    test::run(f.deliverables->loadDeliverables());
    const QString download = QStringLiteral("/api/deals/d-harbor/artifacts/output/a0/download");
    // The body is sent in two chunks, so the reply is not a single complete write when the open is
    // abandoned.
    ScriptedResponse slow = ScriptedResponse::json(200, "%PDF-late");
    slow.chunks = {{std::chrono::milliseconds(0), "%PDF"}, {std::chrono::milliseconds(0), "-late"}};
    f.server.enqueue("GET", download, slow);
    // Connected only after the list has loaded, so the next request to arrive is the download.
    // Cancelling from the server's signal places it after the request went out, without relying on
    // a delay.
    QObject::connect(&f.server, &standin::StandinServer::requestReceived, f.deliverables,
                     [&] {
                         f.deliverables->cancelOpen(); // the panel went away
                         EXPECT_FALSE(f.deliverables->openingRowId()); // cleared at once
                     });
    f.deliverables->openDeliverable(f.row(QStringLiteral("file-a0")));
    // The opening row id is cleared at once and would end the wait too early. Waiting for the
    // connections to close gives a late reply the chance to do harm before the checks below.
    EXPECT_TRUE(test::spinUntil([&] { return f.server.openConnections() == 0; }));
    EXPECT_TRUE(f.opened.isEmpty());
    // Checked apart from the opened list and the export folder, because a late reply could fill
    // the cache without opening or writing anything.
    EXPECT_TRUE(f.deliverables->cache().keys().isEmpty());
    EXPECT_TRUE(QDir(f.exportRoot).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

} // namespace
} // namespace mvk
