#pragma once
// Wakes a coroutine that waits for an object's state to change.
//
// QCoro 0.8 delivers a signal to its awaiter through a queued connection, and a wake-up
// already queued still reaches its awaiter after that awaiter is gone. So each wait listens
// through a relay of its own that lives exactly as long as the wait: any number of
// notifications fold into one wake-up, a queued one dies with the relay, and the woken code
// always runs from the event loop, never inside the caller of notify() (cancel() included).
#include <QObject>
#include <qcorotask.h>

namespace mvk {

class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void notify() { Q_EMIT fired(); }
    // Resumes after the next notification.
    QCoro::Task<void> changed();

Q_SIGNALS:
    void fired();
};

} // namespace mvk
