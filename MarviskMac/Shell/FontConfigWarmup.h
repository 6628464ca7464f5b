#pragma once

#include <thread>

class QCoreApplication;

namespace mvk {

// Loads the system font configuration on a worker thread while the rest of start-up
// runs: its first load parses every configuration file and font cache, and the first
// window cannot measure text before it is done. fontconfig is thread-safe and keeps one
// process-wide configuration, so Qt's own later initialisation finds it loaded.
// `wait()` (or the destructor) joins; call it before the first font is used, so the
// main thread never loads the configuration a second time in parallel.
//
// It takes the application object because it must start after it: the application's
// constructor calls setlocale, which glibc does not make safe against fontconfig's
// localeconv/strtod running on another thread.
class FontConfigWarmup {
public:
    explicit FontConfigWarmup(const QCoreApplication &startedAfter);
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup &) = delete;
    FontConfigWarmup &operator=(const FontConfigWarmup &) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace mvk
