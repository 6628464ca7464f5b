/*
 * Keeps one deal's conversation list by fetching pages through the API client and publishing the
 * result through observed setters. refresh and loadMore both end in loadConversations, which hands
 * ModelLoader a fetch step, a success step and a failure step. The fetch works on a list of its
 * own, so the shown list changes only in apply, after the requested pages have arrived and been
 * sorted. The loading state and the generation are the loader's; the list and its two flags are
 * held here.
 */
#include "MarviskMac/Conversation/ConversationListModel.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"
#include "MarviskMac/Shell/PaletteItem.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

Q_LOGGING_CATEGORY(lcConversationList, "ai.marvisk.mac.conversationlist")

namespace mvk {

QString displayTitle(const std::optional<QString> &firstMessage)
{
    // The palette's conversation entries use the same rule.
    return paletteConversationTitle(firstMessage);
}

ConversationListModel::ConversationListModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                                             QObject *parent)
    : ConversationListModelBase(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::returnAtOnce, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &ConversationListModel::isLoadingChanged);
}

ConversationListModel::~ConversationListModel() = default;

bool ConversationListModel::isLoading() const
{
    return m_loader->isLoading();
}

qint64 ConversationListModel::generation() const
{
    return m_loader->generation();
}

int ConversationListModel::pagesToRefresh(qsizetype count)
{
    // Rounds up: 50 held give 99 / 50 = 1 page, 51 give 100 / 50 = 2, and an empty list gives 0,
    // raised to 1.
    return std::max<int>(1, static_cast<int>((count + kPageSize - 1) / kPageSize));
}

QCoro::Task<void> ConversationListModel::refresh()
{
    co_await loadConversations(true, pagesToRefresh(m_conversations.size()));
}

QCoro::Task<void> ConversationListModel::loadMore()
{
    // After a failed first load hasLoaded is true while hasMore is still false, so this returns
    // then too.
    if (!m_hasLoaded || !m_hasMore)
        co_return;
    co_await loadConversations(false, 1);
}

void ConversationListModel::reset()
{
    m_loader->reset();
    setHasLoaded(false);
    setHasMore(false);
    setConversations({});
}

QCoro::Task<void> ConversationListModel::loadConversations(bool restart, int pages)
{
    if (m_loader->isLoading())
        co_return;
    const int pageCount = std::max(1, pages);
    // Only trivially destructible captures: this compiler destroys the temporaries of a
    // co_await expression twice.
    co_await m_loader->load<Outcome>(
        [this, restart, pageCount](LoadTicket t) {
            // The list is passed by value: pages are added to a copy, and a failure halfway leaves
            // the shown list as it was.
            return fetchPages(std::move(t), restart ? QList<Conversation>() : m_conversations, pageCount);
        },
        [this](Outcome outcome) { apply(std::move(outcome)); },
        // The list and hasMore stay; hasLoaded keeps the sidebar from starting the first
        // load again by itself.
        [this](std::exception_ptr) { setHasLoaded(true); });
}

QCoro::Task<ConversationListModel::Outcome> ConversationListModel::fetchPages(LoadTicket ticket,
                                                                               QList<Conversation> working,
                                                                               int pages)
{
    const QString token = m_loader->requireToken();
    const std::shared_ptr<APIClient> api = m_apiClient;
    const QString dealId = this->dealId();
    QPointer<ConversationListModel> self(this);
    Outcome outcome;
    outcome.conversations = std::move(working);
    for (int page = 0; page < pages; ++page) {
        // The offset counts distinct conversations held, not pages times 50. With 50 held and a
        // page of 48 new and 2 known ones, 98 are held and the next request starts at 98.
        const qint64 offset = outcome.conversations.size();
        const QByteArray body = co_await api->sendBytes(Endpoint::conversationsPage(dealId, kPageSize, offset),
                                                        HTTPMethod::get, std::nullopt, token, {}, ticket.token);
        if (!self || !self->m_loader->isCurrent(ticket))
            co_return outcome; // disowned: the loader drops it
        // Strict: one conversation that does not decode fails the page, and so the load.
        const QList<Conversation> received = decode<QList<Conversation>>(body);
        QSet<QString> known;
        known.reserve(outcome.conversations.size());
        for (const Conversation &c : outcome.conversations)
            known.insert(c.sessionId);
        // A conversation already held keeps its place and content. A session listed twice
        // in one page is kept once too: rows are identified by their session.
        for (const Conversation &c : received) {
            if (!known.contains(c.sessionId)) {
                known.insert(c.sessionId);
                outcome.conversations.append(c);
            }
        }
        // Judged by what the server sent, not by what was appended, so a full page with duplicates
        // in it still counts as full.
        outcome.more = received.size() == kPageSize;
        if (!outcome.more)
            break;
    }
    // Sorted once after the loop. Being stable, the sort leaves conversations with equal
    // lastActivity in the order they arrived.
    std::stable_sort(outcome.conversations.begin(), outcome.conversations.end(),
                     [](const Conversation &a, const Conversation &b) { return a.lastActivity > b.lastActivity; });
    co_return outcome;
}

void ConversationListModel::apply(Outcome outcome)
{
    // The list goes in before the flags, so whoever reacts to hasLoaded or hasMore already reads
    // the new list.
    setConversations(std::move(outcome.conversations));
    setHasMore(outcome.more);
    setHasLoaded(true);
}

void ConversationListModel::setConversations(QList<Conversation> conversations)
{
    assignObserved(this, m_conversations, std::move(conversations), &ConversationListModel::conversationsChanged);
}

void ConversationListModel::setHasLoaded(bool loaded)
{
    assignObserved(this, m_hasLoaded, loaded, &ConversationListModel::hasLoadedChanged);
}

void ConversationListModel::setHasMore(bool more)
{
    assignObserved(this, m_hasMore, more, &ConversationListModel::hasMoreChanged);
}

} // namespace mvk
