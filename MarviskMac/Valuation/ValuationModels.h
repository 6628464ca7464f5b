/*
 * Names the two concrete models and offers a factory for each, so that a caller passes neither a
 * kind nor a parse function.
 */
#pragma once
// The two instantiations the application uses, with their parse functions bound.
#include "MarviskMac/Valuation/DCFValuation.h"
#include "MarviskMac/Valuation/LBOResult.h"
#include "MarviskMac/Valuation/ValuationModel.h"

namespace mvk {

using DCFValuationModel = ValuationModel<DCFValuation>;
using LBOResultModel = ValuationModel<LBOResult>;

// With a null parent the caller has to delete the returned model; otherwise the parent does.
DCFValuationModel *makeDCFValuationModel(const QString &dealId, std::shared_ptr<APIClient> apiClient,
                                         AuthModel *auth, QObject *parent = nullptr);
LBOResultModel *makeLBOResultModel(const QString &dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                                   QObject *parent = nullptr);

} // namespace mvk
