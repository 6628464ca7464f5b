/*
 * Pairs wire keys with members through a codingFields tuple in each record and envelope, so the
 * JSON shape of a record can be read in one place. The status classifications are computed from
 * the stored text on each call, so a record keeps the word the server sent. An envelope whose
 * member is empty means that there is no CIM or no package, which the callers keep apart from a
 * failed read.
 */
#pragma once
// The read-only wire records of a deal's deliverables: output artifacts, the latest CIM and
// the latest IC package (each of the latter in an envelope), the CIM export format, and the
// classifications of their free-text status words. Decoded strictly: a required field
// missing, or any field of the wrong type, fails the record and the answer holding it.
#include "MarviskKit/Coding/CodingFields.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mvk {

struct OutputArtifact
{
    struct Metadata
    {
        std::optional<bool> draft;
        friend bool operator==(const Metadata &, const Metadata &) = default;
        static auto codingFields() { return std::tuple{field("draft", &Metadata::draft)}; }
    };

    QString id;
    QString artifactType;
    std::optional<QString> fileUri;
    std::optional<QString> sourceFilename;
    // fileRow copies a size above zero and drops the rest, so a stored 0 shows no size.
    std::optional<qint64> sourceSizeBytes;
    std::optional<QDateTime> createdAt;
    // Three states: true, false and not told. fileRow marks a row unverified on an explicit false
    // alone.
    std::optional<bool> producingRunGraderPassed;
    std::optional<Metadata> metadata;

    friend bool operator==(const OutputArtifact &, const OutputArtifact &) = default;
    static auto codingFields()
    {
        using R = OutputArtifact;
        // The strings are the wire keys: renaming a member changes nothing on the wire, while
        // changing a string changes which key is read.
        return std::tuple{field("id", &R::id),
                          field("artifactType", &R::artifactType),
                          field("fileUri", &R::fileUri),
                          field("sourceFilename", &R::sourceFilename),
                          field("sourceSizeBytes", &R::sourceSizeBytes),
                          field("createdAt", &R::createdAt),
                          field("producingRunGraderPassed", &R::producingRunGraderPassed),
                          field("metadata", &R::metadata)};
    }
};

struct CIMStatus
{
    // notFound is a status word inside a record that did arrive; buildRows gives such a CIM no
    // row.
    enum class Kind { draft, generating, regenerating, complete, failed, notFound, other };
    Kind kind = Kind::other;
    QString other; // the status as received, for `other`
    // DeliverablesModel::pollCIM loops while this holds, so a new kind for work in progress has to
    // be added here or its poll ends at the first check.
    bool isBeingWritten() const { return kind == Kind::generating || kind == Kind::regenerating; }
    friend bool operator==(const CIMStatus &, const CIMStatus &) = default;
};

struct ICPackageStatus
{
    enum class Kind { draft, approved, rejected, deferred, other };
    Kind kind = Kind::other;
    QString other; // the trimmed status, or "Unknown", for `other`
    friend bool operator==(const ICPackageStatus &, const ICPackageStatus &) = default;
};

struct CIMSummary
{
    QString id;
    // Required here, while ICPackage::status may be missing.
    QString status;
    std::optional<qint64> version;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> completedAt;
    std::optional<qint64> pageCount;
    std::optional<QString> errorMessage;

    // Upper-cased, untrimmed, compared exactly.
    CIMStatus cimStatus() const;

    friend bool operator==(const CIMSummary &, const CIMSummary &) = default;
    static auto codingFields()
    {
        using R = CIMSummary;
        return std::tuple{field("id", &R::id),
                          field("status", &R::status),
                          field("version", &R::version),
                          field("createdAt", &R::createdAt),
                          field("completedAt", &R::completedAt),
                          field("pageCount", &R::pageCount),
                          field("errorMessage", &R::errorMessage)};
    }
};

struct ICPackage
{
    QString id;
    std::optional<qint64> version;
    // A missing status is classified as other with the text "Unknown".
    std::optional<QString> status;
    std::optional<QString> scenarioName;
    std::optional<QDateTime> approvedAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> decidedAt;
    std::optional<QString> decisionRationale;

    // Trimmed, lower-cased, compared exactly.
    ICPackageStatus packageStatus() const;

    friend bool operator==(const ICPackage &, const ICPackage &) = default;
    static auto codingFields()
    {
        using R = ICPackage;
        return std::tuple{field("id", &R::id),
                          field("version", &R::version),
                          field("status", &R::status),
                          field("scenarioName", &R::scenarioName),
                          field("approvedAt", &R::approvedAt),
                          field("updatedAt", &R::updatedAt),
                          field("decidedAt", &R::decidedAt),
                          field("decisionRationale", &R::decisionRationale)};
    }
};

struct CIMEnvelope
{
    // Empty when the answer holds no CIM. The model then stores no CIM and clears cimFailed, so
    // the panel does not report an error.
    std::optional<CIMSummary> cim;
    static auto codingFields() { return std::tuple{field("cim", &CIMEnvelope::cim)}; }
};

struct ICPackageEnvelope
{
    std::optional<ICPackage> package;
    static auto codingFields() { return std::tuple{field("package", &ICPackageEnvelope::package)}; }
};

enum class CIMExportFormat { pdf, docx };
// The panel makes one button for each entry, in this order. A new format also needs its own case
// in rawValue, which answers "pdf" for whatever is not docx, and in cimExportFormat.
inline constexpr CIMExportFormat kAllCIMExportFormats[] = {CIMExportFormat::pdf, CIMExportFormat::docx};
// The word serves both as the format of the export endpoint and as the extension of the opened
// file.
QString rawValue(CIMExportFormat format);
// Exactly "pdf" or "docx", case-sensitive.
std::optional<CIMExportFormat> cimExportFormat(const QString &raw);

} // namespace mvk
