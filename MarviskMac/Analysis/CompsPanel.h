#pragma once
// The read-only view of a deal's published comparables: what the deal's CompsModel holds,
// drawn again on every change of its state; showing the panel asks the model to load.
#include <QPointer>
#include <QWidget>

namespace mvk {

class CompsModel;

class CompsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CompsPanel(CompsModel *model, QWidget *parent = nullptr);

    CompsModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QPointer<CompsModel> m_model;
    QWidget *m_content = nullptr;
};

} // namespace mvk
