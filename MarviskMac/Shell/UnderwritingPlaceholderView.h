#pragma once
// placeholder: the "Local underwriting" window's content until PEQoEDemoView lands. It
// shows only which case the shared model holds and its error, so an opened document is
// visibly received.
#include <QPointer>
#include <QWidget>

class QLabel;

namespace mvk {

class PEQoEDemoModel;

class UnderwritingPlaceholderView : public QWidget
{
    Q_OBJECT
public:
    explicit UnderwritingPlaceholderView(PEQoEDemoModel *model, QWidget *parent = nullptr);

private:
    void follow();

    QPointer<PEQoEDemoModel> m_model;
    QLabel *m_caseLine = nullptr;
};

} // namespace mvk
