/*
 * Each wait turns the notifier's signal into a timeout of its own timer and awaits that.
 */
#include "MarviskKit/Transport/ChangeNotifier.h"

#include <QTimer>
#include <qcorosignal.h>

namespace mvk {

QCoro::Task<void> ChangeNotifier::changed()
{
    QTimer relay;
    relay.setSingleShot(true);
    // start() on a running timer restarts it, so repeated notifications still end in one timeout.
    connect(this, &ChangeNotifier::fired, &relay, [&relay] { relay.start(0); });
    co_await qCoro(&relay, &QTimer::timeout);
}

} // namespace mvk
