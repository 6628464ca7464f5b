#pragma once
// What every fuzz target shares: one Qt application for the whole run (offscreen, for the
// targets that lay out text; a QApplication, as the product's views expect) and the input bytes as Qt types.
#include <QByteArray>
#include <QByteArrayView>
#include <QApplication>
#include <QFontMetricsF>
#include <sanitizer/lsan_interface.h>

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
    // Qt keeps the FreeType face of a font it measured for the life of the thread that loaded
    // it, and the main thread's outlives the leak check at exit. The application font's face
    // (the one the renderer's digit check measures) is loaded here, out of that check.
    __lsan_disable();
    QFontMetricsF(QApplication::font()).horizontalAdvance(QLatin1Char('0'));
    __lsan_enable();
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

// Laying text out makes Qt ask fontconfig for the fallback fonts of each font it shapes in,
// and Qt keeps what it gets for the life of the main thread, past the leak check at exit.
// Only allocations whose stack passes through fontconfig are left out of that check.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

#define MVK_FUZZ_INIT_APPLICATION                                                                    \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                             \
    {                                                                                                \
        mvk::fuzz::startApplication();                                                               \
        return 0;                                                                                    \
    }
