/*
 * Flattens the app's deals and their conversations into one list of rows, and tells the view when
 * that list differs from the last. A change signal from the deals model, the app model or a
 * followed per-deal model leads to a rebuild, which builds a fresh list, compares it with the kept
 * one and swaps it in. Building also decides which models to follow, so a deal's models are picked
 * up as the deal appears or unfolds. Row lookup by key goes through an index that is dropped at
 * each swap. Pointers to rows last only until the next swap.
 */
#include "MarviskMac/Workspace/SidebarListModel.h"

#include "MarviskMac/Conversation/ConversationListModel.h"
#include "MarviskMac/Shell/ApprovalsModelBase.h"
#include "MarviskMac/Shell/ConversationModelBase.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"

#include <QSize>

#include <algorithm>

namespace mvk {

// The kind leads the key, so a deal's header and its "Show more" row differ although both carry
// just the deal's id. Title and state stay out of it, so a renamed or newly selected row keeps its
// key. A default item with only dealId set gives the header's key, because dealHeader is the
// default kind.
QString SidebarItem::key() const
{
    // Fields apart by a control character, which no id holds.
    const QChar apart(0x1E);
    switch (kind) {
    case Kind::dealHeader:
        return QStringLiteral("deal") + apart + dealId;
    case Kind::unsavedConversation:
        return QStringLiteral("unsaved") + apart + dealId;
    case Kind::conversation:
        return QStringLiteral("conversation") + apart + dealId + apart + sessionId;
    case Kind::showMore:
        return QStringLiteral("more") + apart + dealId;
    case Kind::spinner:
        return QStringLiteral("spinner") + apart + dealId;
    }
    return {};
}

QString SidebarItem::identifier() const
{
    switch (kind) {
    case Kind::dealHeader:
        return QStringLiteral("deal-") + dealId;
    case Kind::showMore:
        return QStringLiteral("conversations-more-") + dealId;
    default:
        return {};
    }
}

QString SidebarItem::accessibleName() const
{
    return kind == Kind::spinner ? QStringLiteral("Loading") : title;
}

QString SidebarItem::foldLabel() const
{
    return (isExpanded ? QStringLiteral("Fold ") : QStringLiteral("Unfold ")) + title;
}

// Gives −1 for a key that no row has. Should two rows share a key, the later one is returned,
// since insert replaces the earlier entry.
int SidebarListModel::rowOfKey(const QString &key) const
{
    // Made on first use after each rebuild: the keyboard and assistive technology ask, the
    // common rebuild does not pay for it.
    if (!m_keyIndex) {
        m_keyIndex.emplace();
        m_keyIndex->reserve(m_items.size());
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_keyIndex->insert(m_items[i].key(), int(i));
    }
    return m_keyIndex->value(key, -1);
}

bool SidebarListModel::hasSpinners() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const SidebarItem &item) { return item.hasSpinner(); });
}

// The app must exist here, though later code allows for it going away. These three signals concern
// the whole list; the per-deal models are connected from buildItems.
SidebarListModel::SidebarListModel(MacAppModel *app, QObject *parent) : QAbstractListModel(parent), m_app(app)
{
    DealsModel *deals = app->deals();
    connect(deals, &DealsModel::dealsChanged, this, &SidebarListModel::modelChanged);
    connect(deals, &DealsModel::selectedDealIDChanged, this, &SidebarListModel::modelChanged);
    connect(app, &MacAppModel::expandedDealIDsChanged, this, &SidebarListModel::modelChanged);
    rebuild();
}

int SidebarListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

const SidebarItem *SidebarListModel::item(int row) const
{
    return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr;
}

// The height depends on kind and isFirst alone, and rebuild relies on that. A first header takes
// 26 + 8 = 34, a later one 36, a conversation 32 + 2 = 34 and the spinner row 26 + 2 = 28. Any
// other field that comes to affect the height must join the shape test in rebuild.
int SidebarListModel::rowHeight(const SidebarItem &item)
{
    int height = kRowHeight;
    switch (item.kind) {
    case SidebarItem::Kind::dealHeader:
        height = kHeaderHeight + kHeaderSpaceAbove;
        break;
    case SidebarItem::Kind::spinner:
        height = kSpinnerHeight;
        break;
    default:
        break;
    }
    return height + (item.isFirst ? 0 : kRowSpacing);
}

QVariant SidebarListModel::data(const QModelIndex &index, int role) const
{
    const SidebarItem *row = item(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->title;
    case Qt::SizeHintRole:
        // The width is nominal: a QListView in list mode stretches its rows to the viewport.
        return QSize(1, rowHeight(*row));
    case Qt::AccessibleTextRole:
        return row->accessibleName();
    case IdentifierRole: {
        const QString identifier = row->identifier();
        return identifier.isEmpty() ? QVariant() : QVariant(identifier);
    }
    default:
        return {};
    }
}

void SidebarListModel::modelChanged()
{
    rebuild();
}

// Does nothing for a null or already followed model, so buildItems can call it on every pass
// without stacking connections. The destroyed handler uses the pointer merely as a set entry;
// without that removal, a new model at the same address would pass for followed and never be
// connected.
template <typename Model, typename... Signals> void SidebarListModel::follow(Model *model, Signals... changed)
{
    if (!model || m_followed.contains(model))
        return;
    m_followed.insert(model);
    (connect(model, changed, this, &SidebarListModel::modelChanged), ...);
    connect(model, &QObject::destroyed, this, [this, model] { m_followed.remove(model); });
}

