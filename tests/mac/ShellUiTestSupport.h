#pragma once
// Runs the event loop until a condition holds (the stand-in server and child processes
// answer inside it). The bound only stops a broken test; no result depends on it.
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QUuid>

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

// A keyring service of this test alone: parallel tests never share a stored sign-in.
inline QString uniqueKeychainService()
{
    return QStringLiteral("ai.marvisk.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace mvk::test
