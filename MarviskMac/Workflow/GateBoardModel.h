#pragma once
// One deal's gate board: the readable gates, how many could not be read, the tally and the
// message of a failed load. Read-only; gates are changed in the web app. A load keeps the
// previous board or message in place until its answer arrives; a second call joins it.
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Workflow/GateBoardRecords.h"

#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

class GateBoardModel : public PerDealModel
{
    Q_OBJECT
public:
    GateBoardModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent = nullptr);
    ~GateBoardModel() override;

    const QList<DealGate> &gates() const { return m_gates; }
    const std::optional<GateCounts> &counts() const { return m_counts; }
    qint64 unreadableGates() const { return m_unreadableGates; }
    bool isLoading() const;
    bool hasLoaded() const override { return m_hasLoaded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool hasErrorMessage() const override { return m_errorMessage.has_value(); }

    QCoro::Task<void> loadGates();
    void resetGates();

    QCoro::Task<void> refresh() override { return loadGates(); }
    void resetForSessionEnd() override { resetGates(); }

Q_SIGNALS:
    void gatesChanged();
    void countsChanged();
    void unreadableGatesChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void errorMessageChanged();

private:
    QCoro::Task<GateBoardResponse> fetchGates(LoadTicket ticket);
    void apply(GateBoardResponse board);
    void fail(std::exception_ptr error);
    void setBoard(QList<DealGate> gates, std::optional<GateCounts> counts, qint64 unreadable);
    void setHasLoaded(bool loaded);
    void setErrorMessage(std::optional<QString> message);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    QList<DealGate> m_gates;
    std::optional<GateCounts> m_counts;
    qint64 m_unreadableGates = 0;
    bool m_hasLoaded = false;
    std::optional<QString> m_errorMessage;
};

} // namespace mvk
