#pragma once
// Helpers shared by every test executable.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <qcorotask.h>

namespace mvk::test {

// The private temporary home of this test process (HOME, XDG dirs point inside it).
QString testHome();

// Runs a coroutine to completion on the main thread's event loop and returns its value.
template <typename T> T run(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}
inline void run(QCoro::Task<void> &&task)
{
    QCoro::waitFor(std::move(task));
}

// Reads a file of the source tree's examples/ folder.
QString examplePath(const QString &relative);

} // namespace mvk::test
