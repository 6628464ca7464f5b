#pragma once
// The read-only view of a deal's published comparables: what the deal's CompsModel holds,
// drawn again on every change of its state; showing the panel asks the model to load.
#include "MarviskMac/Widgets/RebuiltPanel.h"

#include <QPointer>

namespace mvk {

class CompsModel;

class CompsPanel : public RebuiltPanel
{
    Q_OBJECT
public:
    explicit CompsPanel(CompsModel *model, QWidget *parent = nullptr);

    CompsModel *model() const { return m_model; }

protected:
    void buildContent(QWidget *content, QVBoxLayout *layout) override;
    void startLoad() override;

private:
    QPointer<CompsModel> m_model;
};

} // namespace mvk
