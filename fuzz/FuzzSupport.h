#pragma once
// What every fuzz target shares: one Qt application for the whole run (offscreen, for the
// targets that lay out text; a QApplication, as the product's views expect) and the input bytes as Qt types.
#include <QByteArray>
#include <QByteArrayView>
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace mvk::fuzz {

inline void startApplication()
{
    static int argc = 1;
    static char name[] = "marvisk-fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

inline QByteArrayView bytes(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken invariant is a finding like a crash.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace mvk::fuzz

#define MVK_FUZZ_INIT_APPLICATION                                                                    \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                             \
    {                                                                                                \
        mvk::fuzz::startApplication();                                                               \
        return 0;                                                                                    \
    }
