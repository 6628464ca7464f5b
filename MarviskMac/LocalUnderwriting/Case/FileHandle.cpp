/*
 * Wraps POSIX calls so that files are inspected and read without following a final symbolic link.
 * inspectPath answers from a path, while FileHandle::open records the file type from the
 * descriptor it will read. The handle owns that descriptor alone, and moving hands it over. The
 * other two functions turn a URL into a local path and bytes into text, returning nothing when
 * they cannot.
 */
#include "MarviskMac/LocalUnderwriting/Case/FileHandle.h"

#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvk {

PathKind inspectPath(const QString &path)
{
    PathKind kind;
    struct stat info {};
    // lstat describes a link itself, so a link to a folder reports neither a directory nor a
    // regular file.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        kind.error = errno;
        return kind;
    }
    kind.exists = true;
    kind.isRegularFile = S_ISREG(info.st_mode);
    kind.isDirectory = S_ISDIR(info.st_mode);
    kind.isSymbolicLink = S_ISLNK(info.st_mode);
    return kind;
}

std::optional<QString> localFilePath(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QUrl local = url;
    local.setHost(QString()); // toLocalFile would keep "//localhost" as a path prefix
    // Cleaning is purely textual: "/cases/./a/" becomes "/cases/a".
    return QDir::cleanPath(local.toLocalFile());
}

std::optional<QString> decodeStrictUTF8(const QByteArray &bytes)
{
    // Stateless: the input is complete, so an unfinished last sequence is an error rather
    // than something held back for a next chunk that never comes.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    // Conversion happens on assignment to QString, so it must come before hasError; holding the
    // result as auto would delay it.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

FileHandle::FileHandle(int fd, QString fileName, bool regular, qint64 size)
    : m_fd(fd), m_size(size), m_fileName(std::move(fileName)), m_regular(regular)
{
}

FileHandle FileHandle::open(const QString &path, Folder folder)
{
    const QFileInfo location(path);
    const QString name = location.fileName();
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = -1;
    if (folder == Folder::notALink) {
        int folderFD = -1;
        do {
            // O_NOFOLLOW guards only the last component; folders higher up may still be links.
            folderFD = ::open(QFile::encodeName(location.path()).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        } while (folderFD < 0 && errno == EINTR);
        if (folderFD < 0)
            throw FileSystemError::fromErrno(errno, name, QStringLiteral("opened"));
        do {
            // The name is resolved against the open folder, so replacing the folder's path from
            // here on has no effect.
            fd = ::openat(folderFD, QFile::encodeName(name).constData(), flags);
        } while (fd < 0 && errno == EINTR);
        // close may change errno, which the failure branch below still needs.
        const int code = errno;
        ::close(folderFD);
        errno = code;
    } else {
        do {
            fd = ::open(QFile::encodeName(path).constData(), flags);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0)
        throw FileSystemError::fromErrno(errno, name, QStringLiteral("opened"));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // No FileHandle owns fd yet, so it must be closed by hand, after its error is saved.
        const int code = errno;
        ::close(fd);
        throw FileSystemError::fromErrno(code, name, QStringLiteral("opened"));
    }
    return FileHandle(fd, name, S_ISREG(info.st_mode), qint64(info.st_size));
}

// The source is left with -1, which its destructor skips, so the descriptor is closed once.
FileHandle::FileHandle(FileHandle &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_fileName(std::move(other.m_fileName)),
      m_regular(other.m_regular)
{
}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept
{
    // Without this test a self-move would close the descriptor it is meant to keep.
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
        // With a limit of 100,000 the requests are at most 65,536 and then 34,464 bytes. A short
        // read only moves filled forward by what arrived.
        const qint64 want = std::min(chunk, limit - filled);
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
    // Drops the part of the last chunk that was never filled.
    bytes.resize(filled);
    return bytes;
}

} // namespace mvk
