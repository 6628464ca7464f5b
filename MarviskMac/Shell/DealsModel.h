#pragma once
// The signed-in user's deals, exactly as the server lists them, and which one is
// selected. The one source of the deal list for the whole window.
#include "MarviskKit/Records/Deal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

class DealsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    DealsModel(std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent = nullptr);
    ~DealsModel() override;

    const QList<Deal> &deals() const { return m_deals; }
    bool isLoading() const;
    bool hasLoaded() const { return m_hasLoaded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &selectedDealID() const { return m_selectedDealID; }
    void setSelectedDealID(std::optional<QString> id);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    qint64 generation() const;

    // The first listed deal whose id is the selected one; none when nothing is selected
    // or the id is not listed.
    std::optional<Deal> selectedDeal() const;

    // Returns at once while a load runs. After a success the selection is kept only when
    // listed, otherwise the first deal (or none) is selected. Never throws.
    QCoro::Task<void> loadDeals();
    // Back to never loaded; a load in flight is discarded.
    void resetDeals();

    static QString loadFailureText();

Q_SIGNALS:
    void dealsChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void errorMessageChanged();
    void selectedDealIDChanged();
    void searchTextChanged();

private:
    QCoro::Task<QList<Deal>> fetchDeals(LoadTicket ticket);
    void apply(QList<Deal> deals);
    void setDeals(QList<Deal> deals);
    void setHasLoaded(bool loaded);
    void setErrorMessage(std::optional<QString> message);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    QList<Deal> m_deals;
    bool m_hasLoaded = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_selectedDealID;
    QString m_searchText;
};

} // namespace mvk
