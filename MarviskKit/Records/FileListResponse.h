#pragma once
// A deal's files; `files` decodes strictly: one bad file fails the whole answer.
#include "MarviskKit/Records/FileModel.h"

#include <QList>

namespace mvk {

struct FileListResponse
{
    qint64 totalCount = 0;
    qint64 totalSize = 0;
    QList<FileModel> files;

    friend bool operator==(const FileListResponse &, const FileListResponse &) = default;

    static auto codingFields()
    {
        return std::tuple{field("totalCount", &FileListResponse::totalCount),
                          field("totalSize", &FileListResponse::totalSize),
                          field("files", &FileListResponse::files)};
    }
};

} // namespace mvk
