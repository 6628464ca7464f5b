#pragma once
// The frame of the workflow panels: a column whose content is built anew from the model
// whenever an observed field changes (the old content is released after the current
// event, so a button may change the model from its own click), and the load that the
// panel awaits while it is shown. Stopping the wait never stops the model's own load.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskMac/Shell/MacTheme.h"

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
    // The load awaited each time the panel is shown.
    void setAppearanceLoad(Load load) { m_load = std::move(load); }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVBoxLayout *m_outer;
    QWidget *m_content = nullptr;
    Load m_load;
    TaskHandle m_waiting;
};

// A wrapping plain-text label in a theme font and shade, with padding above and below.
QLabel *panelNote(const QString &text, ThemeFont font, ThemeColor color, int above, int below);
// The small spinner with padding above and below.
QWidget *panelSpinner(int padding);

} // namespace mvk
