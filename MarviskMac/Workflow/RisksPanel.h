#pragma once
// The risks panel of the panel column: the managed-assessment note, the count line, the
// severity filter, one page of findings with their sources, a button for more findings
// and the note on unreadable ones. Its filter, page and expanded rows live in the model,
// so they survive a reload and a reopening. A source chip hands its citations on.
#include "MarviskMac/Shell/SourceSelection.h"
#include "MarviskMac/Workflow/WorkflowPanel.h"
#include "MarviskMac/Workflow/RiskRegisterRecords.h"

#include <QPointer>

#include <functional>

namespace mvk {

class RiskRegisterModel;

class RisksPanel : public WorkflowPanel
{
    Q_OBJECT
public:
    using OnOpenSource = std::function<void(const SourceSelection &)>;

    RisksPanel(RiskRegisterModel *model, OnOpenSource onOpenSource, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;

private:
    QWidget *levelBar(const QList<RiskRow> &rows, const std::optional<QString> &effective);

    QPointer<RiskRegisterModel> m_model;
    OnOpenSource m_onOpenSource;
};

// One finding: level and meta line, the title (a tap expands it), its sources.
class RiskRowView : public QWidget
{
    Q_OBJECT
public:
    RiskRowView(const RiskRow &row, bool isExpanded, std::function<void()> onToggle,
                RisksPanel::OnOpenSource onOpenSource, QWidget *parent = nullptr);
};

class RiskAssessmentNote : public QWidget
{
    Q_OBJECT
public:
    explicit RiskAssessmentNote(const RiskAssessment &assessment, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace mvk
