// The appcast reader, and the version order over whatever versions it found.
#include "fuzz/FuzzSupport.h"

#include "MarviskMac/Shell/Appcast.h"

// Parses the input as an appcast, then aborts if a version differs from itself or swapping two
// does not exactly negate the result.
MVK_FUZZ_INIT_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QList<mvk::AppcastItem>> items = mvk::parseAppcast(mvk::fuzz::bytes(data, size).toByteArray());
    if (!items)
        return 0;
    // An empty list skips these checks but still reaches newestItem.
    for (const mvk::AppcastItem &item : *items) {
        mvk::fuzz::require(mvk::compareVersions(item.version, item.version) == 0);
        // Pairing with the first item alone keeps this linear; 1 one way demands -1 the other.
        if (!items->isEmpty())
            mvk::fuzz::require(mvk::compareVersions(item.version, items->first().version) ==
                               -mvk::compareVersions(items->first().version, item.version));
    }
    (void)mvk::newestItem(*items);
    return 0;
}
