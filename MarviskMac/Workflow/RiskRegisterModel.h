#pragma once
// One deal's risk register: the readable findings in display order, the managed risk
// assessment, the count of unreadable findings, and the risks panel's view state (level
// filter, rows shown, expanded rows), which a reload keeps and only a reset clears. A load
// keeps the previous content or message in place until its answer arrives; a second call
// joins it.
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Workflow/RiskRegisterRecords.h"

#include <QSet>

#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

class RiskRegisterModel : public PerDealModel
{
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 40;

    RiskRegisterModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                      QObject *parent = nullptr);
    ~RiskRegisterModel() override;

    const QList<RiskRow> &rows() const { return m_rows; }
    const std::optional<RiskAssessment> &assessment() const { return m_assessment; }
    qint64 unreadableRows() const { return m_unreadableRows; }
    bool isLoading() const;
    bool hasLoaded() const override { return m_hasLoaded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool hasErrorMessage() const override { return m_errorMessage.has_value(); }

    const std::optional<QString> &levelFilter() const { return m_levelFilter; }
    qint64 shownCount() const { return m_shownCount; }
    const QSet<QString> &expandedRowIDs() const { return m_expandedRowIDs; }

    QCoro::Task<void> loadRiskRegister();
    void resetRiskRegister();

    // The panel's controls: a level (none for "All") returns the page to 40 rows; show
    // more adds 40; a row's id is expanded or collapsed.
    void selectRiskLevel(const std::optional<QString> &level);
    void showMoreRisks();
    void toggleRiskRow(const QString &id);

    QCoro::Task<void> refresh() override { return loadRiskRegister(); }
    void resetForSessionEnd() override { resetRiskRegister(); }

Q_SIGNALS:
    void rowsChanged();
    void assessmentChanged();
    void unreadableRowsChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void errorMessageChanged();
    void levelFilterChanged();
    void shownCountChanged();
    void expandedRowIDsChanged();

private:
    QCoro::Task<RiskRegisterResponse> fetchRiskRegister(LoadTicket ticket);
    void apply(RiskRegisterResponse response);
    void setRegister(QList<RiskRow> rows, std::optional<RiskAssessment> assessment, qint64 unreadable);
    void setHasLoaded(bool loaded);
    void setErrorMessage(std::optional<QString> message);
    void setShownCount(qint64 count);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    QList<RiskRow> m_rows;
    std::optional<RiskAssessment> m_assessment;
    qint64 m_unreadableRows = 0;
    bool m_hasLoaded = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_levelFilter;
    qint64 m_shownCount = kPageSize;
    QSet<QString> m_expandedRowIDs;
};

} // namespace mvk
