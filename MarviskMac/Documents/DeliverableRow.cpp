/*
 * Builds the display rows from the decoded records. buildRows picks what is listed, hands the CIM
 * to cimRow and each remaining artifact to fileRow, then sorts the file rows behind the CIM. The
 * label and extension tables are keyed by the exact artifact type, with fallbacks for unlisted
 * types. No state is kept besides the constant tables, so equal input gives equal rows.
 */
#include "MarviskMac/Documents/DeliverableRow.h"

#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Widgets/HumanizedLabel.h"

#include <QHash>

#include <algorithm>

namespace mvk {

namespace {

QString cimStatusText(const CIMStatus &status)
{
    using K = CIMStatus::Kind;
    switch (status.kind) {
    case K::draft:
        return QStringLiteral("Draft");
    case K::generating:
        return QStringLiteral("Generating");
    case K::regenerating:
        return QStringLiteral("Regenerating");
    case K::complete:
        return QStringLiteral("Ready");
    case K::failed:
        return QStringLiteral("Failed");
    // These kinds share the fallback label. notFound carries no text, but buildRows has already
    // left such a CIM out.
    case K::notFound:
    case K::other:
        break;
    }
    return humanizedLabel(status.other);
}

} // namespace

QString artifactTypeLabel(const QString &type, bool draft)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("excel_financial_model"), QStringLiteral("Excel model")},
        {QStringLiteral("ic_deliverable"), QStringLiteral("IC package")},
        {QStringLiteral("ic_memo"), QStringLiteral("IC memo")},
        {QStringLiteral("session_file"), QStringLiteral("Session file")},
        {QStringLiteral("forensic_screen_pdf"), QStringLiteral("Forensic screen")},
        {QStringLiteral("meeting_minutes"), QStringLiteral("Meeting minutes")},
        {QStringLiteral("team_work_product"), QStringLiteral("Team work product")},
    };
    // The two tables differ in their keys: "forensic_screen" has an extension below but no label
    // here, so its label comes from humanizedLabel.
    QString label = labels.value(type, QString());
    if (!labels.contains(type))
        label = humanizedLabel(type);
    return draft ? label + QStringLiteral(" (draft)") : label;
}

// Empty means that the type promises no file format, as for "session_file"; the name is then left
// without an extension.
std::optional<QString> defaultExtension(const QString &type)
{
    static const QHash<QString, QString> extensions = {
        {QStringLiteral("excel_model_bridge"), QStringLiteral("xlsx")},
        {QStringLiteral("excel_financial_model"), QStringLiteral("xlsx")},
        {QStringLiteral("dcf_export_workbook"), QStringLiteral("xlsx")},
        {QStringLiteral("ic_memo"), QStringLiteral("pdf")},
        {QStringLiteral("forensic_screen"), QStringLiteral("pdf")},
        {QStringLiteral("forensic_screen_pdf"), QStringLiteral("pdf")},
        {QStringLiteral("verified_forensic_screen"), QStringLiteral("pdf")},
        {QStringLiteral("self_hosted_screen"), QStringLiteral("pdf")},
        {QStringLiteral("meeting_minutes"), QStringLiteral("md")},
        {QStringLiteral("team_work_product"), QStringLiteral("md")},
    };
    const auto found = extensions.constFind(type);
    if (found == extensions.cend())
        return std::nullopt;
    return *found;
}

QString artifactFileName(const OutputArtifact &artifact)
{
    // A missing or blank source name falls back to the type's label without the draft suffix, so "
    // (draft)" does not get into a file name.
    QString name = trimmedText(artifact.sourceFilename).value_or(artifactTypeLabel(artifact.artifactType, false));
    // An extension already in the name wins over the type's. "Model" of type
    // "excel_financial_model" becomes "Model.xlsx", and nameless "meeting_minutes" becomes
    // "Meeting minutes.md".
    if (pathExtension(name).isEmpty()) {
        if (const auto extension = defaultExtension(artifact.artifactType))
            name += QLatin1Char('.') + *extension;
    }
    return name;
}

