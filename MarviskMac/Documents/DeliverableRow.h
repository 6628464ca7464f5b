#pragma once
// The uniform rows of the deliverables list: the CIM first, then every output artifact
// that has a stored file, newest first. Pure functions over the model's cim and files.
#include "MarviskMac/Documents/DeliverableRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mvk {

struct DeliverableRow
{
    struct Source
    {
        enum class Kind { cim, file };
        Kind kind = Kind::file;
        QString id; // the CIM's id or the artifact's id
        friend bool operator==(const Source &, const Source &) = default;
    };

    QString id;
    QString title;
    QString kind;
    QString status;
    std::optional<QDateTime> date;
    std::optional<QString> note;
    std::optional<qint64> sizeBytes;
    std::optional<QString> fileName;
    bool canOpen = false;
    bool isUnverified = false;
    Source source;

    friend bool operator==(const DeliverableRow &, const DeliverableRow &) = default;
};

inline const QString kCIMTitle = QStringLiteral("Confidential Information Memorandum");

QList<DeliverableRow> buildRows(const std::optional<CIMSummary> &cim, const QList<OutputArtifact> &files);
DeliverableRow cimRow(const CIMSummary &cim);
DeliverableRow fileRow(const OutputArtifact &artifact);
QString artifactTypeLabel(const QString &type, bool draft);
std::optional<QString> defaultExtension(const QString &type);
QString artifactFileName(const OutputArtifact &artifact);

} // namespace mvk
