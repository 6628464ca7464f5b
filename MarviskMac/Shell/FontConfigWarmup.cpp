#include "MarviskMac/Shell/FontConfigWarmup.h"

#include <dlfcn.h>

namespace mvk {

namespace {

// QtGui already links fontconfig; its entry point is looked up rather than linked so
// that a Qt built without fontconfig simply skips the warm-up.
using FcInitFunction = int (*)();

FcInitFunction fontconfigInit()
{
    return reinterpret_cast<FcInitFunction>(::dlsym(RTLD_DEFAULT, "FcInit"));
}

} // namespace

FontConfigWarmup::FontConfigWarmup(const QCoreApplication &)
{
    if (const FcInitFunction init = fontconfigInit())
        m_thread = std::thread([init] { init(); });
}

FontConfigWarmup::~FontConfigWarmup()
{
    wait();
}

void FontConfigWarmup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace mvk
