#pragma once
// The frame of the workflow panels: a column whose content is built anew from the model
// whenever an observed field changes (the old content is released after the current
// event, so a button may change the model from its own click), and the load that the
// panel awaits while it is shown. Stopping the wait never stops the model's own load.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskMac/Shell/MacTheme.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace mvk {

class RebuiltPanel : public QWidget
{
    Q_OBJECT
public:
    using Load = std::function<QCoro::Task<void>()>;

    explicit RebuiltPanel(QWidget *parent = nullptr);
    ~RebuiltPanel() override;

    // Builds the content now.
    void rebuild();
    // The current content widget (for tests and accessibility lookups).
    QWidget *content() const { return m_content; }

protected:
    // Fills `column` with the content, top to bottom.
    virtual void build(QVBoxLayout *column) = 0;
    // A load awaited each time the panel is shown; each one is its own task.
    void addAppearanceLoad(Load load) { m_loads.append(std::move(load)); }
    // The same for one of a model's loads; nothing once the model is gone.
    template <typename M> void addModelLoad(M *model, QCoro::Task<void> (M::*load)())
    {
        const QPointer<M> m = model;
        addAppearanceLoad([m, load]() { return m ? (m.data()->*load)() : noLoad(); });
    }
    static QCoro::Task<void> noLoad();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVBoxLayout *m_outer;
    QWidget *m_content = nullptr;
    QList<Load> m_loads;
    QList<TaskHandle> m_waiting;
};

// A wrapping plain-text label in a theme font and shade, with padding above and below.
QLabel *panelNote(const QString &text, ThemeFont font, ThemeColor color, int above, int below);
// The small spinner with padding above and below.
QWidget *panelSpinner(int padding);

} // namespace mvk
