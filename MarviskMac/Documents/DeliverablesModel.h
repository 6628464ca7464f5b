#pragma once
// One deal's deliverables: the latest CIM and the output artifacts (pages of 500, at most
// four, first id wins), the rows the panel lists (kept, rebuilt when the CIM or the
// artifacts change), a poll of a CIM being written, and opening a row in the desktop's
// default application through a private temporary copy.
#include "MarviskKit/Async/Sleep.h"
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskKit/Transport/Endpoint.h"
#include "MarviskMac/Citations/CitedFileCache.h"
#include "MarviskMac/Documents/DeliverableRecords.h"
#include "MarviskMac/Documents/DeliverableRow.h"
#include "MarviskMac/Shell/PerDealModel.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

class DeliverablesModel : public PerDealModel
{
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 500;
    static constexpr qint64 kMaxArtifacts = 2000;
    static constexpr std::chrono::seconds kPollInterval{10};
    static constexpr std::chrono::seconds kDownloadTimeout{120};
    static constexpr qint64 kDownloadLimit = 209'715'200;

    // Hands a file to the desktop; false when it did not take it.
    using Opener = std::function<bool(const QUrl &)>;

    struct OpenFailure
    {
        QString rowId;
        QString message;
        friend bool operator==(const OpenFailure &, const OpenFailure &) = default;
    };

    DeliverablesModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, Opener opener,
                      QString exportRoot, CitedFileCache cache = CitedFileCache(), QObject *parent = nullptr);
    ~DeliverablesModel() override;

    const std::optional<CIMSummary> &cim() const { return m_cim; }
    const QList<OutputArtifact> &files() const { return m_files; }
    const QList<DeliverableRow> &rows() const { return m_rows; }
    bool isLoading() const;
    bool hasLoaded() const override { return m_hasLoaded; }
    bool isNotLoaded() const override { return !m_hasLoaded; }
    bool cimFailed() const { return m_cimFailed; }
    bool filesFailed() const { return m_filesFailed; }
    const std::optional<QString> &openingRowId() const { return m_openingRowId; }
    const std::optional<OpenFailure> &openFailure() const { return m_openFailure; }
    const CitedFileCache &cache() const { return m_cache; }
    // True when the CIM is generating or regenerating: the panel restarts its poll on a flip.
    bool isCIMBeingWritten() const { return m_cim && m_cim->cimStatus().isBeingWritten(); }

    // The pause of pollCIM; tests hand in a manual clock's sleep.
    void setSleep(SleepFunction sleep) { m_sleep = std::move(sleep); }

    // Joins a load in flight. Never fails.
    QCoro::Task<void> loadDeliverables();
    QCoro::Task<void> refresh() override { return loadDeliverables(); }
    // Re-reads the CIM every `interval` while it is being written; ends on `cancel`.
    QCoro::Task<void> pollCIM(std::chrono::nanoseconds interval, CancellationToken cancel);
    void cancelDeliverablesLoad();
    void resetForSessionEnd() override { cancelDeliverablesLoad(); }

    // Starts opening `row` (the CIM in `format`, PDF when none); ignored while another open
    // runs, or when the row cannot be opened.
    void openDeliverable(const DeliverableRow &row, std::optional<CIMExportFormat> format = std::nullopt);
    void cancelOpen();

    static QString openErrorMessage(const std::exception_ptr &error);

Q_SIGNALS:
    void cimChanged();
    void filesChanged();
    void rowsChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void cimFailedChanged();
    void filesFailedChanged();
    void openingRowIdChanged();
    void openFailureChanged();

private:
    struct Outcome
    {
        QList<OutputArtifact> files;
        bool failed = false;
    };
    struct OpenRequest
    {
        QString rowId;
        Endpoint endpoint;
        QString name;
        std::optional<QString> cacheKey;
        qint64 generation = 0;
    };

    QCoro::Task<Outcome> fetch(LoadTicket ticket);
    void applyOutcome(Outcome outcome);
    static QCoro::Task<void> runOpen(QPointer<DeliverablesModel> self, OpenRequest request, CancellationToken cancel);
    void finishOpen(qint64 generation);
    void failOpen(const OpenRequest &request, std::exception_ptr error, const CancellationToken &cancel);

    void setCim(std::optional<CIMSummary> cim);
    void setFiles(QList<OutputArtifact> files);
    void rebuildRows();
    void setHasLoaded(bool value);
    void setCimFailed(bool value);
    void setFilesFailed(bool value);
    void setOpeningRowId(std::optional<QString> id);
    void setOpenFailure(std::optional<OpenFailure> failure);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    Opener m_opener;
    QString m_exportRoot;
    CitedFileCache m_cache;
    SleepFunction m_sleep = systemSleep();

    std::optional<CIMSummary> m_cim;
    QList<OutputArtifact> m_files;
    QList<DeliverableRow> m_rows;
    bool m_hasLoaded = false;
    bool m_cimFailed = false;
    bool m_filesFailed = false;
    std::optional<QString> m_openingRowId;
    std::optional<OpenFailure> m_openFailure;
    TaskHandle m_openTask;
    qint64 m_openGeneration = 0;
};

} // namespace mvk
