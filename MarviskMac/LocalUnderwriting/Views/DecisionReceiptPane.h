#pragma once
// The receipt sheet of one adopted decision: revised EBITDA, who adopted it and when, the
// reason, and the source snapshot of the case's data room. "Done" and Escape close it.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"
#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace mvk {

class AmountCell;
class ConsultingEntriesPane;

class DecisionReceiptPane : public QWidget
{
    Q_OBJECT
public:
    explicit DecisionReceiptPane(QWidget *parent = nullptr);

    // Nothing without a current room: the sheet then shows no content.
    void setReceipt(const PEQoEDecision &decision, const std::optional<PEDataRoom> &room);
    const std::optional<PEQoEDecision> &decision() const { return m_decision; }
    void refreshLocale();
    QPushButton *doneButton() const { return m_done; }
    QSize sizeHint() const override { return {590, 510}; }

Q_SIGNALS:
    void done();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();

    std::optional<PEQoEDecision> m_decision;
    std::optional<PEDataRoom> m_room;
    QWidget *m_content;
    QPushButton *m_done;
    AmountCell *m_revised;
    QLabel *m_bridge;
    QLabel *m_actor;
    QLabel *m_adopted;
    QLabel *m_rationale;
    QLabel *m_snapshot;
    ConsultingEntriesPane *m_entries;
};

} // namespace mvk
