#pragma once
// The read-only view of a deal's latest investment memo: the model's error, the spinner,
// the no-memo notes, or the memo (its header line and, by status, its sections, the writing
// row or a status notice). Showing it loads the model; while the memo is being written it
// keeps it fresh every ten seconds, in a task restarted whenever "dealId-true/false"
// (being written or not) changes and cancelled when the panel is hidden.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskMac/Widgets/RebuiltPanel.h"

#include <QPointer>
#include <QString>

namespace mvk {

class MemoModel;

class MemoPanel : public RebuiltPanel
{
    Q_OBJECT
public:
    explicit MemoPanel(MemoModel *model, QWidget *parent = nullptr);
    ~MemoPanel() override;

    MemoModel *model() const { return m_model; }
    // The key of the running refresh task; empty while none runs.
    const QString &refreshKey() const { return m_refreshKey; }

protected:
    void buildContent(QWidget *content, QVBoxLayout *layout) override;
    void startLoad() override;
    void hideEvent(QHideEvent *event) override;

private:
    void followRefreshKey();

    QPointer<MemoModel> m_model;
    QString m_refreshKey;
    TaskHandle m_refresh;
};

} // namespace mvk
