/*
 * Reduces the stage words of a deal file to one FileStatus by testing them in a fixed order and
 * returning at the first match, so moving a test changes the result for files that match several.
 * An absent word matches nothing, and a file that matches no test ends as unknown.
 */
#include "MarviskKit/Records/FileModel.h"

#include <QSet>

namespace mvk {

namespace {

const QSet<QString> &inProgressWords()
{
    static const QSet<QString> words{QStringLiteral("queued"),    QStringLiteral("dispatching"),
                                     QStringLiteral("uploading"), QStringLiteral("processing"),
                                     QStringLiteral("extracting"), QStringLiteral("analyzing")};
    return words;
}

bool is(const std::optional<QString> &word, QLatin1String expected)
{
    return word && *word == expected;
}

} // namespace

FileStatus FileModel::status() const
{
    const QLatin1String failed("failed");
    const QLatin1String completed("completed");
    const QLatin1String processing("processing");
    if (is(processingStatus, failed) || is(extractionStatus, failed) || is(chunkingStatus, failed)
        || is(ingestPipelineStatus, failed))
        return FileStatus::error;
    // The one comparison that ignores letter case: "failed" and "Failed" both give error. Any
    // other ragStatus word has no effect on the result.
    if (ragStatus && ragStatus->toUpper() == QLatin1String("FAILED"))
        return FileStatus::error;
    if (is(ingestPipelineStatus, QLatin1String("pending")))
        return FileStatus::processing;
    if (is(ingestPipelineStatus, completed))
        return FileStatus::ready;
    // An absent flag and a false one both fall through. With isProcessed true and processingStatus
    // "processing" the file is ready, but an ingestPipelineStatus of "pending" has already
    // returned processing above.
    if (isProcessed == true)
        return FileStatus::ready;
    if (is(processingStatus, completed))
        return FileStatus::ready;
    if (processingStatus && inProgressWords().contains(*processingStatus))
        return FileStatus::processing;
    if (is(extractionStatus, processing) || is(chunkingStatus, processing))
        return FileStatus::processing;
    if (is(extractionStatus, QLatin1String("pending")))
        return FileStatus::notProcessed;
    return FileStatus::unknown;
}

} // namespace mvk
