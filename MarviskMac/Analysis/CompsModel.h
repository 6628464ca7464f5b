#pragma once
// One deal's published comparables for the comparables panel: one GET of the deal's
// published valuations, read by readPublishedComps. Joins a load in flight; refusals,
// missing access and other failures end in their own state and text; an expired session
// signs out and writes nothing here. Main thread.
#include "MarviskMac/Analysis/PublishedComps.h"
#include "MarviskMac/Published/PublishedState.h"
#include "MarviskMac/Shell/PerDealModel.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class JSONValue;
class ModelLoader;
struct LoadTicket;

class CompsModel : public PerDealModel
{
    Q_OBJECT
public:
    using State = PublishedState<PublishedComps>;

    // A 409 body's readiness status and message.
    struct Refusal
    {
        std::optional<QString> status;
        std::optional<QString> message;
        bool operator==(const Refusal &) const = default;
    };

    CompsModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent = nullptr);
    ~CompsModel() override;

    const State &state() const { return m_state; }
    bool isLoading() const;
    qint64 generation() const;

    // Starts or joins the load; returns when it has ended.
    QCoro::Task<void> load();
    // Back to notLoaded, not loading; the load in flight is cancelled and dropped.
    void reset();

    void resetForSessionEnd() override { reset(); }
    QCoro::Task<void> refresh() override { return load(); }
    bool isNotLoaded() const override { return m_state.isNotLoaded(); }

    // The state of a failed load (409, 403, anything else).
    static State compsState(const std::exception_ptr &error);
    static std::optional<Refusal> decodeRefusal(const QByteArray &body);
    static QString withheldText(const std::optional<QString> &reason);
    // The state of a read answer.
    static State stateOf(const CompsOutcome &outcome);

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
