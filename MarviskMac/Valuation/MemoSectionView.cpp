/*
 * Turns one memo section into a column of child widgets, built once in the constructor. The
 * section's text is split by MemoText::sectionBlocks, and each block's variant alternative decides
 * its widget: rendered Markdown, a table stack or a placeholder box. Neither the section nor the
 * memo is kept afterwards; the memo serves only to look up chart titles.
 */
#include "MarviskMac/Valuation/MemoSectionView.h"

#include "MarviskMac/Answers/AnswerMarkdownView.h"
#include "MarviskMac/Valuation/MemoBox.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

namespace {

// Memo text goes through the answers' renderer with no citations: markers stay plain text
// and no source opens.
AnswerMarkdownView *markdownView(const QString &text, QWidget *parent)
{
    // The empty list and the callback that does nothing are what leave this view without citations
    // or sources to open.
    auto *view = new AnswerMarkdownView(text, {}, [](const SourceSelection &) {}, parent);
    view->setObjectName(QStringLiteral("memo-markdown"));
    return view;
}

} // namespace

MemoSectionView::MemoSectionView(const MemoText::OrderedSection &section, const InvestmentMemo &memo, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("memo-section"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel *title = wrappedLabel(section.title, ThemeFont::serifMemoHeading, ThemeColor::text, this);
    title->setObjectName(QStringLiteral("memo-section-title"));
    title->setAccessibleDescription(QStringLiteral("heading"));
    layout->addWidget(title);

    for (const MemoText::Block &block : MemoText::sectionBlocks(section.content)) {
        if (const auto *markdown = std::get_if<MemoText::Block::Markdown>(&block.value)) {
            layout->addWidget(markdownView(markdown->text, this));
        } else if (const auto *chart = std::get_if<MemoText::Block::Chart>(&block.value)) {
            layout->addWidget(MemoBox::placeholder(MemoText::visualPlaceholder(chart->id, memo), this));
        } else if (const auto *table = std::get_if<MemoText::Table>(&block.value)) {
            // Title and table share a container so that they sit 4 pixels apart, while the blocks
            // of the section stay 8 apart.
            auto *stack = new QWidget(this);
            stack->setObjectName(QStringLiteral("memo-table"));
            auto *stackLayout = new QVBoxLayout(stack);
            stackLayout->setContentsMargins(0, 0, 0, 0);
            stackLayout->setSpacing(4);
            if (table->title) {
                QLabel *tableTitle = wrappedLabel(*table->title, ThemeFont::bodyMedium, ThemeColor::text, stack);
                tableTitle->setObjectName(QStringLiteral("memo-table-title"));
                stackLayout->addWidget(tableTitle);
            }
            // A table is turned back into Markdown so that it is drawn by the same renderer as the
            // surrounding text.
            stackLayout->addWidget(markdownView(MemoText::markdownTable(table->headers, table->rows), stack));
            layout->addWidget(stack);
        } else if (const auto *embedded = std::get_if<MemoText::Block::EmbeddedChart>(&block.value)) {
            layout->addWidget(MemoBox::placeholder(MemoText::chartPlaceholder(embedded->title), this));
        } else {
            // This last branch takes whatever the tests above did not match, at present only
            // UnreadableTable. A new alternative in Block would show this message until it gets a
            // branch of its own.
            layout->addWidget(MemoBox::placeholder(
                QStringLiteral("Table unavailable: the table data in this section could not be read."), this));
        }
    }
}

} // namespace mvk
