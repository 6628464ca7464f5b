/*
 * Turns an answer's citations into a strip of clickable chips. The whole strip is rebuilt when the
 * citation list changes, and a click hands that chip's own citations to the callback.
 */
#include "MarviskMac/Answers/SourceChips.h"

#include "MarviskMac/Answers/SourceChipLabel.h"
#include "MarviskMac/Widgets/FlowLayout.h"

namespace mvk {

SourceChips::SourceChips(const QList<AgentRuntimeCitation> &citations, OnOpen onOpen, QWidget *parent)
    : QWidget(parent), m_citations(citations), m_onOpen(std::move(onOpen))
{
    new FlowLayout(6, 6, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

void SourceChips::setCitations(const QList<AgentRuntimeCitation> &citations)
{
    if (citations == m_citations)
        return;
    m_citations = citations;
    rebuild();
}

void SourceChips::rebuild()
{
    QLayout *flow = layout();
    while (QLayoutItem *item = flow->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so both are deleted.
        delete item->widget();
        delete item;
    }
    for (const SourceChip &chip : AnswerCitations::makeSourceChips(m_citations)) {
        auto *label = new SourceChipLabel(chip, this);
        // Copies the citations, since `chip` does not outlive its loop step.
        connect(label, &QAbstractButton::clicked, this, [this, citations = chip.citations] {
            if (m_onOpen)
                m_onOpen(SourceSelection{citations});
        });
        flow->addWidget(label);
    }
}

} // namespace mvk
