#pragma once
// One deal's conversations, newest activity first, loaded page by page (50 a page) from
// the workspace API. The sidebar, the top bar's conversation menu and the palette read
// it; it shows no text of its own — a failed load only updates its flags.
#include "MarviskKit/Records/Conversation.h"
#include "MarviskMac/Shell/ConversationListModelBase.h"

#include <QList>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

// A conversation's title: its first message with every run of white space made one
// space and none at either end; "Untitled conversation" when nothing is left.
QString displayTitle(const std::optional<QString> &firstMessage);
inline QString displayTitle(const Conversation &conversation) { return displayTitle(conversation.firstMessage); }

class ConversationListModel : public ConversationListModelBase
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
public:
    static constexpr int kPageSize = 50;

    ConversationListModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                          QObject *parent = nullptr);
    ~ConversationListModel() override;

    const QList<Conversation> &conversations() const override { return m_conversations; }
    bool isLoading() const;
    // A load has finished, successfully or with a failure other than a cancellation or an
    // expired sign-in.
    bool hasLoaded() const override { return m_hasLoaded; }
    // The last page fetched was full, so a further page may exist.
    bool hasMore() const { return m_hasMore; }
    qint64 generation() const;

    // Reloads from the start as many pages as the list now shows, at least one.
    QCoro::Task<void> refresh() override;
    // One more page after those held, when loaded and a further page may exist.
    QCoro::Task<void> loadMore();
    // Back to not loaded; a load in flight is disowned.
    void reset();
    void resetForSessionEnd() override { reset(); }

    // The paged load: `restart` starts from an empty list, otherwise pages are appended.
    // Returns at once while a load runs.
    QCoro::Task<void> loadConversations(bool restart, int pages);

    // The number of pages `refresh` asks for with `count` conversations held.
    static int pagesToRefresh(qsizetype count);

Q_SIGNALS:
    void conversationsChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void hasMoreChanged();

private:
    struct Outcome
    {
        QList<Conversation> conversations;
        bool more = true;
    };
    QCoro::Task<Outcome> fetchPages(LoadTicket ticket, QList<Conversation> working, int pages);
    void apply(Outcome outcome);
    void setConversations(QList<Conversation> conversations);
    void setHasLoaded(bool loaded);
    void setHasMore(bool more);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    QList<Conversation> m_conversations;
    bool m_hasLoaded = false;
    bool m_hasMore = false;
};

} // namespace mvk
