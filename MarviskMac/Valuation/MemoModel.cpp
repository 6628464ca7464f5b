/*
 * Holds one deal's memo state and drives its loading. Each load goes through the shared loader,
 * which is given fetch for the request, apply for success and fail for errors. The fields change
 * through assignObserved, paired with their signals. The refresh loop repeats load while the
 * memo's status says it is being written.
 */
#include "MarviskMac/Valuation/MemoModel.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"

#include <QPointer>

namespace mvk {

MemoModel::MemoModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &MemoModel::isLoadingChanged);
}

MemoModel::~MemoModel() = default;

bool MemoModel::isLoading() const
{
    return m_loader->isLoading();
}

qint64 MemoModel::generation() const
{
    return m_loader->generation();
}

bool MemoModel::isBeingWritten() const
{
    // Without a memo this is false, which also ends the refresh loop.
    return m_memo && memoStatus(*m_memo).kind == MemoStatus::Case::writing;
}

std::optional<QString> MemoModel::memoStatusWord() const
{
    if (!m_memo)
        return std::nullopt;
    return m_memo->status;
}

QCoro::Task<void> MemoModel::load()
{
    co_await m_loader->load<InvestmentMemoEnvelope>(
        [this](LoadTicket t) { return fetch(std::move(t)); },
        [this](InvestmentMemoEnvelope envelope) { apply(std::move(envelope)); },
        [this](std::exception_ptr error) { fail(error); });
}

QCoro::Task<InvestmentMemoEnvelope> MemoModel::fetch(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // The coroutine keeps its own reference, so the client outlives the request even if the model
    // is destroyed meanwhile.
    const std::shared_ptr<APIClient> api = m_apiClient;
    co_return co_await api->send<InvestmentMemoEnvelope>(Endpoint::investmentMemoLatest(dealId()), HTTPMethod::get,
                                                         token, {}, ticket.token);
}

// An envelope without a memo is still a success: the memo becomes empty and the model counts as
// loaded. That flag is assigned last, after the memo and the cleared error are in place.
void MemoModel::apply(InvestmentMemoEnvelope envelope)
{
    assignObserved(this, m_memo, std::move(envelope.memo), &MemoModel::memoChanged);
    assignObserved(this, m_errorMessage, std::optional<QString>(), &MemoModel::errorMessageChanged);
    assignObserved(this, m_hasLoaded, true, &MemoModel::hasLoadedChanged);
}

// The loaded flag is left as it was: true after an earlier success, false if no load has succeeded
// yet.
void MemoModel::fail(const std::exception_ptr &error)
{
    assignObserved(this, m_memo, std::optional<InvestmentMemo>(), &MemoModel::memoChanged);
    assignObserved(this, m_errorMessage, std::optional<QString>(memoFailureText(error)), &MemoModel::errorMessageChanged);
}

void MemoModel::reset()
{
    // The loader is reset first, so the load in flight is dropped before the fields are cleared.
    m_loader->reset();
    assignObserved(this, m_memo, std::optional<InvestmentMemo>(), &MemoModel::memoChanged);
    assignObserved(this, m_hasLoaded, false, &MemoModel::hasLoadedChanged);
    assignObserved(this, m_errorMessage, std::optional<QString>(), &MemoModel::errorMessageChanged);
}

QString MemoModel::memoFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        // Only HTTP 403 has its own text; a 500 or an exception of another type falls through to
        // the general one.
        if (e.kind() == APIError::Kind::httpError && e.status() == 403)
            return QStringLiteral("You don't have access to this deal's memo.");
    } catch (...) {
    }
    return QStringLiteral("Couldn't load the investment memo.");
}

QCoro::Task<void> MemoModel::refreshWhileWriting(std::chrono::nanoseconds interval, CancellationToken cancel)
{
    // The loop is static and takes a QPointer because a suspended member coroutine would hold a
    // bare this, which dangles once the model is destroyed.
    return refreshLoop(QPointer<MemoModel>(this), interval, std::move(cancel));
}

QCoro::Task<void> MemoModel::refreshLoop(QPointer<MemoModel> self, std::chrono::nanoseconds interval,
                                         CancellationToken cancel)
{
    if (!self || cancel.isCancelled() || !self->isBeingWritten())
        co_return;
    for (;;) {
        // Copied for the same reason: the function must survive the pause even if the model does
        // not. A replacement set during a pause applies from the next round.
        const SleepFunction sleep = self->m_sleep;
        bool slept = true;
        try {
            co_await sleep(interval, cancel);
        } catch (...) {
            // A sleep that throws ends the loop quietly.
            slept = false;
        }
        if (!slept || !self || cancel.isCancelled())
            co_return;
        co_await self->load();
        // The model may have gone or changed during the load, so the pointer is tested again
        // before its fields are read.
        if (!self || self->m_errorMessage || cancel.isCancelled() || !self->isBeingWritten())
            co_return;
    }
}

} // namespace mvk
