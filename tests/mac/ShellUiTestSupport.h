#pragma once
// Runs the event loop until a condition holds (the stand-in server and child processes
// answer inside it). The bound only stops a broken test; no result depends on it.
#include <QEventLoop>
#include <QTimer>

namespace mvk::test {

template <typename F> bool spinUntil(F done, int rounds = 2000)
{
    for (int i = 0; i < rounds && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

} // namespace mvk::test
