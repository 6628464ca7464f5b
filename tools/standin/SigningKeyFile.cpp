/*
 * Keeps a 32-byte signing key in a private file, reading it when it exists and making it
 * otherwise. loadOrCreate first has ensurePrivateFolder settle the folder, then opens the file and
 * passes the descriptor to readKey. When there is no file, it writes a key from generate under a
 * temporary name and links that into place. Folder and file go through the same owner and mode
 * checks in requirePrivate, and failed checks and system errors end in fail, which throws
 * SigningKeyError.
 */
#include "standin/SigningKeyFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvk::standin::signingkey {
namespace {

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw SigningKeyError(QStringLiteral("Cannot use the signing key %1: %2").arg(path, why).toStdString());
}

// Reads errno at the moment of the call, so nothing that may change errno can come between the
// failed call and this one.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The entry is of the expected type, the user's, and closed to everyone else.
void requirePrivate(const struct stat &st, mode_t type, const QString &path, const QString &what)
{
    if ((st.st_mode & S_IFMT) != type)
        fail(path, QStringLiteral("it is not a plain %1.").arg(what));
    if (st.st_uid != ::geteuid())
        fail(path, QStringLiteral("the %1 belongs to another user.").arg(what));
    // The mask covers the group and other bits: 0600 & 077 is 0 and passes, while 0640 & 077
    // leaves 040 and is refused.
    if ((st.st_mode & 077) != 0)
        fail(path, QStringLiteral("other users can reach the %1.").arg(what));
}

// A private folder: made 0700 when missing; an existing one must be a real folder of this
// user that nobody else can enter.
void ensurePrivateFolder(const QString &dir)
{
    const QByteArray native = QFile::encodeName(dir);
    // Makes the parents only; a failure here surfaces in the mkdir below, which then has no parent
    // to work in.
    QDir().mkpath(QFileInfo(dir).path());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        fail(dir, systemError());
    struct stat st {};
    // lstat reports a symbolic link as itself, so a link to a folder fails the S_IFDIR check.
    if (::lstat(native.constData(), &st) != 0)
        fail(dir, systemError());
    requirePrivate(st, S_IFDIR, dir, QStringLiteral("folder"));
}

QByteArray readKey(int fd, const QString &path)
{
    struct stat st {};
    // Checks the open descriptor rather than the path, so the file examined is the one that is
    // read.
    if (::fstat(fd, &st) != 0)
        fail(path, systemError());
    requirePrivate(st, S_IFREG, path, QStringLiteral("file"));
    // One byte more than a key exposes a file that is too long: 32 bytes give got == 32, but 40
    // bytes fill the buffer at 33 and are refused.
    QByteArray key(kKeyBytes + 1, '\0');
    qsizetype got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, size_t(key.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(path, systemError());
        if (n == 0)
            break;
        got += n;
    }
    if (got != kKeyBytes)
        fail(path, QStringLiteral("it does not hold a key (remove it to make a new one)."));
    key.truncate(kKeyBytes);
    return key;
}

} // namespace

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/marvisk-standin/signing-key");
}

QByteArray generate()
{
    QByteArray key;
    key.reserve(kKeyBytes);
    // Four words of 8 bytes make the 32; kKeyBytes has to stay a multiple of 8 for the length to
    // come out right.
    for (int i = 0; i < kKeyBytes / 8; ++i) {
        const quint64 word = QRandomGenerator::system()->generate64();
        key.append(reinterpret_cast<const char *>(&word), sizeof word);
    }
    return key;
}

QByteArray loadOrCreate(const QString &path)
{
    ensurePrivateFolder(QFileInfo(path).path());
    const QByteArray native = QFile::encodeName(path);
    // The second pass is for reading a key that another run linked in during the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            // Closes the descriptor also when readKey throws.
            struct Closer { int fd; ~Closer() { ::close(fd); } } closer{fd};
            return readKey(fd, path);
        }
        if (errno == ELOOP)
            fail(path, QStringLiteral("it is a symbolic link."));
        if (errno != ENOENT)
            fail(path, systemError());

        // Not there yet: write a complete key under a name of our own, then link it into place,
        // which fails if another run got there first; nobody ever reads a half-written key.
        const QByteArray temporary = native + ".new-" + QByteArray::number(::getpid()) + '-' +
                                     QByteArray::number(QRandomGenerator::system()->generate(), 16);
        const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0)
            fail(path, systemError());
        const QByteArray key = generate();
        qsizetype written = 0;
        bool ok = true;
        while (ok && written < key.size()) {
            const ssize_t n = ::write(out, key.constData() + written, size_t(key.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            written += ok ? n : 0;
        }
        // The call stands before "&& ok" so that it runs even after a failed write; the same order
        // below makes sure the descriptor is closed.
        ok = ::fsync(out) == 0 && ok;
        ok = ::close(out) == 0 && ok;
        const bool linked = ok && ::link(temporary.constData(), native.constData()) == 0;
        // Saved at once because unlink may overwrite errno.
        const int linkError = errno;
        ::unlink(temporary.constData());
        if (linked)
            return key;
        if (ok && linkError == EEXIST)
            continue;   // another run made it first: read theirs
        errno = linkError;
        fail(path, systemError());
    }
    fail(path, QStringLiteral("it keeps changing."));
}

} // namespace mvk::standin::signingkey
