#include "MarviskMac/Shell/ModelLoader.h"

#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "MarviskMac/Shell/ObservedValue.h"
#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Session/AuthService.h"

#include <utility>

namespace mvk {

ModelLoader::ModelLoader(AuthModel *auth, WhileLoading policy, QObject *parent)
    : QObject(parent), m_auth(auth), m_policy(policy)
{
}

ModelLoader::~ModelLoader()
{
    m_running.cancel();
}

QString ModelLoader::requireToken() const
{
    if (!m_auth)
        throw AuthError::noToken();
    return m_auth->authService()->requireToken();
}

void ModelLoader::handleFailure(std::exception_ptr failure, const LoadTicket &ticket,
                                const std::function<void(std::exception_ptr)> &fail)
{
    if (isCancellation(failure, ticket.token))
        return;
    if (isUnauthorized(failure)) {
        // Signs out, runs the session-ended hook (which resets this model) and sets the
        // expiry message.
        if (QPointer<AuthModel> auth = m_auth)
            auth->sessionExpired();
        return;
    }
    if (fail)
        fail(failure);
}

void ModelLoader::finishRun(const TaskHandle &run)
{
    // A reset (or a reset followed by a new load) has already moved on from this run.
    if (m_running != run)
        return;
    m_running = {};
    setLoading(false);
}

void ModelLoader::reset()
{
    ++m_generation;
    std::exchange(m_running, {}).cancel();
    setLoading(false);
}

void ModelLoader::setLoading(bool loading)
{
    assignObserved(this, m_isLoading, loading, &ModelLoader::isLoadingChanged);
}

bool ModelLoader::handlesFailure(const std::exception_ptr &failure, const LoadTicket &ticket) const
{
    return !isCurrent(ticket) || isCancellation(failure, ticket.token) || isUnauthorized(failure);
}

} // namespace mvk
