#include "MarviskMac/Shell/FirstFrameProbe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace mvk {

FirstFrameProbe::FirstFrameProbe(QWidget *window, std::function<void()> painted)
    : QObject(window)
    , m_painted(std::move(painted))
{
    window->installEventFilter(this);
}

bool FirstFrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_seen) {
        m_seen = true;
        watched->removeEventFilter(this);
        // The window paints first, then its children, then the frame is flushed, all in one
        // pass: the queued call runs after it.
        QTimer::singleShot(0, this, [this] {
            if (m_painted)
                m_painted();
            deleteLater();
        });
    }
    return false;
}

} // namespace mvk
