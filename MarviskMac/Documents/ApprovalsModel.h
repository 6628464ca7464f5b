#pragma once
// One deal's approvals: the proposed document changes waiting for a decision and the
// latest IC package. Read-only toward the server. The top bar and the sidebar follow
// hasPendingItems; the deliverables panel shows packageRead.
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Documents/DeliverableRecords.h"
#include "MarviskMac/Shell/ApprovalsModelBase.h"

#include <QList>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

class ApprovalsModel : public ApprovalsModelBase
{
    Q_OBJECT
public:
    static constexpr int kPatchLimit = 50;
    static inline const QString kPendingStatus = QStringLiteral("pending_approval");
    static inline const QString kLoadFailedText = QStringLiteral("Couldn't load approvals.");

    // The outcome of the IC package read. Equal when of the same case and, for loaded,
    // carrying equal packages (or none both), so draft → approved is a change.
    struct PackageRead
    {
        enum class Kind { loaded, notLoaded, failed };
        Kind kind = Kind::notLoaded;
        std::optional<ICPackage> package; // for loaded; none when the deal has none
        static PackageRead loaded(std::optional<ICPackage> p) { return {Kind::loaded, std::move(p)}; }
        static PackageRead failed() { return {Kind::failed, std::nullopt}; }
        friend bool operator==(const PackageRead &, const PackageRead &) = default;
    };

    ApprovalsModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent = nullptr);
    ~ApprovalsModel() override;

    const QList<DealPatch> &patches() const { return m_patches; }
    bool isLoading() const;
    bool hasLoaded() const override { return m_hasLoaded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool hasErrorMessage() const override { return m_errorMessage.has_value(); }
    bool isNotLoaded() const override { return !m_hasLoaded; }
    const PackageRead &packageRead() const { return m_packageRead; }

    // The loaded package when its status classifies as draft.
    std::optional<ICPackage> pendingPackage() const;
    // Patches are pending, or a package waits for a decision.
    bool hasPendingItems() const override { return m_hasPendingItems; }

    // Joins a load in flight. Never fails.
    QCoro::Task<void> loadApprovals();
    QCoro::Task<void> refresh() override { return loadApprovals(); }
    // Stops any load and clears the model.
    void cancelApprovalsLoad();
    void resetForSessionEnd() override { cancelApprovalsLoad(); }

Q_SIGNALS:
    void patchesChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void errorMessageChanged();
    void packageReadChanged();

private:
    QCoro::Task<bool> fetch(LoadTicket ticket);
    void setPatches(QList<DealPatch> patches);
    void setHasLoaded(bool loaded);
    void setErrorMessage(std::optional<QString> message);
    void setPackageRead(PackageRead read);
    void updatePendingItems();

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    QList<DealPatch> m_patches;
    bool m_hasLoaded = false;
    std::optional<QString> m_errorMessage;
    PackageRead m_packageRead;
    bool m_hasPendingItems = false;
};

} // namespace mvk
