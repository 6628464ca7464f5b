#pragma once
// A read-only descriptor opened without following a symbolic link, for the bounded reads
// of data-room files and decision archives. Closed by the destructor; a failure to close
// is ignored, as nothing was written.
#include <QByteArray>
#include <QString>

namespace mvk {

class FileHandle
{
public:
    // Opens `path` read-only (no final link followed, no blocking on a FIFO) and records
    // from the open descriptor whether it is a regular file, so a file swapped after an
    // earlier check is still caught. Throws FileSystemError when the open fails.
    static FileHandle open(const QString &path);

    FileHandle(FileHandle &&other) noexcept;
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle();

    bool isRegularFile() const { return m_regular; }

    // Reads until end of file or `limit` bytes, whichever comes first, retrying short
    // reads and interruptions. Throws FileSystemError on a read error.
    QByteArray readUpTo(qint64 limit);

private:
    FileHandle(int fd, QString fileName, bool regular, qint64 size);
    int m_fd = -1;
    qint64 m_size = 0; // size at open, a hint for the first allocation
    QString m_fileName;
    bool m_regular = false;
};

// What the file system says of `path` without following a final link.
struct PathKind
{
    bool exists = false;
    bool isRegularFile = false;
    bool isDirectory = false;
    bool isSymbolicLink = false;
    int error = 0; // errno when the question could not be answered
};
PathKind inspectPath(const QString &path);

} // namespace mvk
