#pragma once
// The approvals panel of the panel column: the IC package while it is a draft, the
// proposed changes waiting for approval, the notice of the reads and where decisions are
// made. Read-only; it starts the approvals load while shown.
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Documents/DeliverableRecords.h"
#include "MarviskMac/Workflow/WorkflowPanel.h"

#include <QPointer>

namespace mvk {

class ApprovalsModel;

class ApprovalsPanel : public WorkflowPanel
{
    Q_OBJECT
public:
    explicit ApprovalsPanel(ApprovalsModel *model, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;

private:
    QPointer<ApprovalsModel> m_model;
};

class PendingPackageRow : public QWidget
{
    Q_OBJECT
public:
    explicit PendingPackageRow(const ICPackage &package, QWidget *parent = nullptr);
};

class PatchRow : public QWidget
{
    Q_OBJECT
public:
    explicit PatchRow(const DealPatch &patch, QWidget *parent = nullptr);
};

// Every word with a capital first letter and the rest in lower case ("replace Text" →
// "Replace Text"), as an operation name is shown.
QString capitalizedWords(const QString &text);

} // namespace mvk
