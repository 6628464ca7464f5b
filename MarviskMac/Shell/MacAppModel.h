#pragma once
// The one root state object of the running application. It owns the clients, the
// application-wide models (sign-in, deals, panel column, palette, navigation history)
// and the per-deal table: for each panel kind one model per deal, created on first use
// and released when the session ends. It runs the session's start, begin and teardown,
// the navigation entry points and the Refresh command. Main thread only.
#include "MarviskMac/Shell/MacAppEnvironment.h"
#include "MarviskMac/Shell/PerDealRow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class AuthService;
class CitedPageModelBase;
class ConversationListModelBase;
class ConversationModelBase;
class DealsModel;
class NavigationHistory;
class PaletteModel;
class PanelModel;
class PerDealModel;
class SSEClient;
class TurnRecords;
class UserDefaults;
struct NavigationEntry;
struct PaletteItem;

class MacAppModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isFileImporterPresented READ isFileImporterPresented WRITE setFileImporterPresented NOTIFY
                   isFileImporterPresentedChanged)
    Q_PROPERTY(bool isSidebarVisible READ isSidebarVisible WRITE setSidebarVisible NOTIFY isSidebarVisibleChanged)
public:
    // Opens an exported file in its default application; false when the desktop refused it.
    using FileOpener = std::function<bool(const QUrl &)>;
    // Creates a row's model for a deal; the model is parented to the root model.
    using PerDealFactory = std::function<PerDealModel *(MacAppModel &app, const QString &dealId)>;

    static inline const QString kReadingPaneWidthKey = QStringLiteral("ai.marvisk.mac.readingPaneWidth");
    static inline const QString kLastDealKey = QStringLiteral("ai.marvisk.mac.lastDealID");

    // Starts no request and no task. Rows start without factories: the App layer registers
    // the standard model types (App/PerDealRegistry.cpp); `fileOpener` defaults to the
    // desktop's opener.
    MacAppModel(MacAppEnvironment environment, std::shared_ptr<APIClient> apiClient,
                std::shared_ptr<AuthService> authService, std::shared_ptr<SSEClient> sseClient,
                std::shared_ptr<UserDefaults> defaults, FileOpener fileOpener = {}, QObject *parent = nullptr);
    ~MacAppModel() override;

    // Clients and application-wide models.
    const MacAppEnvironment &environment() const { return m_environment; }
    AuthModel *auth() const { return m_auth; }
    DealsModel *deals() const { return m_deals; }
    PanelModel *panel() const { return m_panel; }
    PaletteModel *palette() const { return m_palette; }
    NavigationHistory *navigation() const { return m_navigation; }
    // The cited-page model shared by the source panel; null until one is installed.
    CitedPageModelBase *citedPage() const { return m_citedPage; }
    // Takes ownership; opened and dismissed sources are handed to it from then on.
    void setCitedPageModel(CitedPageModelBase *model);
    const std::shared_ptr<APIClient> &apiClient() const { return m_apiClient; }
    const std::shared_ptr<SSEClient> &sseClient() const { return m_sseClient; }
    const std::shared_ptr<UserDefaults> &defaults() const { return m_defaults; }
    const FileOpener &fileOpener() const { return m_fileOpener; }
    // The conversation engine's pending-turn store (one per root model, set by the App
    // layer's registry); cleared at every session end.
    void setTurnRecords(std::shared_ptr<TurnRecords> records) { m_turnRecords = std::move(records); }
    TurnRecords *turnRecords() const { return m_turnRecords.get(); }

    // Observed view state.
    bool isFileImporterPresented() const { return m_isFileImporterPresented; }
    void setFileImporterPresented(bool presented);
    bool isSidebarVisible() const { return m_isSidebarVisible; }
    void setSidebarVisible(bool visible);
    // The width the user chose for the reading pane; none means the pane's default.
    // (The workspace writes and removes the stored key itself.)
    std::optional<double> readingPaneWidth() const { return m_readingPaneWidth; }
    void setReadingPaneWidth(std::optional<double> width);
    // Deals unfolded in the sidebar, in the order they were unfolded (a set: no repeats).
    const QStringList &expandedDealIDs() const { return m_expandedDealIDs; }
    bool isExpanded(const QString &dealId) const { return m_expandedDealIDs.contains(dealId); }
    void setExpandedDealIDs(const QStringList &ids);
    void insertExpanded(const QString &dealId);
    void removeExpanded(const QString &dealId);
    void toggleExpanded(const QString &dealId);

    // Session lifecycle.
    QCoro::Task<void> start();        // once per process
    QCoro::Task<void> beginSession(); // after start's restore, or after a sign-in
    void endSession();                // every sign-out and every expiry
    bool hasStarted() const { return m_hasStarted; }

    // The per-deal table. A row whose model type has not been registered yet hands out
    // nothing (null). Lookups of the four selected-deal rows use the selected deal.
    void setPerDealFactory(PerDealRow row, PerDealFactory factory);
    bool hasPerDealFactory(PerDealRow row) const;
    PerDealModel *perDealModel(PerDealRow row, const QString &dealId);   // created if needed
    PerDealModel *existingPerDealModel(PerDealRow row, const QString &dealId) const;
    PerDealModel *selectedDealModel(PerDealRow row);                    // none without a selected deal
    // The models of a row in the row's own (insertion) order.
    QList<PerDealModel *> perDealModels(PerDealRow row) const;
    template <typename M> M *perDealModelAs(PerDealRow row, const QString &dealId)
    {
        return qobject_cast<M *>(perDealModel(row, dealId));
    }
    template <typename M> M *existingPerDealModelAs(PerDealRow row, const QString &dealId) const
    {
        return qobject_cast<M *>(existingPerDealModel(row, dealId));
    }
    ConversationModelBase *conversationModel(const QString &dealId);
    ConversationListModelBase *conversationListModel(const QString &dealId);

    // Deal selection and navigation.
    void showDeal(const QString &dealId);
    // Moving to another deal, as the sidebar and the palette do: the current place is
    // recorded, the deal shown and its place visited in the history.
    void selectAnotherDeal(const QString &dealId);
    void recordNavigation();
    NavigationEntry navigationEntry(const QString &dealId) const;
    void openNewConversation(const QString &dealId);
    bool canNavigate(const NavigationEntry &entry) const;
    QCoro::Task<void> navigateBack();
    QCoro::Task<void> navigateForward();
    QCoro::Task<void> showEntry(NavigationEntry entry);
    // Closes the palette, then carries out the chosen entry's kind.
    QCoro::Task<void> performPaletteItem(PaletteItem item);
    void addDocuments();
    void importFiles(const QList<QUrl> &files);
    void newConversation();
    QCoro::Task<void> showConversation(QString dealId, QString sessionId);
    void openPalette();

    // The Refresh command: the deals, the expanded deals' conversation lists, then the
    // selected deal's existing (and, where the row says so, loaded) panels, in order.
    QCoro::Task<void> refreshLoadedPanels();

    // Installed by the conversation row's factory as each new conversation model's
    // turn-settled handler: refreshes that deal's conversation list while the model is
    // still the deal's one and the user is signed in.
    void conversationTurnSettled(const QString &dealId, ConversationModelBase *model);

