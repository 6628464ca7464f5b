#pragma once
// A shell against the stand-in server (tests/support/StandinShell.h) that fails the test
// when the server cannot listen.
#include "support/StandinShell.h"

#include <gtest/gtest.h>

namespace mvk::test {

struct ShellFixture : StandinShell
{
    ShellFixture() { EXPECT_TRUE(listening); }
};

} // namespace mvk::test
