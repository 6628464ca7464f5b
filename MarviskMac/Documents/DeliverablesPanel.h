#pragma once
// The deliverables panel: the memo row, the deal's IC package with its decision, and the
// CIM and output files with the controls that open them. It reads its models only; every
// observed change rebuilds the affected part. While shown it keeps the approvals and the
// deliverables loaded and polls a CIM that is being written.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskMac/Documents/ApprovalsModel.h"
#include "MarviskMac/Documents/DeliverableRow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace mvk {

class DeliverablesModel;
class MemoRowSource;

// The memo row's status: "Read" until the memo has loaded (or without a memo model).
QString memoRowStatus(const MemoRowSource *memo);
// "IC package v3", or "IC package" without a version.
QString packageTitle(const ICPackage &package);
QString packageStatusLabel(const ICPackage &package);
// Scenario and decision date joined by " · "; none without pieces.
std::optional<QString> packageDetailLine(const ICPackage &package);
// Kind, date and size joined by " · ".
QString rowSubtitle(const DeliverableRow &row);
// The symbol name of a row's file type ("tablecells", "photo", "doc.text", …).
QString fileSymbolName(const DeliverableRow &row);

class ICPackageSection : public QWidget
{
    Q_OBJECT
public:
    explicit ICPackageSection(const ApprovalsModel::PackageRead &read, QWidget *parent = nullptr);
};

class DeliverableRowView : public QWidget
{
    Q_OBJECT
public:
    using OnOpen = std::function<void(std::optional<CIMExportFormat>)>;
    DeliverableRowView(const DeliverableRow &row, bool isOpening, bool isBusy, const std::optional<QString> &failure,
                       OnOpen onOpen, QWidget *parent = nullptr);
};

class DeliverablesPanel : public QWidget
{
    Q_OBJECT
public:
    DeliverablesPanel(DeliverablesModel *model, ApprovalsModel *approvals, const MemoRowSource *memo,
                      std::function<void()> onOpenMemo, QWidget *parent = nullptr);
    ~DeliverablesPanel() override;

    // The CIM poll's interval; tests shorten it (the model's sleep decides the waiting).
    void setPollInterval(std::chrono::nanoseconds interval) { m_pollInterval = interval; }
    // Redraws the memo row; the memo model's change signals call it.
    void rebuildMemoRow();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildPackage();
    void rebuildList();
    void restartPoll();
    void onCimChanged();
    static QCoro::Task<void> loadDeliverables(QPointer<DeliverablesModel> model);
    static QCoro::Task<void> loadApprovals(QPointer<ApprovalsModel> approvals);
    static QCoro::Task<void> poll(QPointer<DeliverablesModel> model, std::chrono::nanoseconds interval,
                                  CancellationToken cancel);

    QPointer<DeliverablesModel> m_model;
    QPointer<ApprovalsModel> m_approvals;
    const MemoRowSource *m_memo;
    std::function<void()> m_onOpenMemo;
    std::chrono::nanoseconds m_pollInterval;
    QVBoxLayout *m_memoSlot = nullptr;
    QVBoxLayout *m_packageSlot = nullptr;
    QVBoxLayout *m_listSlot = nullptr;
    TaskHandle m_approvalsTask;
    TaskHandle m_loadTask;
    TaskHandle m_pollTask;
    bool m_shown = false;
    bool m_pollKey = false; // whether the CIM was being written when the poll started
};

} // namespace mvk
