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

#include "MarviskKit/Async/Sleep.h"
#include "support/TestSupport.h"

#include "mac/ShellUiTestSupport.h"

namespace mvk {
namespace {

// Stands for a request: it waits until its token is cancelled, and says so.
struct HeldRequest
{
    bool cancelled = false;
    QCoro::Task<int> fetch(LoadTicket ticket)
    {
        try {
            co_await sleepFor(std::chrono::hours(1), ticket.token);
        } catch (const CancellationError &) {
            cancelled = true;
            throw;
        }
        co_return 0;
    }
};

TEST(ModelLoader, DestroyingTheLoaderCancelsTheRunningLoad)
{
    // A model released without a reset must not leave its request open.
    HeldRequest request;
    auto *loader = new ModelLoader(nullptr, ModelLoader::WhileLoading::join);
    int applied = 0;
    auto load = loader->load<int>([&request](LoadTicket t) { return request.fetch(t); },
                                  [&](int) { ++applied; });
    EXPECT_TRUE(loader->isLoading());
    delete loader;
    EXPECT_TRUE(test::spinUntil([&request] { return request.cancelled; }, 400));
    test::run(std::move(load));
    EXPECT_EQ(applied, 0);
}

} // namespace
} // namespace mvk
