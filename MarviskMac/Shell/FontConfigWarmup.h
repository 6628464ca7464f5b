#pragma once

#include <thread>

namespace mvk {

// Loads the system font configuration on a worker thread while the rest of start-up
// runs: its first load parses every configuration file and font cache, and the first
// window cannot measure text before it is done. fontconfig is thread-safe and keeps one
// process-wide configuration, so Qt's own later initialisation finds it loaded.
// `wait()` (or the destructor) joins; call it before the first font is used, so the
// main thread never loads the configuration a second time in parallel.
class FontConfigWarmup {
public:
    FontConfigWarmup();
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup &) = delete;
    FontConfigWarmup &operator=(const FontConfigWarmup &) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace mvk
