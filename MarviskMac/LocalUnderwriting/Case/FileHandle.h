#pragma once
// A read-only descriptor opened without following a symbolic link, for the bounded reads
// of data-room files and decision archives. Closed by the destructor; a failure to close
// is ignored, as nothing was written.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace mvk {

class FileHandle
{
public:
    // Whether the folder that holds the file may itself be a symbolic link.
    enum class Folder { mayBeLink, notALink };

    // Opens `path` read-only (no final link followed, no blocking on a FIFO) and records
    // from the open descriptor whether it is a regular file, so a file swapped after an
    // earlier check is still caught. With Folder::notALink the file is opened through a
    // descriptor of its folder taken without following a link, so a folder checked earlier
    // and then replaced by a link is refused too. Throws FileSystemError when the open fails.
    static FileHandle open(const QString &path, Folder folder = Folder::mayBeLink);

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

// The cleaned (never resolved) path of a file URL on this machine: no host, or
// "localhost". Nothing for any other URL, so a remote host is never read as a local path.
std::optional<QString> localFilePath(const QUrl &url);

// The bytes as UTF-8 text, a leading byte-order mark kept as U+FEFF; nothing when any
// sequence is invalid, a sequence cut off at the end included.
std::optional<QString> decodeStrictUTF8(const QByteArray &bytes);

} // namespace mvk
