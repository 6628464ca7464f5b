/*
 * Turns the state of the approvals and deliverables models into plain values for a view to draw.
 * Two functions settle which notice a card ends with, letting an unfinished read or an error take
 * precedence over "all clear". The others flatten an optional IC package and a list into display
 * rows, with the package in front. Nothing here keeps state, so a view can call these again on
 * every rebuild.
 */
#include "MarviskMac/Workflow/OverviewText.h"

#include "MarviskMac/Documents/DeliverablesPanel.h"

#include <algorithm>

namespace mvk {

// The order of the checks is the priority. An error is tested before hasLoaded, so a first load
// that failed shows its message and doesn't stay pending. A failed package read counts only once
// the approvals themselves have loaded.
OverviewNotice approvalsNoticeText(bool hasLoaded, const std::optional<QString> &errorMessage,
                                   const ApprovalsModel::PackageRead &packageRead)
{
    if (errorMessage)
        return OverviewNotice::message(*errorMessage);
    if (!hasLoaded)
        return OverviewNotice::pending();
    switch (packageRead.kind) {
    case ApprovalsModel::PackageRead::Kind::notLoaded:
        return OverviewNotice::pending();
    case ApprovalsModel::PackageRead::Kind::failed:
        return OverviewNotice::message(QStringLiteral("Couldn't check the IC package."));
    case ApprovalsModel::PackageRead::Kind::loaded:
        break;
    }
    return OverviewNotice::clear();
}

// Pending outranks known failures: with cimFailed set but the package not yet read, the result is
// still pending, so the sentence appears once, with its full list.
OverviewNotice overviewCheckFailureText(bool deliverablesLoaded, bool cimFailed, bool filesFailed,
                                        const ApprovalsModel::PackageRead &packageRead)
{
    using Kind = ApprovalsModel::PackageRead::Kind;
    if (!deliverablesLoaded || packageRead.kind == Kind::notLoaded)
        return OverviewNotice::pending();
    QStringList parts;
    if (packageRead.kind == Kind::failed)
        parts << QStringLiteral("the IC package");
    if (cimFailed)
        parts << QStringLiteral("the CIM");
    if (filesFailed)
        parts << QStringLiteral("the files");
    if (parts.isEmpty())
        return OverviewNotice::clear();
    // The last part is taken off so that it can follow "and". Three failures give "Couldn't check
    // the IC package, the CIM and the files."; a single one leaves parts empty and stands alone.
    QString list = parts.takeLast();
    if (!parts.isEmpty())
        list = parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + list;
    return OverviewNotice::message(QStringLiteral("Couldn't check ") + list + QLatin1Char('.'));
}

QList<OverviewDeliverableItem> overviewDeliverableItems(const std::optional<ICPackage> &package,
                                                        const QList<DeliverableRow> &rows)
{
    QList<OverviewDeliverableItem> out;
    if (package) {
        out.append({QStringLiteral("ic-") + package->id, packageTitle(*package), packageStatusLabel(*package), false});
    }
    // An unverified row shows "Not verified" in place of its own status and passes the flag on, so
    // the view can mark it.
    for (const DeliverableRow &row : rows)
        out.append({row.id, row.title, row.isUnverified ? QStringLiteral("Not verified") : row.status, row.isUnverified});
    return out;
}

// Groups keep the order in which their labels first appear. The label is the whole key: patches
// with neither a file name nor a node label all count under "Document change".
QList<PatchGroup> pendingPatchGroups(const QList<DealPatch> &patches)
{
    QList<PatchGroup> out;
    for (const DealPatch &patch : patches) {
        QStringList parts;
        // Blank pieces are dropped after trimming, so no stray separator appears. " Model.xlsx "
        // with "Revenue" gives "Model.xlsx · Revenue"; with an empty node label it gives
        // "Model.xlsx".
        for (const auto &piece : {patch.fileName, patch.nodeLabel}) {
            const QString trimmed = piece.value_or(QString()).trimmed();
            if (!trimmed.isEmpty())
                parts << trimmed;
        }
        const QString label = parts.isEmpty() ? QStringLiteral("Document change") : parts.join(QStringLiteral(" · "));
        auto found = std::find_if(out.begin(), out.end(), [&](const PatchGroup &g) { return g.label == label; });
        if (found == out.end())
            out.append({label, 1});
        else
            ++found->count;
    }
    return out;
}

// The package comes before the patch groups, so a card that cuts the list short still shows it.
QList<PendingApprovalRow> pendingApprovalRows(const QList<DealPatch> &patches,
                                              const std::optional<ICPackage> &pendingPackage)
{
    QList<PendingApprovalRow> out;
    if (pendingPackage)
        out.append({packageTitle(*pendingPackage), QStringLiteral("Waiting")});
    for (const PatchGroup &group : pendingPatchGroups(patches))
        out.append({group.label, QString::number(group.count) + QStringLiteral(" waiting")});
    return out;
}

} // namespace mvk
