#pragma once
// The one load pattern of every model. A ModelLoader owns, for its model:
// - the generation counter: a reset advances it, and a load applies its outcome only
//   while the generation it started with is still current;
// - the running load as a TaskHandle (its token is cancelled by a reset and when the
//   loader is destroyed);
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
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskMac/Shell/AuthModel.h"

#include <QObject>
#include <QPointer>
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

class ModelLoader : public QObject
{
    Q_OBJECT
public:
    enum class WhileLoading { join, returnAtOnce };

    // `auth` may be null (then an unauthorised failure is only dropped).
    ModelLoader(AuthModel *auth, WhileLoading policy, QObject *parent = nullptr);
    // Cancels the running load: a model released without a reset closes its requests.
    ~ModelLoader() override;

    bool isLoading() const { return m_isLoading; }
    qint64 generation() const { return m_generation; }
    bool isCurrent(const LoadTicket &ticket) const { return ticket.generation == m_generation; }
    AuthModel *auth() const { return m_auth; }

    // True when a failure met inside a fetch is the loader's to handle (stale, cancelled or
    // unauthorised): a fetch that handles its other failures step by step rethrows these.
    bool handlesFailure(const std::exception_ptr &failure, const LoadTicket &ticket) const;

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
    // The body of a load's task. Static, with everything by value: the task outlives this
    // loader when the model goes while a request is out.
    template <typename T>
    static QCoro::Task<void> runLoad(QPointer<ModelLoader> self, LoadTicket ticket, TaskHandle run,
                                     std::function<QCoro::Task<T>(LoadTicket)> fetch, std::function<void(T)> apply,
                                     std::function<void(std::exception_ptr)> fail);
    // The failure edge; returns after the model's `fail` (if it applies) has run.
    void handleFailure(std::exception_ptr failure, const LoadTicket &ticket,
                       const std::function<void(std::exception_ptr)> &fail);
    void finishRun(const TaskHandle &run);
    void setLoading(bool loading);

    QPointer<AuthModel> m_auth;
    WhileLoading m_policy;
    qint64 m_generation = 0;
    bool m_isLoading = false;
    TaskHandle m_running; // null while no load runs
};

template <typename T>
QCoro::Task<void> ModelLoader::load(std::function<QCoro::Task<T>(LoadTicket)> fetch, std::function<void(T)> apply,
                                    std::function<void(std::exception_ptr)> fail, std::function<void()> begin)
{
    if (!m_running.isNull()) {
        if (m_policy == WhileLoading::returnAtOnce)
            co_return;
        const TaskHandle running = m_running;
        co_await running.completion();
        co_return;
    }
    // Stored before the body runs: a fetch that ends without suspending finishes inside start().
    const TaskHandle run = TaskHandle::prepare();
    m_running = run;
    setLoading(true);
    const LoadTicket ticket{m_generation, run.token()};
    if (begin)
        begin();
    run.start([self = QPointer<ModelLoader>(this), ticket, run, fetch, apply, fail](CancellationToken) {
        return runLoad<T>(self, ticket, run, fetch, apply, fail);
    });
    co_await run.completion();
}

template <typename T>
QCoro::Task<void> ModelLoader::runLoad(QPointer<ModelLoader> self, LoadTicket ticket, TaskHandle run,
                                       std::function<QCoro::Task<T>(LoadTicket)> fetch, std::function<void(T)> apply,
                                       std::function<void(std::exception_ptr)> fail)
{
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
}

} // namespace mvk
