#pragma once
// What the overview's cards and the approvals panel sum up of the approvals and
// deliverables models: the notices (still pending, all clear, or a message), the
// deliverable items, the pending changes grouped by document, and the approval rows.
// Pure functions.
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Documents/ApprovalsModel.h"
#include "MarviskMac/Documents/DeliverableRecords.h"
#include "MarviskMac/Documents/DeliverableRow.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvk {

struct OverviewNotice
{
    enum class Kind { message, clear, pending };
    Kind kind = Kind::pending;
    QString text; // for `message`

    static OverviewNotice message(QString text) { return {Kind::message, std::move(text)}; }
    static OverviewNotice clear() { return {Kind::clear, {}}; }
    static OverviewNotice pending() { return {Kind::pending, {}}; }
    friend bool operator==(const OverviewNotice &, const OverviewNotice &) = default;
};

struct OverviewDeliverableItem
{
    QString id;
    QString title;
    QString value; // the status shown as the row's detail
    bool isUnverified = false;
    friend bool operator==(const OverviewDeliverableItem &, const OverviewDeliverableItem &) = default;
};

struct PendingApprovalRow
{
    QString title;
    QString value;
    friend bool operator==(const PendingApprovalRow &, const PendingApprovalRow &) = default;
};

struct PatchGroup
{
    QString label;
    qint64 count = 0;
    friend bool operator==(const PatchGroup &, const PatchGroup &) = default;
};

OverviewNotice approvalsNoticeText(bool hasLoaded, const std::optional<QString> &errorMessage,
                                   const ApprovalsModel::PackageRead &packageRead);
OverviewNotice overviewCheckFailureText(bool deliverablesLoaded, bool cimFailed, bool filesFailed,
                                        const ApprovalsModel::PackageRead &packageRead);
QList<OverviewDeliverableItem> overviewDeliverableItems(const std::optional<ICPackage> &package,
                                                        const QList<DeliverableRow> &rows);
QList<PatchGroup> pendingPatchGroups(const QList<DealPatch> &patches);
QList<PendingApprovalRow> pendingApprovalRows(const QList<DealPatch> &patches,
                                              const std::optional<ICPackage> &pendingPackage);

} // namespace mvk
