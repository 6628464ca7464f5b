#pragma once
// The model behind the DCF and LBO panels: one GET of the deal's published run of its
// kind, read by the parse function it was made with. Joins a load in flight; a 409 is
// "nothing published" or withheld by the refusal it carries, a 403 and any other failure
// end in their own texts, an expired session signs out and writes nothing here. Main
// thread.
//
// Signals cannot live on a template, so they sit on ValuationModelBase, which also holds
// the load; ValuationModel<Result> adds the state of its result type.
#include "MarviskMac/Published/PublishedState.h"
#include "MarviskMac/Shell/ObservedValue.h"
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Valuation/ValuationRun.h"

#include "MarviskKit/Coding/JSONValue.h"

#include <QString>
#include <qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

// A failed load's outcome, whatever the result type.
struct ValuationFailure
{
    enum class Case { withheld, failed, nonePublished };
    Case kind = Case::failed;
    QString text;
    bool operator==(const ValuationFailure &) const = default;
};

// 409: nonePublished when the refusal says nothing is published, else withheld with
// withheldMessage; 403: no access; anything else: couldn't load.
ValuationFailure valuationFailure(const std::exception_ptr &error, ValuationKind kind);

class ValuationModelBase : public PerDealModel
{
    Q_OBJECT
public:
    ~ValuationModelBase() override;

    ValuationKind kind() const { return m_kind; }
    bool isLoading() const;
    qint64 generation() const;

    // Starts or joins the load; returns when it has ended.
    QCoro::Task<void> load();
    // Back to notLoaded, not loading; the load in flight is cancelled and dropped.
    void reset();

    void resetForSessionEnd() override { reset(); }
    QCoro::Task<void> refresh() override { return load(); }

Q_SIGNALS:
    void stateChanged();
    void isLoadingChanged();

protected:
    ValuationModelBase(QString dealId, ValuationKind kind, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                       QObject *parent);

    virtual void applyDocument(const JSONValue &document) = 0;
    virtual void applyFailure(const ValuationFailure &failure) = 0;
    virtual void clearState() = 0;

private:
    QCoro::Task<JSONValue> fetch(LoadTicket ticket);

    ValuationKind m_kind;
    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
};

template <typename Result> class ValuationModel : public ValuationModelBase
{
public:
    using State = PublishedState<Result>;
    // Pure: the run record of a fetched artifact, or none when it holds no readable run.
    using Parse = std::function<std::optional<Result>(const JSONValue &)>;

    ValuationModel(QString dealId, ValuationKind kind, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                   Parse parse, QObject *parent = nullptr)
        : ValuationModelBase(std::move(dealId), kind, std::move(apiClient), auth, parent), m_parse(std::move(parse))
    {
    }

    const State &state() const { return m_state; }
    bool isNotLoaded() const override { return m_state.isNotLoaded(); }

    static State failureState(const std::exception_ptr &error, ValuationKind kind)
    {
        return stateOf(valuationFailure(error, kind));
    }

protected:
    void applyDocument(const JSONValue &document) override
    {
        std::optional<Result> result = m_parse(document);
        setState(result ? State{std::move(*result)} : State::nonePublished());
    }
    void applyFailure(const ValuationFailure &failure) override { setState(stateOf(failure)); }
    void clearState() override { setState(State{}); }

private:
    static State stateOf(const ValuationFailure &failure)
    {
        switch (failure.kind) {
        case ValuationFailure::Case::withheld:
            return State::withheld(failure.text);
        case ValuationFailure::Case::nonePublished:
            return State::nonePublished();
        case ValuationFailure::Case::failed:
            break;
        }
        return State::failed(failure.text);
    }
    void setState(State state) { assignObserved(this, m_state, std::move(state), &ValuationModelBase::stateChanged); }

    Parse m_parse;
    State m_state;
};


} // namespace mvk
