#pragma once
// Shared by the transport tests: a stand-in server per test and a way to catch a failure.
#include "support/TestSupport.h"

#include "standin/StandinServer.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <stdexcept>

namespace mvk::test {

// Runs `task` and returns the error of type E it throws; any other outcome fails the test.
template <class E, class Task> E failureOf(Task &&task)
{
    try {
        run(std::forward<Task>(task));
    } catch (const E &error) {
        return error;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "unexpected failure: " << other.what();
        throw;
    }
    ADD_FAILURE() << "no failure";
    throw std::runtime_error("no failure");
}

// Spins the event loop until `done()` holds; the bound only keeps a broken test from hanging.
template <class Done> bool spinUntil(Done &&done, int boundMs = 10000)
{
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(boundMs);
    while (!done() && bound.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

class StandinTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    standin::StandinServer server;
};

} // namespace mvk::test