Q_SIGNALS:
    void isFileImporterPresentedChanged();
    void isSidebarVisibleChanged();
    void readingPaneWidthChanged();
    void expandedDealIDsChanged();

private:
    struct Row
    {
        PerDealFactory factory;
        QHash<QString, PerDealModel *> models;
        QStringList order; // insertion order of the deal ids
    };
    Row &row(PerDealRow r) { return m_rows[static_cast<std::size_t>(r)]; }
    const Row &row(PerDealRow r) const { return m_rows[static_cast<std::size_t>(r)]; }
    QCoro::Task<void> navigate(bool back);
    QCoro::Task<void> refreshConversationList(QString dealId);

    MacAppEnvironment m_environment;
    std::shared_ptr<APIClient> m_apiClient;
    std::shared_ptr<AuthService> m_authService;
    std::shared_ptr<SSEClient> m_sseClient;
    std::shared_ptr<UserDefaults> m_defaults;
    FileOpener m_fileOpener;

    AuthModel *m_auth = nullptr;
    DealsModel *m_deals = nullptr;
    PanelModel *m_panel = nullptr;
    PaletteModel *m_palette = nullptr;
    NavigationHistory *m_navigation = nullptr;
    CitedPageModelBase *m_citedPage = nullptr;
    std::shared_ptr<TurnRecords> m_turnRecords;

    bool m_isFileImporterPresented = false;
    bool m_isSidebarVisible = true;
    std::optional<double> m_readingPaneWidth;
    QStringList m_expandedDealIDs;
    bool m_hasStarted = false;

    std::array<Row, kPerDealRowCount> m_rows;
};

} // namespace mvk
