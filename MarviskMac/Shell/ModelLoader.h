#pragma once
// The one load pattern of every model. A ModelLoader owns, for its model:
// - the generation counter: a reset advances it, and a load applies its outcome only
//   while the generation it started with is still current;
// - the cancellation token of the running load, cancelled by a reset;
// - the second-call rule: `join` awaits the running load's completion (never a second
//   request), `returnAtOnce` returns at once while one runs;
// - the failure edge: a stale or cancelled failure is silent, an unauthorised one ends
//   the session through the sign-in model's sessionExpired ("Your session expired. Sign
//   in again to continue."), anything else goes to the model's own failure text.
//
// A model uses it in a few lines:
//     co_await m_loader.load<QList<Deal>>(
//         [this](LoadTicket t) { return fetchDeals(t); },      // member coroutine
//         [this](QList<Deal> deals) { apply(std::move(deals)); },
//         [this](std::exception_ptr) { setErrorMessage(failureText()); });
// Pass member coroutines (not capturing coroutine lambdas) as `fetch`, and pass the
// ticket's token down to every request.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskMac/Shell/AuthModel.h"

#include <QObject>
#include <QPointer>
#include <qcorosignal.h>
#include <qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace mvk {

// The generation a load runs for and the token it passes down.
struct LoadTicket
{
    qint64 generation = 0;
    CancellationToken token;
};

namespace detail {
// Signalled once when a load has finished, whatever its outcome; joiners wait on it.
class LoadCompletion : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    void finish()
    {
        done = true;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();
};
} // namespace detail

class ModelLoader : public QObject
{
    Q_OBJECT
public:
    enum class WhileLoading { join, returnAtOnce };

    // `auth` may be null (then an unauthorised failure is only dropped).
    ModelLoader(AuthModel *auth, WhileLoading policy, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    qint64 generation() const { return m_generation; }
    bool isCurrent(const LoadTicket &ticket) const { return ticket.generation == m_generation; }
    AuthModel *auth() const { return m_auth; }

    // The bearer token of the signed-in session; throws what requireToken throws (the
    // unauthorised noToken when none is held).
    QString requireToken() const;

    // Runs one load, or joins / skips the running one. `begin` (optional) runs when a load
    // really starts, before anything is awaited; `apply` gets the fetched value while the
    // ticket is current (what it throws counts as the load's failure); `fail` (optional)
    // gets a failure that is neither stale, nor a cancellation, nor unauthorised. Never
    // throws.
    template <typename T>
    QCoro::Task<void> load(std::function<QCoro::Task<T>(LoadTicket)> fetch, std::function<void(T)> apply,
                           std::function<void(std::exception_ptr)> fail = {}, std::function<void()> begin = {});

    // Advances the generation (a load in flight is then discarded), cancels the running
    // load and forgets it, so the next load starts afresh; isLoading becomes false.
    void reset();

Q_SIGNALS:
    void isLoadingChanged();

private:
    struct Running
    {
        CancellationToken token;
        std::shared_ptr<detail::LoadCompletion> completion = std::make_shared<detail::LoadCompletion>();
    };

    std::shared_ptr<Running> startRun();
    static QCoro::Task<void> waitFor(std::shared_ptr<detail::LoadCompletion> completion);
    // The failure edge; returns after the model's `fail` (if it applies) has run.
    void handleFailure(std::exception_ptr failure, const LoadTicket &ticket,
                       const std::function<void(std::exception_ptr)> &fail);
    void finishRun(const std::shared_ptr<Running> &run);
    void setLoading(bool loading);

    QPointer<AuthModel> m_auth;
    WhileLoading m_policy;
    qint64 m_generation = 0;
    bool m_isLoading = false;
    std::shared_ptr<Running> m_running;
};

template <typename T>
QCoro::Task<void> ModelLoader::load(std::function<QCoro::Task<T>(LoadTicket)> fetch, std::function<void(T)> apply,
                                    std::function<void(std::exception_ptr)> fail, std::function<void()> begin)
{
    if (m_running) {
        if (m_policy == WhileLoading::returnAtOnce)
            co_return;
        co_await waitFor(m_running->completion);
        co_return;
    }
    const std::shared_ptr<Running> run = startRun();
    const LoadTicket ticket{m_generation, run->token};
    QPointer<ModelLoader> self(this);
    if (begin)
        begin();

    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value.emplace(co_await fetch(ticket));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && self->isCurrent(ticket) && !failure) {
        // Applying may read the answer further (a parser) and throw: that is this load's
        // failure, and the run must still end below.
        try {
            apply(std::move(*value));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure && self && self->isCurrent(ticket))
        self->handleFailure(failure, ticket, fail);
    if (self)
        self->finishRun(run);
    run->completion->finish();
}

} // namespace mvk
