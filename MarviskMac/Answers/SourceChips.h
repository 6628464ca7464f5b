#pragma once
// The chip strip under an answer: one chip per cited source, wrapping into rows (6 points
// apart both ways); a click opens the chip's citations in the source panel.
#include "MarviskMac/Shell/SourceSelection.h"

#include <QWidget>

#include <functional>

namespace mvk {

class SourceChips : public QWidget
{
    Q_OBJECT
public:
    using OnOpen = std::function<void(const SourceSelection &)>;

    SourceChips(const QList<AgentRuntimeCitation> &citations, OnOpen onOpen, QWidget *parent = nullptr);

    // Rebuilds the chips when the citations changed.
    void setCitations(const QList<AgentRuntimeCitation> &citations);
    const QList<AgentRuntimeCitation> &citations() const { return m_citations; }

private:
    void rebuild();

    QList<AgentRuntimeCitation> m_citations;
    OnOpen m_onOpen;
};

} // namespace mvk
