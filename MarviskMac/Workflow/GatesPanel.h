#pragma once
// The gates panel of the panel column: the tally's summary, the open gates, the cleared
// gates behind a toggle, the note on unreadable gates and where gates are changed.
// Read-only; it only starts the board's load while shown. Cleared gates start hidden each
// time the panel is made.
#include "MarviskMac/Workflow/GateBoardRecords.h"
#include "MarviskMac/Workflow/WorkflowPanel.h"

#include <QPointer>

namespace mvk {

class GateBoardModel;

class GatesPanel : public WorkflowPanel
{
    Q_OBJECT
public:
    explicit GatesPanel(GateBoardModel *model, bool showsCleared = false, QWidget *parent = nullptr);

    bool showsCleared() const { return m_showsCleared; }
    void toggleShowsCleared();

protected:
    void build(QVBoxLayout *column) override;

private:
    QPointer<GateBoardModel> m_model;
    bool m_showsCleared;
};

// One gate: blocker tag and meta line, title, detail and acknowledgement.
class GateRowView : public QWidget
{
    Q_OBJECT
public:
    explicit GateRowView(const DealGate &gate, QWidget *parent = nullptr);
};

} // namespace mvk
