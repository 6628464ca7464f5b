#pragma once
// The model behind the cited-page pane: the citations the user chose to look at, which
// of them is active, and what showing it has come to (resolving, loading the file, the PDF
// at the cited page with the passage marked, a file shown as a document, or a failure).
// It also opens the shown file in its default application through a private export.
//
// One instance for the whole run, made by the root model. Main thread only. Every
// activation, clear and removal moves the generation on and cancels the running load and
// open, and each task compares its generation after every suspension, so a late answer
// never touches the model. Tasks hold the model weakly. `state` notifies on every write
// (an equal showSelection restarts the load); the other observed values only on change.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskMac/Citations/CitedFileCache.h"
#include "MarviskMac/Citations/CitedPageService.h"
#include "MarviskMac/Citations/CitedPageState.h"
#include "MarviskMac/Shell/CitedPageModelBase.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace mvk {

class CitedPageModel : public CitedPageModelBase
{
    Q_OBJECT
public:
    // Hands an exported file to the desktop; false when nothing took it.
    using Opener = std::function<bool(const QUrl &)>;

    static inline const QString kRefusedKindMessage = QStringLiteral("This kind of file isn't opened from here.");

    CitedPageModel(std::shared_ptr<CitedPageService> service, std::function<void()> onUnauthorized, Opener opener,
                   QString exportRoot, qint64 cacheFileByteLimit = CitedFileCache::kDefaultFileByteLimit,
                   QObject *parent = nullptr);
    ~CitedPageModel() override;

    // CitedPageModelBase
    std::optional<SourceSelection> selection() const override { return m_selection; }
    std::optional<int> activeIndex() const override { return m_activeIndex; }
    bool showsPage() const override;
    std::optional<QString> resolvedPageLabel() const override;
    void showSelection(const SourceSelection &selection, const QString &dealId) override;
    void clearSelection() override;
    void showCitation(int index) override;
    QWidget *createContentView(QWidget *parent) override;

    const CitedPageState &state() const { return m_state; }
    const std::optional<QString> &openError() const { return m_openError; }
    bool isOpening() const { return m_isOpening; }
    const std::optional<QString> &dealId() const { return m_dealId; }
    const std::optional<QString> &verifiedFileId() const { return m_verifiedFileId; }
    const CitedFileCache &cache() const { return m_cache; }
    const QString &exportRoot() const { return m_exportRoot; }
    qint64 generation() const { return m_generation; }

    // Makes `index` (or none) active and starts loading it; Retry calls it again.
    void activateCitation(std::optional<int> index);

    bool canOpenInDefaultApp() const;
    void openInDefaultApp();
    // At the end of a session: clears the selection and the cache, deletes the exports.
    void removeExports() override;

Q_SIGNALS:
    void stateChanged();
    void openErrorChanged();
    void isOpeningChanged();

private:
    // Task bodies: everything by value, the model weakly.
    static QCoro::Task<void> resolveAndLoad(QPointer<CitedPageModel> self, std::shared_ptr<CitedPageService> service,
                                            CitationResolveRequest request, QString dealId, qint64 generation,
                                            CancellationToken cancel);
    static QCoro::Task<void> runOpen(QPointer<CitedPageModel> self, std::shared_ptr<CitedPageService> service,
                                     QString dealId, QString fileId, QString name, std::optional<QByteArray> bytes,
                                     qint64 generation, CancellationToken cancel);
    // A failed resolve or fetch of the load; false when the failure was dropped.
    void loadFailed(const std::exception_ptr &error, qint64 generation, const CancellationToken &cancel);
    void openFailed(const std::exception_ptr &error, qint64 generation, const CancellationToken &cancel);
    void cancelWork();
    void setState(CitedPageState state);
    void setSelection(std::optional<SourceSelection> selection);
    void setActiveIndex(std::optional<int> index);
    void setOpenError(std::optional<QString> error);
    void setOpening(bool opening);
    std::optional<AgentRuntimeCitation> activeCitation() const;

    std::optional<SourceSelection> m_selection;
    std::optional<int> m_activeIndex;
    CitedPageState m_state;
    std::optional<QString> m_openError;
    bool m_isOpening = false;

    std::shared_ptr<CitedPageService> m_service;
    std::function<void()> m_onUnauthorized;
    Opener m_opener;
    CitedFileCache m_cache;
    QString m_exportRoot;
    std::optional<QString> m_dealId;
    TaskHandle m_task;     // the running load
    TaskHandle m_openTask; // the running open
    qint64 m_generation = 0;
    std::optional<QString> m_verifiedFileId;
};

// The cited page's label: "Page N", or "No page lineage" / "Page not known" when the page
// is not known.
QString citedPageLabel(std::optional<qint64> page, bool pageUnknown, bool lineageUnavailable);

} // namespace mvk
