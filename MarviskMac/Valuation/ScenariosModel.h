#pragma once
// One deal's saved DCF scenarios for the saved-scenarios panel: one GET of
// "dcf-scenarios", read by parseSavedScenarioList. Joins a load in flight; a 403 and every
// other failure end in their own text; an expired session signs out and writes nothing
// here. Also the panel's texts derived from the records. Main thread.
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Valuation/SavedScenario.h"

#include <QString>
#include <qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace mvk {

class APIClient;
class AuthModel;
class JSONValue;
class ModelLoader;
struct LoadTicket;

class ScenariosModel : public PerDealModel
{
    Q_OBJECT
public:
    struct State
    {
        struct Failed
        {
            QString text;
            bool operator==(const Failed &) const = default;
        };
        struct NotLoaded
        {
            bool operator==(const NotLoaded &) const = default;
        };
        std::variant<SavedScenarioList, Failed, NotLoaded> value = NotLoaded{};

        static State failed(QString text) { return {Failed{std::move(text)}}; }
        const SavedScenarioList *loaded() const { return std::get_if<SavedScenarioList>(&value); }
        const Failed *failedCase() const { return std::get_if<Failed>(&value); }
        bool isNotLoaded() const { return std::holds_alternative<NotLoaded>(value); }
        bool operator==(const State &) const = default;
    };

    ScenariosModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent = nullptr);
    ~ScenariosModel() override;

    const State &state() const { return m_state; }
    bool isLoading() const;
    qint64 generation() const;
    AuthModel *auth() const;

    // Starts or joins the load; returns when it has ended.
    QCoro::Task<void> loadSavedScenarios();
    // Back to notLoaded, not loading; the load in flight is cancelled and dropped.
    void cancelSavedScenariosLoad();

    void resetForSessionEnd() override { cancelSavedScenariosLoad(); }
    QCoro::Task<void> refresh() override { return loadSavedScenarios(); }
    bool isNotLoaded() const override { return m_state.isNotLoaded(); }

    // "Saved by you on Mar 5, 2025", "Saved in the web app", … (the user's locale).
    static QString savedByText(const SavedScenario &scenario, const std::optional<QString> &userId);
    static QString otherScenariosNotice(qint64 count);
    static QString olderScenariosNotice(qint64 count);
    static State failureState(const std::exception_ptr &error);

Q_SIGNALS:
    void stateChanged();
    void isLoadingChanged();

private:
    QCoro::Task<JSONValue> fetch(LoadTicket ticket);
    void setState(State state);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    State m_state;
};

} // namespace mvk
