#pragma once
// The overview, the panel column's default panel: the deal's stage and target, the five
// financial reading panels, and short status cards of its gates, documents, risks,
// deliverables and approvals. Each row and section link opens the panel behind it. Every
// showing asks the five models to load, each in its own task; hiding the overview stops
// only the waiting.
#include "MarviskKit/Records/Deal.h"
#include "MarviskMac/Shell/PanelView.h"
#include "MarviskMac/Workflow/WorkflowPanel.h"

#include <QPointer>

#include <functional>

namespace mvk {

class ApprovalsModel;
class DeliverablesModel;
class DocumentsModel;
class GateBoardModel;
struct OverviewRowContent;
class RiskRegisterModel;

class PanelOverview : public WorkflowPanel
{
    Q_OBJECT
public:
    using OnOpen = std::function<void(PanelView)>;

    PanelOverview(Deal deal, DocumentsModel *documents, ApprovalsModel *approvals, DeliverablesModel *deliverables,
                  RiskRegisterModel *risks, GateBoardModel *gates, OnOpen onOpen, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;

private:
    void buildDeal(QVBoxLayout *section);
    void buildFinancials(QVBoxLayout *section);
    void buildGates(QVBoxLayout *section);
    void buildDocuments(QVBoxLayout *section);
    void buildRisks(QVBoxLayout *section);
    void buildDeliverables(QVBoxLayout *section);
    void buildApprovals(QVBoxLayout *section);

    QVBoxLayout *section(QVBoxLayout *column, const QString &title, const std::optional<QString> &link,
                         std::optional<PanelView> panel);
    void addRow(QVBoxLayout *section, const OverviewRowContent &content, PanelView panel);

    Deal m_deal;
    QPointer<DocumentsModel> m_documents;
    QPointer<ApprovalsModel> m_approvals;
    QPointer<DeliverablesModel> m_deliverables;
    QPointer<RiskRegisterModel> m_risks;
    QPointer<GateBoardModel> m_gates;
    OnOpen m_onOpen;
};

} // namespace mvk
