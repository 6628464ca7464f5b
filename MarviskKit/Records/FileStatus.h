#pragma once
#include "MarviskKit/Coding/CodingFields.h"

namespace mvk {

// The one state the client shows for a deal file; derived on the client (FileModel::status),
// never read from a file record. Decoding a text outside the table fails: no fallback.
enum class FileStatus { uploading, processing, ready, error, notProcessed, unknown };

constexpr auto codingCases(FileStatus)
{
    using enum FileStatus;
    return enumCases<FileStatus>("FileStatus", {{uploading, "uploading"},
                                                {processing, "processing"},
                                                {ready, "ready"},
                                                {error, "error"},
                                                {notProcessed, "not processed"},
                                                {unknown, "unknown"}});
}

} // namespace mvk
