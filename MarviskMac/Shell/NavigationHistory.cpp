#include "MarviskMac/Shell/NavigationHistory.h"

#include <algorithm>

namespace mvk {

NavigationHistory::NavigationHistory(QObject *parent)
    : QObject(parent)
{
}

void NavigationHistory::setEntries(const QList<NavigationEntry> &entries)
{
    if (entries != m_entries) {
        m_entries = entries;
        Q_EMIT entriesChanged();
    }
    // Keep the position inside the list it indexes.
    setPosition(m_position);
}

void NavigationHistory::setPosition(int position)
{
    position = std::clamp(position, -1, int(m_entries.size()) - 1);
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
}

void NavigationHistory::clear()
{
    setEntries({});
    setPosition(-1);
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
    QList<NavigationEntry> next = m_entries.mid(0, m_position + 1);
    next.append(entry);
    setEntries(next);
    setPosition(int(m_entries.size()) - 1);
}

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
