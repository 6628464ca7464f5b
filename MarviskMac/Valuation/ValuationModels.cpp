/*
 * Binds each kind to its parse function. The compiler checks the function against the result type
 * but not the kind, which picks the endpoint and the failure texts, so a swapped kind would build
 * and request the other document.
 */
#include "MarviskMac/Valuation/ValuationModels.h"

namespace mvk {

DCFValuationModel *makeDCFValuationModel(const QString &dealId, std::shared_ptr<APIClient> apiClient,
                                         AuthModel *auth, QObject *parent)
{
    return new DCFValuationModel(dealId, ValuationKind::dcf, std::move(apiClient), auth,
                                 &ValuationParsing::parseDCFValuation, parent);
}

LBOResultModel *makeLBOResultModel(const QString &dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                                   QObject *parent)
{
    return new LBOResultModel(dealId, ValuationKind::lbo, std::move(apiClient), auth,
                              &ValuationParsing::parseLBOResult, parent);
}

} // namespace mvk