QList<SidebarItem> SidebarListModel::buildItems()
{
    QList<SidebarItem> out;
    if (!m_app)
        return out;
    MacAppModel &app = *m_app;
    DealsModel *dealsModel = app.deals();
    const std::optional<QString> &selectedId = dealsModel->selectedDealID();
    const std::optional<Deal> selectedDeal = dealsModel->selectedDeal();
    for (const Deal &deal : dealsModel->deals()) {
        const bool selected = selectedId && *selectedId == deal.id;
        const bool expanded = app.isExpanded(deal.id);
        // A conversation model is created only for the selected deal.
        ConversationModelBase *conversation =
            selected && selectedDeal
                ? app.conversationModel(selectedDeal->id)
                : qobject_cast<ConversationModelBase *>(app.existingPerDealModel(PerDealRow::conversations, deal.id));
        follow(conversation, &ConversationModelBase::sessionIdChanged, &ConversationModelBase::isSendingChanged,
               &ConversationModelBase::firstQuestionTitleChanged);
        // Looked up and followed before the fold check below, so a folded deal's waiting dot stays
        // up to date.
        auto *approvals = app.existingPerDealModelAs<ApprovalsModelBase>(PerDealRow::approvals, deal.id);
        follow(approvals, &ApprovalsModelBase::hasPendingItemsChanged);

        SidebarItem header;
        header.kind = SidebarItem::Kind::dealHeader;
        header.dealId = deal.id;
        header.title = deal.name;
        header.isSelected = selected;
        header.isExpanded = expanded;
        header.approvalsWaiting = approvals && approvals->hasPendingItems();
        header.dealWasSelected = selected;
        header.isFirst = out.isEmpty();
        out.append(header);
        if (!expanded)
            continue;

        auto *list = qobject_cast<ConversationListModel *>(app.conversationListModel(deal.id));
        follow(list, &ConversationListModel::conversationsChanged, &ConversationListModel::isLoadingChanged,
               &ConversationListModel::hasMoreChanged);
        const QList<Conversation> empty;
        const QList<Conversation> &conversations = list ? list->conversations() : empty;
        const std::optional<QString> sessionId = conversation ? conversation->sessionId() : std::nullopt;
        const bool sending = conversation && conversation->isSending();

        if (conversation) {
            const bool listed = sessionId && std::any_of(conversations.cbegin(), conversations.cend(),
                                                         [&](const Conversation &c) { return c.sessionId == *sessionId; });
            // The selected deal has this row while it has no session; any unfolded deal has it
            // while it sends in a session the list lacks. With s9 sending and s1 and s2 listed,
            // the row shows as running; once the list holds s9, it goes and the s9 row carries the
            // spinner.
            if ((selected && !sessionId) || (sending && !listed)) {
                SidebarItem unsaved;
                unsaved.kind = SidebarItem::Kind::unsavedConversation;
                unsaved.dealId = deal.id;
                unsaved.title = conversation->firstQuestionTitle().value_or(QStringLiteral("New conversation"));
                unsaved.isSelected = selected;
                unsaved.isRunning = sending;
                unsaved.dealWasSelected = selected;
                out.append(unsaved);
            }
        }
        for (const Conversation &c : conversations) {
            SidebarItem row;
            row.kind = SidebarItem::Kind::conversation;
            row.dealId = deal.id;
            row.sessionId = c.sessionId;
            row.title = displayTitle(c);
            const bool isShown = sessionId && *sessionId == c.sessionId;
            // Selection needs the deal to be selected too, but running does not: a deal left while
            // it sends keeps its spinner.
            row.isSelected = selected && isShown;
            row.isRunning = sending && isShown;
            out.append(row);
        }
        if (list && list->hasMore()) {
            SidebarItem more;
            more.kind = SidebarItem::Kind::showMore;
            more.dealId = deal.id;
            more.title = list->isLoading() ? QStringLiteral("Loading\u2026") : QStringLiteral("Show more");
            more.isEnabled = !list->isLoading();
            out.append(more);
        }
        // Reloading a list that already has conversations adds no spinner row.
        if (list && list->isLoading() && conversations.isEmpty()) {
            SidebarItem spinner;
            spinner.kind = SidebarItem::Kind::spinner;
            spinner.dealId = deal.id;
            out.append(spinner);
        }
    }
    return out;
}

void SidebarListModel::rebuild()
{
    // Creating a model while building may notify; one pass is enough for it.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    QList<SidebarItem> next = buildItems();
    m_rebuilding = false;
    if (next == m_items)
        return;
    m_keyIndex.reset();
    if (next.size() == m_items.size()) {
        // Equal kinds and isFirst at every position mean equal heights, so dataChanged is enough
        // and the view keeps its current index. A reset loses that index, so it is kept for rows
        // that come, go or change kind.
        bool sameShape = true;
        for (qsizetype i = 0; i < next.size() && sameShape; ++i)
            sameShape = next[i].kind == m_items[i].kind && next[i].isFirst == m_items[i].isFirst;
        if (sameShape) {
            m_items = std::move(next);
            // The list cannot be empty here, as two empty lists are equal and have returned above;
            // the last index is therefore valid.
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_items.size()) - 1));
            Q_EMIT rowsRebuilt();
            return;
        }
    }
    beginResetModel();
    m_items = std::move(next);
    endResetModel();
    // Sent after endResetModel, so listeners can set a current index that the reset no longer
    // clears.
    Q_EMIT rowsRebuilt();
}

} // namespace mvk
