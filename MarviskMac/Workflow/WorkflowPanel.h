#pragma once
// The frame of the workflow panels over the shared rebuilt panel: the content is built
// anew from the models on each observed change, and each of the panel's loads is awaited
// in a task of its own while the panel is shown. Hiding the panel stops only the waiting,
// never a model's load.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/RebuiltPanel.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace mvk {

class WorkflowPanel : public RebuiltPanel
{
    Q_OBJECT
public:
    using Load = std::function<QCoro::Task<void>()>;

    explicit WorkflowPanel(const QString &identifier, QWidget *parent = nullptr);
    ~WorkflowPanel() override;

protected:
    // Fills `column` with the content, top to bottom.
    virtual void build(QVBoxLayout *column) = 0;

    // A load awaited each time the panel is shown; nothing once the model is gone.
    template <typename M> void addModelLoad(M *model, QCoro::Task<void> (M::*load)())
    {
        const QPointer<M> m = model;
        m_loads.append([m, load]() { return m ? (m.data()->*load)() : noLoad(); });
    }

    void buildContent(QWidget *content, QVBoxLayout *layout) override;
    void startLoad() override;
    void hideEvent(QHideEvent *event) override;

private:
    static QCoro::Task<void> noLoad();
    void stopWaiting();

    QList<Load> m_loads;
    QList<TaskHandle> m_waiting;
};

// A wrapping plain-text label in a theme font and shade, with padding above and below.
QLabel *panelNote(const QString &text, ThemeFont font, ThemeColor color, int above, int below);
// The small spinner ("progress") with padding above and below.
QWidget *panelSpinner(int padding);
// A loading panel's place in `column`: its error as a caption note, else the spinner until
// it has loaded. True when one of them was added and the content is not shown.
bool addPanelLoadState(QVBoxLayout *column, const std::optional<QString> &error, bool hasLoaded);
// A text-only button in a theme font and shade.
QPushButton *panelButton(const QString &text, ThemeFont font, ThemeColor color);

} // namespace mvk
