#pragma once
// What the shell needs of a deal's documents model: taking the files the user adds (the
// file chooser, a drop on the window). The documents model derives from this.
#include "MarviskMac/Shell/PerDealModel.h"

#include <QList>
#include <QUrl>

namespace mvk {

class DocumentsModelBase : public PerDealModel
{
    Q_OBJECT
public:
    using PerDealModel::PerDealModel;

    // Queues the local files among `urls` for upload to the deal.
    virtual void enqueueUploads(const QList<QUrl> &urls) = 0;
};

} // namespace mvk
