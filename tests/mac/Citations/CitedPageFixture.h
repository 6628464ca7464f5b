#pragma once
// The cited-page model against the stand-in server, shared by the model and pane tests.
#include "CitedPDFFixtures.h"
#include "fixtures/ShellFixture.h"
#include "support/TestSupport.h"

#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Citations/CitedPageModel.h"
#include "MarviskMac/Citations/LiveCitedPageService.h"
#include "support/TestSupport.h"

#include <QDir>
#include <sys/stat.h>

namespace mvk::test {

using Kind = CitedPageState::Kind;

inline const QString kDeal = QStringLiteral("d-northwind");
inline const QString kPassage = QStringLiteral("Consulting add-back of $2.4M not supported by invoices");

// A document citation of the passage.
inline AgentRuntimeCitation citation(const QString &documentId, std::optional<qint64> page = 1,
                                     std::optional<QString> type = QStringLiteral("document"))
{
    AgentRuntimeCitation c;
    c.documentId = documentId;
    c.citationType = std::move(type);
    c.page = page;
    c.excerpt = kPassage;
    return c;
}

inline mode_t modeOf(const QString &path)
{
    // Zeroed first, so a path that cannot be read gives mode 0 and fails a comparison with 0600 or
    // 0700. lstat reads a symbolic link itself and not its target.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // Drops the file type bits: a regular file's 0100600 becomes 0600.
    return info.st_mode & 07777;
}

// A stand-in server holding four cited files of deal d-northwind, signed in, and the
// cited-page model over the live service, recording its states and the opened files.
struct CitedPageFixture : ShellFixture
{
    CitedPageFixture()
    {
        // The token must be stored before the session is restored, since the service asks
        // authService for it with each request.
        storeValidToken();
        run(authService->restoreSession());
        QList<QStringList> pages(5, QStringList{QStringLiteral("Nothing cited on this page.")});
        // Only the fifth page holds the passage, broken over two lines. citation() defaults to
        // page 1, so a test that wants a highlight has to ask for page 5 or beyond.
        pages[4] = {QStringLiteral("EBITDA bridge"), QStringLiteral("Consulting add-back of $2.4M not"),
                    QStringLiteral("supported by invoices.")};
        addFile(QStringLiteral("f-pdf5"), QStringLiteral("Quality of Earnings.pdf"), QStringLiteral("application/pdf"),
                writeTestPDF(pages));
        addFile(QStringLiteral("f-sheet"), QStringLiteral("Model.xlsx"),
                QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"), "sheet bytes");
        // A PDF by its type only: the name has no extension and the bytes do not open, which leads
        // to the document state.
        addFile(QStringLiteral("f-scan"), QStringLiteral("Scan"), QStringLiteral("application/pdf"), "not a pdf");
        addFile(QStringLiteral("f-zip"), QStringLiteral("Data room.zip"), QStringLiteral("application/zip"), "PK");
        QObject::connect(&model, &CitedPageModel::stateChanged, [this] { kinds.append(model.state().kind()); });
    }

    void addFile(const QString &id, const QString &name, const QString &type, const QByteArray &data)
    {
        standin::SampleFile file;
        file.id = id;
        file.dealId = kDeal;
        file.name = name;
        file.contentType = type;
        file.data = data;
        server.workspace().files.append(file);
    }

    void show(QList<AgentRuntimeCitation> citations)
    {
        model.showSelection(SourceSelection{std::move(citations)}, kDeal);
    }
    bool settled()
    {
        return spinUntil([&] {
            const Kind k = model.state().kind();
            // Idle counts as settled too. show() enters resolving before it returns, so this does
            // not end early on the previous state.
            return k != Kind::resolving && k != Kind::loadingFile;
        });
    }
    // True at once when no open is running. It says nothing of success; that is in openError and
    // opened.
    bool openSettled() { return spinUntil([&] { return !model.isOpening(); }); }
    qsizetype downloads(const QString &fileId) const
    {
        // Counts what reached the server, so a file taken from the cache does not add to it.
        return server.requestsTo(QStringLiteral("/api/deals/d-northwind/files/%1/download").arg(fileId)).size();
    }
    qsizetype resolves() const
    {
        return server.requestsTo(QStringLiteral("/api/deals/d-northwind/citations/resolve")).size();
    }
    QStringList exportFolders() const
    {
        // Each export gets its own folder, so the number of folders is the number of exports still
        // on disk.
        return QDir(model.exportRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    int unauthorized = 0;
    QList<QUrl> opened;
    // Set to false to play a desktop that refuses the file; the URL is recorded all the same.
    bool openerResult = true;
    QList<Kind> kinds;
    // Declared last, so it is built after the members its callbacks write to and destroyed before
    // them.
    CitedPageModel model{std::make_shared<LiveCitedPageService>(api, [this] { return authService->requireToken(); }),
                         [this] { ++unauthorized; },
                         [this](const QUrl &url) {
                             opened.append(url);
                             return openerResult;
                         },
                         citedExportRoot()};
};

} // namespace mvk::test
