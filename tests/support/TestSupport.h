#pragma once
// Helpers shared by every test executable.
#include "ResidentMemory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <qcorotask.h>

#include <exception>
#include <optional>

namespace mvk::test {

namespace detail {
// QCoro's waitFor never returns when the task throws; this wrapper catches the error so
// run() can rethrow it to the test.
template <typename T> QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr &error)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}
inline QCoro::Task<bool> capture(QCoro::Task<void> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}
} // namespace detail

// The private temporary home of this test process (HOME, XDG dirs point inside it).
QString testHome();

// Runs a coroutine to completion on the main thread's event loop and returns its value;
// an error the coroutine throws is rethrown here.
template <typename T> T run(QCoro::Task<T> &&task)
{
    std::exception_ptr error;
    std::optional<T> value = QCoro::waitFor(detail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}
inline void run(QCoro::Task<void> &&task)
{
    std::exception_ptr error;
    QCoro::waitFor(detail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

// Runs the event loop until `done()` holds (the stand-in server, threads and child
// processes answer inside it). The bound only keeps a broken test from hanging; no result
// depends on it.
template <typename Done> bool spinUntil(Done &&done, int boundMs = 10000)
{
    const QDeadlineTimer bound(boundMs);
    while (!done() && !bound.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Reads a file of the source tree's examples/ folder.
QString examplePath(const QString &relative);
// A file of the source tree (golden files of the tests).
QString sourcePath(const QString &relative);

} // namespace mvk::test
