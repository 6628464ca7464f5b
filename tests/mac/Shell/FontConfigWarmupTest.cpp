#include "MarviskMac/Shell/FontConfigWarmup.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <type_traits>

namespace mvk {
namespace {

TEST(FontConfigWarmup, StartsOnlyOverAnExistingApplication)
{
    // Started before the application object, the worker read fontconfig while the
    // application's constructor called setlocale. The application is now its argument.
    EXPECT_FALSE(std::is_default_constructible_v<FontConfigWarmup>);
    EXPECT_FALSE((std::is_convertible_v<QCoreApplication &, FontConfigWarmup>));
    FontConfigWarmup warmup(*QCoreApplication::instance());
    warmup.wait();
    warmup.wait(); // joining twice is harmless
}

} // namespace
} // namespace mvk
