#pragma once
// The workspace's linear back-and-forward history of places: a deal, and in it a
// conversation session or an empty new conversation. It only stores and moves; the root
// model decides when to record a place and whether a target may be shown.
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace mvk {

struct NavigationEntry
{
    QString dealId;
    std::optional<QString> sessionId;
    bool isNewConversation = false;

    bool operator==(const NavigationEntry &) const = default;
};

class NavigationHistory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
public:
    explicit NavigationHistory(QObject *parent = nullptr);

    const QList<NavigationEntry> &entries() const { return m_entries; }
    int position() const { return m_position; }
    // Plain writes (the root model empties the history with an empty list and -1);
    // equal values are silent. A position outside -1 … count − 1 is clamped.
    void setEntries(const QList<NavigationEntry> &entries);
    void setPosition(int position);
    void clear();

    std::optional<NavigationEntry> currentEntry() const;
    void visit(const NavigationEntry &entry);
    void attachSession(const QString &sessionId);
    void markNewConversation();

    // Peek first, move second: a refused target leaves the position where it was.
    std::optional<NavigationEntry> backTarget() const;
    std::optional<NavigationEntry> goBack();
    std::optional<NavigationEntry> forwardTarget() const;
    std::optional<NavigationEntry> goForward();
    bool canGoForward() const;

Q_SIGNALS:
    void entriesChanged();
    void positionChanged();

private:
    void assign(QList<NavigationEntry> entries, int position);

    QList<NavigationEntry> m_entries;
    int m_position = -1;
};

} // namespace mvk
