#pragma once
// The three icon buttons at the window's top left: show or hide the sidebar, back and
// forward through the visited deals and conversations. Placed in the sidebar's header
// while the sidebar shows, at the start of the top bar otherwise. Holds no state.
#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

namespace mvk {

class IconButton;
class MacAppModel;

class WindowNavButtons : public QWidget
{
    Q_OBJECT
public:
    explicit WindowNavButtons(MacAppModel *app, QWidget *parent = nullptr);

    IconButton *sidebarToggle() const { return m_sidebar; }
    IconButton *backButton() const { return m_back; }
    IconButton *forwardButton() const { return m_forward; }

public Q_SLOTS:
    // Enablement and texts again from the models.
    void refresh();

private:
    QCoro::Task<void> navigate(bool back);

    QPointer<MacAppModel> m_app;
    IconButton *m_sidebar;
    IconButton *m_back;
    IconButton *m_forward;
};

} // namespace mvk