DeliverableRow cimRow(const CIMSummary &cim)
{
    const CIMStatus status = cim.cimStatus();
    DeliverableRow row;
    // The "cim-" and "file-" prefixes keep row ids apart even if a CIM and an artifact share an
    // id; the opening state and the open failure are matched by row id.
    row.id = QStringLiteral("cim-") + cim.id;
    row.title = kCIMTitle;
    row.kind = cim.version ? QStringLiteral("CIM v") + QString::number(*cim.version) : QStringLiteral("CIM");
    row.status = cimStatusText(status);
    // The completion date when there is one, otherwise the creation date, so an unfinished CIM can
    // still show a date.
    row.date = cim.completedAt ? cim.completedAt : cim.createdAt;
    // At most one note is set: progress while the CIM is written, or the server's error text, if
    // not blank, after a failure.
    if (status.isBeingWritten())
        row.note = QStringLiteral("Still being written.");
    else if (status.kind == CIMStatus::Kind::failed)
        row.note = trimmedText(cim.errorMessage);
    // Drafts, failed CIMs and those in progress cannot be opened; the panel shows their status in
    // place of the buttons.
    row.canOpen = status.kind == CIMStatus::Kind::complete;
    row.source = {DeliverableRow::Source::Kind::cim, cim.id};
    return row;
}

DeliverableRow fileRow(const OutputArtifact &artifact)
{
    // A missing metadata object, a missing draft flag and an explicit false all count as not
    // draft.
    const bool draft = artifact.metadata && artifact.metadata->draft == true;
    DeliverableRow row;
    row.id = QStringLiteral("file-") + artifact.id;
    row.title = trimmedText(artifact.sourceFilename).value_or(artifactTypeLabel(artifact.artifactType, false));
    row.kind = artifactTypeLabel(artifact.artifactType, draft);
    row.status = draft ? QStringLiteral("Draft") : QStringLiteral("Ready");
    row.date = artifact.createdAt;
    if (artifact.sourceSizeBytes && *artifact.sourceSizeBytes > 0)
        row.sizeBytes = artifact.sourceSizeBytes;
    // Set before canOpen, which is decided from this completed name and not from the title.
    row.fileName = artifactFileName(artifact);
    row.canOpen = isOpenableFileName(*row.fileName);
    // An empty optional does not equal false, so a file without a verdict is not marked.
    row.isUnverified = artifact.producingRunGraderPassed == false;
    row.source = {DeliverableRow::Source::Kind::file, artifact.id};
    return row;
}

QList<DeliverableRow> buildRows(const std::optional<CIMSummary> &cim, const QList<OutputArtifact> &files)
{
    QList<DeliverableRow> rows;
    rows.reserve(files.size() + 1);
    if (cim && cim->cimStatus().kind != CIMStatus::Kind::notFound)
        rows.append(cimRow(*cim));
    // Either 0 or 1. Sorting starts here, so the CIM row stays first whatever its date.
    const qsizetype firstFile = rows.size();
    for (const OutputArtifact &artifact : files) {
        // An artifact without a stored file has nothing to download. The type "cim" is skipped as
        // well, since the CIM's row comes from its own record.
        if (!artifact.fileUri || artifact.fileUri->trimmed().isEmpty() || artifact.artifactType == u"cim")
            continue;
        rows.append(fileRow(artifact));
    }
    // Newest first; dateless rows last; equal dates keep the server's order.
    std::stable_sort(rows.begin() + firstFile, rows.end(), [](const DeliverableRow &a, const DeliverableRow &b) {
        // Two dateless rows compare as equal, which the strict ordering of the sort requires; a
        // dated row goes before a dateless one.
        if (!a.date || !b.date)
            return a.date.has_value() && !b.date.has_value();
        return *a.date > *b.date;
    });
    return rows;
}

} // namespace mvk
