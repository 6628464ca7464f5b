#pragma once
// The read-only view of a deal's published financial statements: the model's state, and
// for a snapshot its title, the statement picker and the selected statement's table.
// Showing the panel asks the model to load; the picker is the only thing it writes.
#include <QPointer>
#include <QWidget>

namespace mvk {

class StatementsModel;

class StatementsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StatementsPanel(StatementsModel *model, QWidget *parent = nullptr);

    StatementsModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QPointer<StatementsModel> m_model;
    QWidget *m_content = nullptr;
};

} // namespace mvk
