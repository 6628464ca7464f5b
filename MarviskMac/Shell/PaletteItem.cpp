/*
 * Turns deals and their conversations into palette rows and matches typed text against them.
 * buildPaletteItems writes the rows section by section; PaletteSearchIndex folds each row's title
 * and detail once and groups the results by section, and filter folds the query the same way and
 * scans those texts. Both sides must go through foldForPaletteSearch, or a query would miss text
 * that differs only in case or accents.
 */
#include "MarviskMac/Shell/PaletteItem.h"

#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/ShortcutHint.h"

#include <QSet>

namespace mvk {

namespace {

// Splits at every run of Unicode white space, dropping empty pieces.
QStringList splitAtWhiteSpace(const QString &text)
{
    QStringList pieces;
    // The index where the current piece began, or -1 between pieces. For "  ab c" it is 2 at the
    // a, the space at 4 cuts out two characters, and the c that starts at 5 is added after the
    // loop because no space follows it.
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            if (start >= 0)
                pieces.append(text.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    if (start >= 0)
        pieces.append(text.mid(start));
    return pieces;
}

bool isPlainAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Panels offered as actions, in their order.
constexpr PanelView kActionPanels[] = {
    PanelView::documents, PanelView::deliverables, PanelView::memo,  PanelView::statements,
    PanelView::dcf,       PanelView::lbo,          PanelView::comps, PanelView::scenarios,
    PanelView::risks,     PanelView::gates,        PanelView::approvals, PanelView::deal,
};

} // namespace

QString paletteSectionRawValue(PaletteItem::Section section)
{
    switch (section) {
    case PaletteItem::Section::conversations:
        return QStringLiteral("Conversations");
    case PaletteItem::Section::deals:
        return QStringLiteral("Deals");
    case PaletteItem::Section::actions:
        return QStringLiteral("Actions");
    }
    return {};
}

// Compares against the forward mapping, so the headings are spelled in one place. The match is
// exact: "deals" in lower case gives no section.
std::optional<PaletteItem::Section> paletteSectionFromRawValue(const QString &raw)
{
    for (auto s : {PaletteItem::Section::conversations, PaletteItem::Section::deals, PaletteItem::Section::actions}) {
        if (paletteSectionRawValue(s) == raw)
            return s;
    }
    return std::nullopt;
}

QString paletteConversationTitle(const std::optional<QString> &firstMessage)
{
    const QString joined = splitAtWhiteSpace(firstMessage.value_or(QString())).join(QLatin1Char(' '));
    return joined.isEmpty() ? QStringLiteral("Untitled conversation") : joined;
}

QList<PaletteItem> buildPaletteItems(const QList<Deal> &deals, const std::optional<QString> &selectedDealID,
                                     const QHash<QString, QList<Conversation>> &conversationsByDeal)
{
    // A deal id listed twice keeps its first name and offers its conversations once.
    QHash<QString, QString> names;
    for (const Deal &deal : deals) {
        if (!names.contains(deal.id))
            names.insert(deal.id, deal.name);
    }
    // The order in which deals offer their conversations: with A, B, C listed and B selected it is
    // B, A, C. A selected id that is not listed is left out, as it has no name to show.
    QStringList order;
    QSet<QString> seen;
    if (selectedDealID && names.contains(*selectedDealID)) {
        order.append(*selectedDealID);
        seen.insert(*selectedDealID);
    }
    for (const Deal &deal : deals) {
        if (!seen.contains(deal.id)) {
            order.append(deal.id);
            seen.insert(deal.id);
        }
    }

    QList<PaletteItem> items;
    for (const QString &dealId : std::as_const(order)) {
        const auto found = conversationsByDeal.constFind(dealId);
        if (found == conversationsByDeal.constEnd())
            continue;
        for (const Conversation &conversation : *found) {
            items.append(PaletteItem{PaletteItem::OpenConversation{dealId, conversation.sessionId},
                                     PaletteItem::Section::conversations,
                                     paletteConversationTitle(conversation.firstMessage), names.value(dealId),
                                     QStringLiteral("bubble.left")});
        }
    }
    for (const Deal &deal : deals) {
        if (selectedDealID && deal.id == *selectedDealID)
            continue;
        items.append(PaletteItem{PaletteItem::OpenDeal{deal.id}, PaletteItem::Section::deals, deal.name, std::nullopt,
                                 QStringLiteral("briefcase")});
    }
    if (selectedDealID && names.contains(*selectedDealID)) {
        const QString name = names.value(*selectedDealID);
        // For this action and the next the detail is the shortcut hint, which the index folds
        // along with the title, so a query can match it too.
        items.append(PaletteItem{PaletteItem::NewConversation{}, PaletteItem::Section::actions,
                                 QStringLiteral("New conversation in ") + name, shortcutHintText(MarviskCommands::shortcut(MenuCommand::newConversation)),
                                 QStringLiteral("plus")});
        items.append(PaletteItem{PaletteItem::AddDocuments{}, PaletteItem::Section::actions,
                                 QStringLiteral("Add documents to ") + name, shortcutHintText(MarviskCommands::shortcut(MenuCommand::addDocuments)),
                                 QStringLiteral("doc.badge.plus")});
        for (PanelView panel : kActionPanels) {
            items.append(PaletteItem{PaletteItem::ShowPanel{panel}, PaletteItem::Section::actions,
                                     QStringLiteral("Show ") + panelTitle(panel).toLower(), std::nullopt,
                                     panelSymbol(panel)});
        }
    }
    return items;
}

QString foldForPaletteSearch(const QString &text)
{
    // Plain ASCII has nothing to decompose, and its lower case equals its case folding, so this
    // shorter way gives the same result.
    if (isPlainAscii(text))
        return text.toLower();
    // Splits an accented letter into its base and separate marks, which the loop can then drop: É
    // becomes E plus an accent, then E, then e. Without this step a composed É would pass the loop
    // whole and a query for e would not find it.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        stripped.append(c);
    }
    return stripped.toCaseFolded();
}

PaletteSearchIndex::PaletteSearchIndex(QList<PaletteItem> items)
    : m_items(std::move(items))
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const PaletteItem &item = m_items.at(i);
        QString text = item.title;
        // The space keeps title and detail apart. Tokens hold no white space, so none can match
        // across the two: title "Alpha" with detail "Beta" is not found by "abeta".
        text.append(QLatin1Char(' '));
        if (item.detail)
            text.append(*item.detail);
        // The section's enum value is the array index, so the enumerators' order sets the order of
        // the groups, and m_sections needs one slot for each of them.
        m_sections[static_cast<int>(item.section)].append(Entry{i, foldForPaletteSearch(text)});
    }
}

QList<PaletteItem> PaletteSearchIndex::filter(const QString &query, int limit) const
{
    QStringList tokens = splitAtWhiteSpace(query);
    for (QString &token : tokens)
        token = foldForPaletteSearch(token);

    QList<PaletteItem> rows;
    for (const QList<Entry> &section : m_sections) {
        // Counted afresh for each section, so a long one cannot use up the rows of the next. With
        // limit 5 and a blank query, which every entry passes, eight conversations and two deals
        // give seven rows.
        int taken = 0;
        for (const Entry &entry : section) {
            if (taken >= limit)
                break;
            bool passes = true;
            for (const QString &token : std::as_const(tokens)) {
                if (!entry.folded.contains(token)) {
                    passes = false;
                    break;
                }
            }
            if (passes) {
                rows.append(m_items.at(entry.index));
                ++taken;
            }
        }
    }
    return rows;
}

QList<PaletteItem> filterPaletteItems(const QList<PaletteItem> &items, const QString &query, int limit)
{
    // Folds all the items again on each call; for repeated queries over one list, keep a
    // PaletteSearchIndex.
    return PaletteSearchIndex(items).filter(query, limit);
}

} // namespace mvk
