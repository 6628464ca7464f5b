#include "MarviskMac/Shell/ModelLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mvk {
namespace {

QCoro::Task<int> answerSeven(LoadTicket)
{
    co_return 7;
}

TEST(ModelLoader, AnApplyThatThrowsReachesTheFailureEdgeAndFreesTheLoader)
{
    // A model that reads the answer while applying it (a parser) may throw there; the
    // load must still end, or every later load would join it for ever.
    ModelLoader loader(nullptr, ModelLoader::WhileLoading::join);
    int failures = 0;
    ASSERT_NO_THROW(test::run(loader.load<int>(
        answerSeven, [](int) { throw std::runtime_error("unreadable answer"); },
        [&](std::exception_ptr) { ++failures; })));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(loader.isLoading());

    int applied = 0;
    test::run(loader.load<int>(answerSeven, [&](int value) { applied = value; }));
    EXPECT_EQ(applied, 7);
}

} // namespace
} // namespace mvk
