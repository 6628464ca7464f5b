#pragma once
// One deal's latest investment memo for the memo panel and the deliverables panel's memo
// row: one GET of "investment-memo/latest". Joins a load in flight; a failure clears the
// memo and sets its text, an expired session signs out and leaves the fields alone. While
// the server is writing the memo, refreshWhileWriting fetches it again every interval.
// Main thread.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Async/Sleep.h"
#include "MarviskMac/Shell/MemoRowSource.h"
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Valuation/InvestmentMemo.h"

#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

class MemoModel : public PerDealModel, public MemoRowSource
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRefreshInterval{10};

    MemoModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent = nullptr);
    ~MemoModel() override;

    const std::optional<InvestmentMemo> &memo() const { return m_memo; }
    bool isLoading() const;
    bool hasLoaded() const override { return m_hasLoaded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    qint64 generation() const;
    // The memo is being written (DRAFT, GENERATING, REGENERATING in any case).
    bool isBeingWritten() const;

    // The pause of refreshWhileWriting. The default sleeps on the monotonic clock.
    void setSleep(SleepFunction sleep) { m_sleep = std::move(sleep); }

    // Starts or joins the load; returns when it has ended.
    QCoro::Task<void> load();
    // While the memo is being written: sleep `interval`, load, again; ends when the memo
    // is no longer being written, a load fails or `cancel` is cancelled.
    QCoro::Task<void> refreshWhileWriting(std::chrono::nanoseconds interval, CancellationToken cancel);
    // Not loading, no memo, not loaded, no text; the load in flight is cancelled and dropped.
    void reset();

    static QString memoFailureText(const std::exception_ptr &error);

    // PerDealModel
    void resetForSessionEnd() override { reset(); }
    QCoro::Task<void> refresh() override { return load(); }
    bool hasErrorMessage() const override { return m_errorMessage.has_value(); }

    // MemoRowSource
    bool memoHasLoaded() const override { return m_hasLoaded; }
    std::optional<QString> memoErrorMessage() const override { return m_errorMessage; }
    std::optional<QString> memoStatusWord() const override;

Q_SIGNALS:
    void memoChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void errorMessageChanged();

private:
    QCoro::Task<InvestmentMemoEnvelope> fetch(LoadTicket ticket);
    void apply(InvestmentMemoEnvelope envelope);
    void fail(const std::exception_ptr &error);
    static QCoro::Task<void> refreshLoop(QPointer<MemoModel> self, std::chrono::nanoseconds interval,
                                         CancellationToken cancel);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    SleepFunction m_sleep = systemSleep();
    std::optional<InvestmentMemo> m_memo;
    bool m_hasLoaded = false;
    std::optional<QString> m_errorMessage;
};

} // namespace mvk
