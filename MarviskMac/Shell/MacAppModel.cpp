// First cut: the public API compiles and links; the bodies land with the clients.
#include "MarviskMac/Shell/MacAppModel.h"

#include "MarviskMac/Shell/NavigationHistory.h"
#include "MarviskMac/Shell/UserDefaults.h"

namespace mvk {

MacAppModel::MacAppModel(MacAppEnvironment environment, std::shared_ptr<APIClient> apiClient,
                         std::shared_ptr<AuthService> authService, std::shared_ptr<SSEClient> sseClient,
                         std::shared_ptr<UserDefaults> defaults, FileOpener fileOpener, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_apiClient(std::move(apiClient)),
      m_authService(std::move(authService)), m_sseClient(std::move(sseClient)), m_defaults(std::move(defaults)),
      m_fileOpener(std::move(fileOpener)), m_navigation(new NavigationHistory(this))
{
}

MacAppModel::~MacAppModel() = default;

void MacAppModel::setFileImporterPresented(bool) {}
void MacAppModel::setSidebarVisible(bool) {}
void MacAppModel::setReadingPaneWidth(std::optional<double>) {}
void MacAppModel::setExpandedDealIDs(const QStringList &) {}
void MacAppModel::insertExpanded(const QString &) {}
void MacAppModel::removeExpanded(const QString &) {}
void MacAppModel::toggleExpanded(const QString &) {}
QCoro::Task<void> MacAppModel::start() { co_return; }
QCoro::Task<void> MacAppModel::beginSession() { co_return; }
void MacAppModel::endSession() {}
void MacAppModel::setPerDealFactory(PerDealRow, PerDealFactory) {}
bool MacAppModel::hasPerDealFactory(PerDealRow) const { return false; }
PerDealModel *MacAppModel::perDealModel(PerDealRow, const QString &) { return nullptr; }
PerDealModel *MacAppModel::existingPerDealModel(PerDealRow, const QString &) const { return nullptr; }
PerDealModel *MacAppModel::selectedDealModel(PerDealRow) { return nullptr; }
QList<PerDealModel *> MacAppModel::perDealModels(PerDealRow) const { return {}; }
ConversationModelBase *MacAppModel::conversationModel(const QString &) { return nullptr; }
ConversationListModelBase *MacAppModel::conversationListModel(const QString &) { return nullptr; }
void MacAppModel::showDeal(const QString &) {}
void MacAppModel::recordNavigation() {}
NavigationEntry MacAppModel::navigationEntry(const QString &dealId) const { return {dealId, std::nullopt, false}; }
void MacAppModel::openNewConversation(const QString &) {}
bool MacAppModel::canNavigate(const NavigationEntry &) const { return false; }
QCoro::Task<void> MacAppModel::navigateBack() { co_return; }
QCoro::Task<void> MacAppModel::navigateForward() { co_return; }
QCoro::Task<void> MacAppModel::showEntry(NavigationEntry) { co_return; }
void MacAppModel::addDocuments() {}
void MacAppModel::importFiles(const QList<QUrl> &) {}
void MacAppModel::newConversation() {}
QCoro::Task<void> MacAppModel::showConversation(QString, QString) { co_return; }
void MacAppModel::openPalette() {}
QCoro::Task<void> MacAppModel::refreshLoadedPanels() { co_return; }
void MacAppModel::conversationTurnSettled(const QString &, ConversationModelBase *) {}

} // namespace mvk
