/*
 * Stores the deal id and supplies a default refresh that completes without loading anything.
 */
#include "MarviskMac/Shell/PerDealModel.h"

namespace mvk {

PerDealModel::PerDealModel(QString dealId, QObject *parent)
    : QObject(parent), m_dealId(std::move(dealId))
{
}

QCoro::Task<void> PerDealModel::refresh()
{
    co_return;
}

} // namespace mvk
