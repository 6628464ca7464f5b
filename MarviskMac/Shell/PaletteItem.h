#pragma once
// One entry of the command palette, the building of the entries from what the
// application already knows, and the filter that turns typed text into rows.
#include "MarviskKit/Records/Conversation.h"
#include "MarviskKit/Records/Deal.h"
#include "MarviskMac/Shell/PanelView.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace mvk {

struct PaletteItem
{
    // What choosing the entry does; also the entry's identity.
    struct OpenConversation
    {
        QString dealId;
        QString sessionId;
        bool operator==(const OpenConversation &) const = default;
    };
    struct OpenDeal
    {
        QString id;
        bool operator==(const OpenDeal &) const = default;
    };
    struct NewConversation
    {
        bool operator==(const NewConversation &) const = default;
    };
    struct AddDocuments
    {
        bool operator==(const AddDocuments &) const = default;
    };
    struct ShowPanel
    {
        PanelView panel;
        bool operator==(const ShowPanel &) const = default;
    };
    using Kind = std::variant<OpenConversation, OpenDeal, NewConversation, AddDocuments, ShowPanel>;

    // Raw values are the headings: "Conversations", "Deals", "Actions".
    enum class Section { conversations, deals, actions };

    Kind kind;
    Section section = Section::actions;
    QString title;
    std::optional<QString> detail;
    QString symbol;

    bool operator==(const PaletteItem &) const = default;
};

QString paletteSectionRawValue(PaletteItem::Section section);
std::optional<PaletteItem::Section> paletteSectionFromRawValue(const QString &raw);

// The title of a conversation entry: its first question with every run of white space
// made one space, or "Untitled conversation" when nothing is left.
QString paletteConversationTitle(const std::optional<QString> &firstMessage);

// Conversations (the selected deal's first), then the other deals, then the actions of
// the selected deal — the actions only when the selected deal is listed.
QList<PaletteItem> buildPaletteItems(const QList<Deal> &deals, const std::optional<QString> &selectedDealID,
                                     const QHash<QString, QList<Conversation>> &conversationsByDeal);

// Folds text for matching: canonical decomposition, combining marks dropped, case folded;
// no locale.
QString foldForPaletteSearch(const QString &text);

// The items with their search texts folded once, so each keystroke only scans.
class PaletteSearchIndex
{
public:
    PaletteSearchIndex() = default;
    explicit PaletteSearchIndex(QList<PaletteItem> items);

    const QList<PaletteItem> &items() const { return m_items; }
    // Every query token (split at white space) must occur in "title detail", ignoring
    // case and diacritics; at most `limit` rows per section, sections in their order,
    // building order inside each.
    QList<PaletteItem> filter(const QString &query, int limit) const;

private:
    QList<PaletteItem> m_items;
    // Per section: the item's index and its folded search text.
    struct Entry
    {
        qsizetype index;
        QString folded;
    };
    QList<Entry> m_sections[3];
};

QList<PaletteItem> filterPaletteItems(const QList<PaletteItem> &items, const QString &query, int limit);

} // namespace mvk
