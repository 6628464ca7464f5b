#pragma once
// Shared by the transport tests: the listening-server fixture and a way to catch a failure.
#include "support/TestSupport.h"

#include "fixtures/StandinTest.h"

#include <gtest/gtest.h>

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

} // namespace mvk::test
