#pragma once
// A deal file and the processing-stage words the server reports for it. Two fields travel
// under keys of their own: `name` as original_filename and `createdAt` as uploaded_at (a
// key named name or created_at is not read).
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Records/FileStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk {

struct FileModel
{
    QString id;
    QString name;
    QString dealId;
    std::optional<qint64> fileSize;
    std::optional<QString> contentType;
    QDateTime createdAt;
    std::optional<bool> isProcessed;
    std::optional<QString> processingStatus;
    std::optional<QString> extractionStatus;
    std::optional<QString> chunkingStatus;
    std::optional<QString> ragStatus;
    std::optional<QString> ingestPipelineStatus;

    // Folds the stage words and the processed flag into one state (first rule wins):
    // a failed stage, the ingest pipeline's word, the flag, then the single stages.
    FileStatus status() const;

    friend bool operator==(const FileModel &, const FileModel &) = default;

    static auto codingFields()
    {
        using F = FileModel;
        return std::tuple{field("id", &F::id),
                          field("originalFilename", &F::name),
                          field("dealId", &F::dealId),
                          field("fileSize", &F::fileSize),
                          field("contentType", &F::contentType),
                          field("uploadedAt", &F::createdAt),
                          field("isProcessed", &F::isProcessed),
                          field("processingStatus", &F::processingStatus),
                          field("extractionStatus", &F::extractionStatus),
                          field("chunkingStatus", &F::chunkingStatus),
                          field("ragStatus", &F::ragStatus),
                          field("ingestPipelineStatus", &F::ingestPipelineStatus)};
    }
};

} // namespace mvk
