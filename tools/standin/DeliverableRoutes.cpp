// A deal's deliverables and approvals: the latest CIM and its export, the output artifacts
// (paged) and their downloads, the pending document changes and the latest IC package.
#include "standin/RouteTable.h"
#include "standin/StandinServer.h"

namespace mvk::standin {
namespace {

// The latest CIM is the deal's last one in list order; no date is compared, so the workspace must
// hold them oldest first. Returns null when the deal has none. The pointer leads into the
// workspace's own list and must not be kept across a change to it.
const SampleCIM *latestCIM(const SampleWorkspace &workspace, const QString &dealId)
{
    const SampleCIM *latest = nullptr;
    for (const SampleCIM &cim : workspace.cims) {
        if (cim.dealId == dealId)
            latest = &cim;
    }
    return latest;
}

// Shared by the CIM export and the artifact download. It sets no Content-Disposition, so the
// answer suggests no file name.
ScriptedResponse bytes(const QByteArray &data, const QByteArray &contentType)
{
    ScriptedResponse r;
    r.status = 200;
    r.headers = {{"Content-Type", contentType}};
    r.body = data;
    return r;
}

// A deal without a CIM is not an error: the answer is 200 with "cim" set to null.
ScriptedResponse cimLatest(const RouteCall &call)
{
    const SampleCIM *cim = latestCIM(call.server.workspace(), call.deal->id);
    return ScriptedResponse::json(
        200, compactJson(QJsonObject{{QStringLiteral("cim"), cim ? QJsonValue(cim->toJson()) : QJsonValue()}}));
}

// The checks run in a fixed order: a bad format gives 422 even for an unknown CIM, then an unknown
// id gives 404, and an unfinished CIM gives 409.
ScriptedResponse cimExport(const RouteCall &call)
{
    const QByteArray format = call.request.queryItem("format");
    if (format != "pdf" && format != "docx")
        return ScriptedResponse::error(422, QStringLiteral("format must be pdf or docx"));
    const SampleCIM *found = nullptr;
    for (const SampleCIM &cim : call.server.workspace().cims) {
        // Argument 1 is the CIM id, from the second wildcard. The loop does not stop at a match,
        // so among equal ids the last one counts.
        if (cim.dealId == call.deal->id && cim.id == call.args.value(1))
            found = &cim;
    }
    if (!found)
        return ScriptedResponse::error(404, QStringLiteral("CIM not found"));
    // Upper-casing first makes the comparison ignore case, so "complete" passes too.
    if (found->status.toUpper() != u"COMPLETE")
        return ScriptedResponse::error(409, QStringLiteral("The CIM is not complete"));
    if (format == "pdf")
        return bytes(makeSamplePdf({call.deal->name, QStringLiteral("Confidential Information Memorandum")}),
                     "application/pdf");
    // Starts with the ZIP signature that a docx file has, followed by plain text. It serves for
    // checking the transfer and type, not for opening in a word processor.
    return bytes("PK\x03\x04 sample document",
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
}

ScriptedResponse outputArtifacts(const RouteCall &call)
{
    const RecordedRequest &request = call.request;
    qint64 limit = 500;
    qint64 offset = 0;
    ScriptedResponse refusal;
    if (!readQueryInteger(request, "limit", limit, refusal) || !readQueryInteger(request, "offset", offset, refusal))
        return refusal;
    QJsonArray out;
    // Counts this deal's artifacts alone, so other deals' entries in between do not shift the
    // pages. For artifacts of deals A, B, A, A, offset 1 and limit 1 give the second artifact of
    // A.
    qint64 index = 0;
    for (const SampleArtifact &artifact : call.server.workspace().artifacts) {
        if (artifact.dealId != call.deal->id)
            continue;
        if (index >= offset && index - offset < limit)
            out.append(artifact.toJson());
        // Advances for entries outside the page as well; otherwise an offset above 0 would never
        // be reached.
        ++index;
    }
    return ScriptedResponse::json(200, compactJson(out));
}

ScriptedResponse artifactDownload(const RouteCall &call)
{
    for (const SampleArtifact &artifact : call.server.workspace().artifacts) {
        // Both ids must match, so another deal's artifact answers 404. The content type is the
        // same generic one whatever the artifact holds.
        if (artifact.dealId == call.deal->id && artifact.id == call.args.value(1))
            return bytes(artifact.data, "application/octet-stream");
    }
    return ScriptedResponse::error(404, QStringLiteral("Artifact not found"));
}

ScriptedResponse patches(const RouteCall &call)
{
    const RecordedRequest &request = call.request;
    qint64 limit = 50;
    ScriptedResponse refusal;
    if (!readQueryInteger(request, "limit", limit, refusal))
        return refusal;
    // An absent status reads as empty and lets patches of every approval status through.
    const QString status = QString::fromUtf8(request.queryItem("status"));
    QJsonArray out;
    for (const SamplePatch &patch : call.server.workspace().patches) {
        if (patch.dealId != call.deal->id || (!status.isEmpty() && patch.approvalStatus != status))
            continue;
        if (out.size() < limit)
            out.append(patch.toJson());
    }
    // The count is the number of patches returned, not of those that match: with 60 matches and
    // the preset limit of 50 it is 50.
    return ScriptedResponse::json(200, compactJson(QJsonObject{{QStringLiteral("deal_id"), call.deal->id},
                                                               {QStringLiteral("count"), out.size()},
                                                               {QStringLiteral("patches"), out}}));
}

ScriptedResponse icPackageLatest(const RouteCall &call)
{
    // Picks the deal's last package in list order, as latestCIM does for CIMs, and answers with a
    // null "package" when there is none.
    const SampleICPackage *latest = nullptr;
    for (const SampleICPackage &package : call.server.workspace().icPackages) {
        if (package.dealId == call.deal->id)
            latest = &package;
    }
    return ScriptedResponse::json(
        200,
        compactJson(QJsonObject{{QStringLiteral("package"), latest ? QJsonValue(latest->toJson()) : QJsonValue()}}));
}

} // namespace

// The second wildcard of the export and artifact download patterns reaches their handlers as
// argument 1.
void addDeliverableRoutes(RouteTable &table)
{
    table.add("GET", QStringLiteral("api/deals/*/cim/latest"), RouteAccess::deal, cimLatest);
    table.add("GET", QStringLiteral("api/deals/*/cim/*/export"), RouteAccess::deal, cimExport);
    table.add("GET", QStringLiteral("api/deals/*/artifacts/output"), RouteAccess::deal, outputArtifacts);
    table.add("GET", QStringLiteral("api/deals/*/artifacts/output/*/download"), RouteAccess::deal, artifactDownload);
    table.add("GET", QStringLiteral("api/deals/*/patches"), RouteAccess::deal, patches);
    table.add("GET", QStringLiteral("api/deals/*/ic-package/latest"), RouteAccess::deal, icPackageLatest);
}

} // namespace mvk::standin
