/*
 * Opens files read-only, records their type and size from the open descriptor, and reads them up
 * to a byte limit. Each FileHandle owns one descriptor, which moves with the object and is closed
 * once. inspectPath is separate: it asks about a path without opening it.
 */
#include "MarviskMac/LocalUnderwriting/FileHandle.h"

#include "MarviskMac/LocalUnderwriting/UnderwritingError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvk {

PathKind inspectPath(const QString &path)
{
    PathKind kind;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        // A path that does not exist also ends here, with ENOENT, so `exists` being false does not
        // by itself mean that the file is absent.
        kind.error = errno;
        return kind;
    }
    kind.exists = true;
    kind.isRegularFile = S_ISREG(info.st_mode);
    kind.isDirectory = S_ISDIR(info.st_mode);
    kind.isSymbolicLink = S_ISLNK(info.st_mode);
    return kind;
}

FileHandle::FileHandle(int fd, QString fileName, bool regular, qint64 size)
    : m_fd(fd), m_size(size), m_fileName(std::move(fileName)), m_regular(regular)
{
}

FileHandle FileHandle::open(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    int fd = -1;
    do {
        // With O_NOFOLLOW the open fails if the last path component is a symbolic link. O_CLOEXEC
        // keeps the descriptor from programs started later.
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileSystemError::fromErrno(errno, name, QStringLiteral("opened"));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close() may overwrite errno.
        const int code = errno;
        ::close(fd);
        throw FileSystemError::fromErrno(code, name, QStringLiteral("opened"));
    }
    return FileHandle(fd, name, S_ISREG(info.st_mode), qint64(info.st_size));
}

// The source is left with -1, which its destructor takes as nothing to close.
FileHandle::FileHandle(FileHandle &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_fileName(std::move(other.m_fileName)),
      m_regular(other.m_regular)
{
}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_fileName = std::move(other.m_fileName);
        m_regular = other.m_regular;
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd); // read-only: nothing to lose on a failed close
}

QByteArray FileHandle::readUpTo(qint64 limit)
{
    QByteArray bytes;
    qint64 filled = 0;
    // The size seen at open sizes the buffer; the loop still reads to the real end.
    bytes.reserve(std::min(limit, m_size + 1));
    constexpr qint64 chunk = 64 * 1024;
    while (filled < limit) {
        const qint64 want = std::min(chunk, limit - filled);
        // Grows the buffer ahead of the read; the resize after the loop cuts off what was not
        // filled. With a limit of 100,000, a file of 70,000 bytes gives reads of up to 65,536 and
        // then 4,464 bytes, and a final read of 0 ends the loop. A result of exactly `limit` bytes
        // does not tell whether more follows.
        bytes.resize(filled + want);
        const ssize_t got = ::read(m_fd, bytes.data() + filled, std::size_t(want));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileSystemError::fromErrno(errno, m_fileName, QStringLiteral("read"));
        }
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace mvk
