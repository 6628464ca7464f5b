#pragma once
// The deal panel of the panel column: the selected deal's facts, its plan actions and its
// timeline, and a closing note on what is not shown here. Read-only; it starts the plan's
// load while shown.
#include "MarviskKit/Records/Deal.h"
#include "MarviskMac/Workflow/WorkflowPanel.h"

#include <QPointer>

#include <optional>

namespace mvk {

class DealPlanModel;

// The deal's value as shown: none when absent, blank, or only zeros without a letter.
std::optional<QString> dealValueText(const std::optional<QString> &value);
// The stage as words (first letter raised when all lower case), else the status word.
QString dealStatusText(const Deal &deal);

class DealPanel : public WorkflowPanel
{
    Q_OBJECT
public:
    DealPanel(Deal deal, DealPlanModel *plan, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;

private:
    void buildFacts(QVBoxLayout *column);
    void buildActions(QVBoxLayout *column);
    void buildTimeline(QVBoxLayout *column);

    Deal m_deal;
    QPointer<DealPlanModel> m_plan;
};

// One action or stage: title, caption and detail.
class PlanRow : public QWidget
{
    Q_OBJECT
public:
    PlanRow(const QString &title, const QString &caption, const std::optional<QString> &detail, bool isMuted,
            QWidget *parent = nullptr);
};

} // namespace mvk
