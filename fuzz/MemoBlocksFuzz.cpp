// A memo section's content split into its blocks at the table and visual markers, each
// Markdown block then rendered.
#include "fuzz/FuzzSupport.h"

#include "MarviskMac/Markdown/MarkdownRenderer.h"
#include "MarviskMac/Valuation/MemoText.h"

#include <QTextDocument>

MVK_FUZZ_INIT_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString content = QString::fromUtf8(mvk::fuzz::bytes(data, size));
    for (const mvk::MemoText::Block &block : mvk::MemoText::sectionBlocks(content)) {
        if (const auto *markdown = std::get_if<mvk::MemoText::Block::Markdown>(&block.value)) {
            QTextDocument document;
            mvk::MarkdownRenderer(&document, mvk::MarkdownStyle::answer()).render(markdown->text);
        }
    }
    return 0;
}
