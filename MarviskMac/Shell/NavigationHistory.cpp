/*
 * Keeps a list of visited places and the position of the current one, with -1 meaning that no
 * place is current. Each change ends in assign, which clamps the position and emits only for what
 * changed, so the other methods just build a new list or position and hand it over. Recording a
 * place cuts off the forward entries, while back and forward only move the position.
 */
#include "MarviskMac/Shell/NavigationHistory.h"

#include <algorithm>
#include <utility>

namespace mvk {

NavigationHistory::NavigationHistory(QObject *parent)
    : QObject(parent)
{
}

void NavigationHistory::setEntries(const QList<NavigationEntry> &entries)
{
    assign(entries, m_position);
}

void NavigationHistory::setPosition(int position)
{
    assign(m_entries, position);
}

void NavigationHistory::clear()
{
    assign({}, -1);
}

// Both fields are in place before either signal goes out, so an observer that reads the
// targets never meets a position past the end of the list.
void NavigationHistory::assign(QList<NavigationEntry> entries, int position)
{
    // An empty list gives the range -1 to -1, so clearing lands on -1. When five entries are
    // replaced by three, position 4 becomes 2.
    position = std::clamp(position, -1, int(entries.size()) - 1);
    const bool entriesChange = entries != m_entries;
    const bool positionChanges = position != m_position;
    if (entriesChange)
        m_entries = std::move(entries);
    m_position = position;
    if (entriesChange)
        Q_EMIT entriesChanged();
    if (positionChanges)
        Q_EMIT positionChanged();
}

std::optional<NavigationEntry> NavigationHistory::currentEntry() const
{
    if (m_position >= 0 && m_position < m_entries.size())
        return m_entries.at(m_position);
    return std::nullopt;
}

void NavigationHistory::visit(const NavigationEntry &entry)
{
    if (const auto current = currentEntry(); current && *current == entry)
        return;
    // With A, B, C at position 0, visiting B keeps only A and appends B, so C is gone and the
    // position is 1. A visit to the current place has returned above and leaves the forward
    // entries alone.
    QList<NavigationEntry> next = m_entries.mid(0, m_position + 1);
    next.append(entry);
    const int last = int(next.size()) - 1;
    assign(std::move(next), last);
}

// Fills in the current place instead of adding one, so going back does not stop at the same deal
// without its session. A place that already has a session stays as it is.
void NavigationHistory::attachSession(const QString &sessionId)
{
    const auto current = currentEntry();
    if (!current || current->sessionId)
        return;
    QList<NavigationEntry> next = m_entries;
    next[m_position] = NavigationEntry{current->dealId, sessionId, false};
    setEntries(next);
}

void NavigationHistory::markNewConversation()
{
    const auto current = currentEntry();
    if (!current || current->sessionId)
        return;
    QList<NavigationEntry> next = m_entries;
    next[m_position].isNewConversation = true;
    setEntries(next);
}

std::optional<NavigationEntry> NavigationHistory::backTarget() const
{
    if (m_position <= 0)
        return std::nullopt;
    return m_entries.at(m_position - 1);
}

std::optional<NavigationEntry> NavigationHistory::goBack()
{
    if (m_position <= 0)
        return std::nullopt;
    setPosition(m_position - 1);
    return m_entries.at(m_position);
}

bool NavigationHistory::canGoForward() const
{
    return m_position >= 0 && m_position < m_entries.size() - 1;
}

std::optional<NavigationEntry> NavigationHistory::forwardTarget() const
{
    if (!canGoForward())
        return std::nullopt;
    return m_entries.at(m_position + 1);
}

std::optional<NavigationEntry> NavigationHistory::goForward()
{
    if (!canGoForward())
        return std::nullopt;
    setPosition(m_position + 1);
    return m_entries.at(m_position);
}

} // namespace mvk
