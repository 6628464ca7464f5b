#include "MarviskKit/Transport/ChangeNotifier.h"

#include <qcorosignal.h>

namespace mvk {

void ChangeNotifier::notify()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            Q_EMIT fired();
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> ChangeNotifier::changed()
{
    co_await qCoro(this, &ChangeNotifier::fired);
}

} // namespace mvk
