#pragma once
// The read-only view of a deal's published financial statements: the model's state, and
// for a snapshot its title, the statement picker and the selected statement's table.
// Showing the panel asks the model to load; the picker is the only thing it writes.
#include "MarviskMac/Widgets/RebuiltPanel.h"

#include <QPointer>

namespace mvk {

class StatementsModel;

class StatementsPanel : public RebuiltPanel
{
    Q_OBJECT
public:
    explicit StatementsPanel(StatementsModel *model, QWidget *parent = nullptr);

    StatementsModel *model() const { return m_model; }

protected:
    void buildContent(QWidget *content, QVBoxLayout *layout) override;
    void startLoad() override;

private:
    QPointer<StatementsModel> m_model;
};

} // namespace mvk
