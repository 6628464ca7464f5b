#pragma once
// Wakes a coroutine that waits for an object's state to change.
//
// QCoro 0.8 delivers a signal to its awaiter through a queued connection, so two emissions
// before the first delivery would call an awaiter that has already resumed and gone. The
// notifier therefore emits at most once per event-loop pass, always from the event loop and
// never inside the caller of notify() (a cancel() call does not run the woken code).
#include <QObject>
#include <qcorotask.h>

namespace mvk {

class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void notify();
    // Resumes after the next notification.
    QCoro::Task<void> changed();

Q_SIGNALS:
    void fired();

private:
    bool m_pending = false;
};

} // namespace mvk
