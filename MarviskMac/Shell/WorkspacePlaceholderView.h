#pragma once
// placeholder: the main window's content until WorkspaceView lands. It does what the
// workspace window must do with the shell: runs the root model's start when first shown,
// presents the sign-in sheet whenever the state is anything but signed in, and begins
// the session after a sign-in through the sheet.
#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

#include <functional>

class QLabel;

namespace mvk {

class LoginSheet;
class MacAppModel;
class PEQoEDemoModel;
class SheetOverlay;

class WorkspacePlaceholderView : public QWidget
{
    Q_OBJECT
public:
    WorkspacePlaceholderView(MacAppModel *app, PEQoEDemoModel *underwriting,
                             std::function<void(const QString &)> openWindow, QWidget *parent = nullptr);

    SheetOverlay *sheetOverlay() const { return m_overlay; }
    LoginSheet *loginSheet() const { return m_sheet; }
    // The root model's start has returned (the stored sign-in was restored or not).
    bool hasFinishedStart() const { return m_startFinished; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> startOnce();
    void followState();

    QPointer<MacAppModel> m_app;
    QPointer<PEQoEDemoModel> m_underwriting;
    QWidget *m_content = nullptr;
    QLabel *m_status = nullptr;
    LoginSheet *m_sheet = nullptr;
    SheetOverlay *m_overlay = nullptr;
    bool m_started = false;
    bool m_startFinished = false;
};

} // namespace mvk
