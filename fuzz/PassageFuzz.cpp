// The passage matcher: the input splits at the first NUL into the cited snippet and the
// page text. Every range found lies inside the page.
#include "fuzz/FuzzSupport.h"

#include "MarviskMac/Citations/PassageMatcher.h"

MVK_FUZZ_INIT_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = mvk::fuzz::bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    const QString snippet = QString::fromUtf8(split < 0 ? input : input.first(split));
    const QString page = QString::fromUtf8(split < 0 ? input : input.sliced(split + 1));

    (void)mvk::cleanedPassageSnippet(snippet);
    const QList<mvk::PassageRange> ranges = mvk::findPassageRanges(snippet, page);
    for (const mvk::PassageRange &range : ranges)
        mvk::fuzz::require(range.location >= 0 && range.length > 0 && range.location + range.length <= page.size());
    return 0;
}
