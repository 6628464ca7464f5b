// The documents panel's texts and states over a documents model against the stand-in.
#include "fixtures/PerDealModelFixture.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskMac/Documents/DocumentsModel.h"
#include "MarviskMac/Widgets/PlainButton.h"
#include "MarviskMac/Workspace/DocumentsPanel.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace mvk {
namespace {

using standin::ScriptedResponse;

// The scripted request paths below spell this id out again as text, so a change here has to be
// made there too.
const QString kDeal = QStringLiteral("d-harbor");

// Finds labels by object name at any depth, shown or hidden. An empty list therefore means that no
// such label exists, and the expected lists below also fix the order of the rows.
QStringList texts(const QWidget &widget, const QString &name)
{
    QStringList out;
    for (const QLabel *label : widget.findChildren<QLabel *>(name))
        out.append(label->text());
    return out;
}

// The base supplies the deal id, the server, the api and the session's auth. This adds the
// uploader that the documents model needs and a counter in place of a file chooser.
struct PanelFixture : test::PerDealModelFixture<DocumentsModel>
{
    // Removed with its files when the fixture goes, so a file to be uploaded lasts for the whole
    // test.
    QTemporaryDir dir;
    int chooserOpened = 0;
    PanelFixture() : PerDealModelFixture(kDeal)
    {
        const FileUploader uploader{server.baseUrl(), noCacheSession(), FileUploader::kDefaultTimeout};
        model = std::make_unique<DocumentsModel>(dealId, api, uploader, auth.get());
    }
    // The panel holds the fixture's model by plain pointer and its callback captures the fixture,
    // so it must go first. Tests get that order by declaring the panel after the fixture.
    std::unique_ptr<DocumentsPanel> panel()
    {
        return std::make_unique<DocumentsPanel>(model.get(), [this] { ++chooserOpened; });
    }
};

} // namespace

TEST(DocumentsPanelTest, TextRules)
{
    // Zero takes the plural, only 1 the singular, and 1200 is written without a thousands
    // separator.
    EXPECT_EQ(fileCountText(0), QStringLiteral("0 files"));
    EXPECT_EQ(fileCountText(1), QStringLiteral("1 file"));
    EXPECT_EQ(fileCountText(1200), QStringLiteral("1200 files"));
    // Each status with its word and whether it counts as in progress. Uploading and processing
    // share one word, so the two can't be told apart by the text.
    const QList<std::tuple<FileStatus, QString, bool>> statuses = {
        {FileStatus::uploading, "Processing\u2026", true}, {FileStatus::processing, "Processing\u2026", true},
        {FileStatus::ready, "Ready", false},               {FileStatus::error, "Processing failed", false},
        {FileStatus::notProcessed, "Not processed", false}, {FileStatus::unknown, "Uploaded", false},
    };
    for (const auto &[status, word, accent] : statuses) {
        EXPECT_EQ(fileStatusWord(status), word);
        EXPECT_EQ(isFileStatusInProgress(status), accent);
    }
}

TEST(DocumentsPanelTest, LoadStatesAndTheDropZone)
{
    PanelFixture f;
    auto panel = f.panel();
    panel->show(); // starts the load
    // The event loop hasn't been run since show(), so the answer can't have been handled yet and
    // the loading state is still there to be seen.
    EXPECT_TRUE(panel->findChild<QWidget *>(QStringLiteral("documents-loading")));
    EXPECT_TRUE(texts(*panel, QStringLiteral("documents-count")).isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return f.model->hasLoaded(); }));
    // Counted from the server's own workspace, so the test holds when the sample files change.
    const qsizetype count = f.server.workspace().filesOf(kDeal).size();
    EXPECT_EQ(texts(*panel, QStringLiteral("documents-count")), QStringList{fileCountText(count)});
    EXPECT_EQ(panel->findChildren<FileRow *>().size(), count);
    EXPECT_FALSE(panel->findChild<QWidget *>(QStringLiteral("documents-loading")));

    // A failed reload keeps the rows under its message.
    f.server.enqueue("GET", QStringLiteral("/api/deals/d-harbor/files"), ScriptedResponse::error(500, "x"));
    // The 500 is queued before this call, because the reload must meet it in place of the usual
    // file list.
    test::run(f.model->loadDocuments());
    EXPECT_EQ(texts(*panel, QStringLiteral("documents-error")), QStringList{"Couldn't load documents."});
    EXPECT_EQ(panel->findChildren<FileRow *>().size(), count);

    panel->findChild<QPushButton *>(QStringLiteral("drop-zone"))->click();
    EXPECT_EQ(f.chooserOpened, 1);
}

// One scripted 413 meets two uploads. The first takes it and fails, the second gets the server's
// normal answer, which shows that the queue goes on after a failure.
TEST(DocumentsPanelTest, TheUploadQueueAndClear)
{
    PanelFixture f;
    f.server.enqueue("POST", QStringLiteral("/api/deals/d-harbor/files/upload-multiple"),
                     ScriptedResponse::error(413, "big"));
    QFile file(f.dir.filePath(QStringLiteral("big.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four bytes are enough: the "too large" answer comes from the script, not from the size of
    // the file.
    file.write("%PDF");
    file.close();
    auto panel = f.panel();
    // The same file twice makes two entries, as the queue doesn't merge duplicates.
    f.model->enqueueUploads({QUrl::fromLocalFile(file.fileName()), QUrl::fromLocalFile(file.fileName())});
    // The first upload is marked as started within the enqueue call itself, before any event is
    // handled. Clear isn't offered while the queue drains.
    EXPECT_EQ(texts(*panel, QStringLiteral("upload-state")), (QStringList{"Uploading", "Waiting"}));
    EXPECT_FALSE(panel->findChild<QPushButton *>(QStringLiteral("documents-clear")));
    ASSERT_TRUE(test::spinUntil([&] { return !f.model->isDrainingQueue(); }));
    EXPECT_EQ(texts(*panel, QStringLiteral("upload-state")), (QStringList{"Failed", "Uploaded"}));
    EXPECT_EQ(texts(*panel, QStringLiteral("upload-failure")), QStringList{"This file is too large to upload."});
    QPushButton *clear = panel->findChild<QPushButton *>(QStringLiteral("documents-clear"));
    ASSERT_TRUE(clear);
    // At the leading edge under the last upload row: text only, no bezel padding before it.
    EXPECT_TRUE(qobject_cast<PlainButton *>(clear));
    // Positions and widths mean something only after a layout, hence the size, the show and the
    // processed events.
    panel->resize(330, 600);
    panel->show();
    QApplication::processEvents();
    // Looked up again so that the geometry checks don't rest on a pointer taken before the panel
    // was shown.
    clear = panel->findChild<QPushButton *>(QStringLiteral("documents-clear"));
    const QWidget *lastRow = panel->findChildren<QLabel *>(QStringLiteral("upload-failure")).last();
    // The two widgets may have different parents, so both origins are mapped into the panel before
    // they are compared.
    EXPECT_EQ(clear->mapTo(panel.get(), QPoint()).x(), lastRow->mapTo(panel.get(), QPoint()).x());
    EXPECT_LE(clear->width(), clear->fontMetrics().horizontalAdvance(clear->text()) + 2);
    clear->click();
    // The queue must be out of the widget tree as soon as the click returns; merely hiding it
    // would still let findChild find it.
    EXPECT_FALSE(panel->findChild<QWidget *>(QStringLiteral("upload-queue")));
}

} // namespace mvk
