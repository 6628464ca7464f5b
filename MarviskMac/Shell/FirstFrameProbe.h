#pragma once
// Tells when a window's first frame is on screen: after the window's first paint, once the
// event loop has flushed that frame. Start-up is measured to this point (the cold-start
// benchmark times the application and its baseline window by the same probe).
#include <QObject>

#include <functional>

class QWidget;

namespace mvk {

class FirstFrameProbe : public QObject
{
public:
    // Calls `painted` once, after `window`'s first frame; the probe then removes itself.
    FirstFrameProbe(QWidget *window, std::function<void()> painted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_painted;
    bool m_seen = false;
};

} // namespace mvk
