#pragma once
// What the shell needs of every per-deal model: the deal it belongs to, its end-of-session
// reset, its Refresh operation, and the three facts the Refresh conditions read. Each
// area's model derives from this (or from one of the conversation bases below it) and
// answers with its own operations.
#include <QObject>
#include <QString>
#include <qcorotask.h>

namespace mvk {

class PerDealModel : public QObject
{
    Q_OBJECT
public:
    explicit PerDealModel(QString dealId, QObject *parent = nullptr);

    const QString &dealId() const { return m_dealId; }

    // The kind's reset when the session ends (invalidateDocuments, cancelApprovalsLoad,
    // resetGateBoard, …): advance the generation, cancel what runs, clear the data.
    virtual void resetForSessionEnd() = 0;
    // The kind's Refresh operation (loadDocuments, load, refreshConversationList). It
    // joins a load in flight or returns at once while one runs, as the kind's Part says.
    virtual QCoro::Task<void> refresh();

    // Read by the Refresh conditions of the kinds that have them.
    virtual bool hasLoaded() const { return false; }
    virtual bool hasErrorMessage() const { return false; }
    // True while the model's State is its notLoaded case.
    virtual bool isNotLoaded() const { return true; }

private:
    QString m_dealId;
};

} // namespace mvk
