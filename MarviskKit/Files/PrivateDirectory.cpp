/*
 * Creates, checks and cleans up the user's private folders with direct POSIX calls, reporting
 * failures as FileError. Paths built from a root pass through ensurePrivateFolder on each request,
 * so a changed owner or mode is noticed at the next call. createFolder puts the process's instance
 * id into the folder name, and instanceId backs that id with a lock file under ".instances".
 * removeStale later reads the id back out of the name and asks isHeld whether its lock is still
 * taken before it calls removeTree.
 */
#include "MarviskKit/Files/PrivateDirectory.h"

#include "MarviskKit/Files/FileError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPrivateDirectory, "ai.marvisk.PrivateDirectory", QtInfoMsg)

namespace mvk {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Creates `path` as a private folder if missing, then checks it is a real directory of
// ours that nobody else can enter (tightening the mode of our own folder if needed).
void ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is accepted here because the checks below judge whatever already has the name. They
    // use lstat, so a symbolic link is seen as a link and fails the directory test instead of
    // being followed.
    if (::mkdir(native.constData(), kFolderMode) != 0 && errno != EEXIST)
        throw FileError(QStringLiteral("Cannot create the private folder (%1)").arg(systemReason()), path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        throw FileError(QStringLiteral("Cannot inspect the private folder (%1)").arg(systemReason()), path);
    if (!S_ISDIR(info.st_mode))
        throw FileError(QStringLiteral("The private folder is not a directory"), path);
    if (info.st_uid != ::geteuid())
        throw FileError(QStringLiteral("The private folder belongs to another user"), path);
    // The mask 0077 picks the group and other bits: a folder with mode 0750 leaves 0050 and is set
    // back to 0700. The owner was compared first, so only the user's own folder is changed.
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), kFolderMode) != 0)
        throw FileError(QStringLiteral("Cannot restrict the private folder (%1)").arg(systemReason()), path);
}

QString newId()
{
    // Id128 is 32 hex digits without dashes. removeStale relies on that, since it takes the first
    // dash after the prefix as the end of the instance id.
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString instancesFolder()
{
    const QString path = PrivateDirectory::root() + QStringLiteral("/.instances");
    ensurePrivateFolder(path);
    return path;
}

QString lockPath(const QString &id)
{
    return instancesFolder() + QLatin1Char('/') + id + QStringLiteral(".lock");
}

// Whether a running instance (this one included) holds `id`.
bool isHeld(const QString &id)
{
    if (id == PrivateDirectory::instanceId())
        return true;
    const QString path = lockPath(id);
    if (!QFileInfo::exists(path))
        return false;
    QLockFile lock(path);
    // Zero turns off expiry by age, so a long-running instance keeps its lock; a lock then counts
    // as stale only when its process is gone.
    lock.setStaleLockTime(0);
    // Failing to get the lock for any reason counts as held, so in doubt the folders stay.
    if (!lock.tryLock(0))
        return true;
    lock.unlock(); // removes the dead instance's lock file
    return false;
}

} // namespace

bool PrivateDirectory::isSafeBaseName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        // A NUL would end the path early once it is passed to the system calls as a C string, so
        // control characters are refused along with the separators.
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString PrivateDirectory::root()
{
    // The runtime location is preferred; only the cache fallback is created with mkpath, and there
    // the folder is called "private" instead of "marvisk".
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString name = QStringLiteral("marvisk");
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        name = QStringLiteral("private");
        if (base.isEmpty() || !QDir().mkpath(base))
            throw FileError(QStringLiteral("No location for the private folder"), base);
    }
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    ensurePrivateFolder(path);
    return path;
}

QString PrivateDirectory::folder(const QString &name)
{
    if (!isSafeBaseName(name))
        throw FileError(QStringLiteral("Not a plain folder name"), name);
    const QString path = root() + QLatin1Char('/') + name;
    ensurePrivateFolder(path);
    return path;
}

QString PrivateDirectory::diskRoot()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty() || !QDir().mkpath(base))
        throw FileError(QStringLiteral("No location for the private disk folder"), base);
    const QString path = QDir::cleanPath(base + QStringLiteral("/private-disk"));
    ensurePrivateFolder(path);
    return path;
}

QString PrivateDirectory::diskFolder(const QString &name)
{
    if (!isSafeBaseName(name))
        throw FileError(QStringLiteral("Not a plain folder name"), name);
    const QString path = diskRoot() + QLatin1Char('/') + name;
    ensurePrivateFolder(path);
    return path;
}

QString PrivateDirectory::instanceId()
{
    // One lock per process, held until it ends; a crashed instance's lock goes stale
    // (its process no longer runs) and its folders become removable.
    static std::once_flag once;
    static QString id;
    static std::unique_ptr<QLockFile> lock;
    // The lambda may throw FileError through lockPath. call_once then leaves the flag unset, so
    // the next call tries again with a fresh id. Nothing called in here may ask for instanceId()
    // itself, or it would wait on its own initialisation.
    std::call_once(once, [] {
        id = newId();
        lock = std::make_unique<QLockFile>(lockPath(id));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            qCWarning(lcPrivateDirectory) << "Cannot hold the instance lock; its folders may be cleaned up by others";
        // Released with the application, while the directory is surely still there.
        qAddPostRoutine([] { lock.reset(); });
    });
    return id;
}

QString PrivateDirectory::createFolder(const QString &prefix, const QString &parent)
{
    const QString inside = parent.isEmpty() ? root() : parent;
    const QString stem = prefix + instanceId() + QLatin1Char('-');
    // Only a name that is already taken leads to another attempt with a new id; other errors, such
    // as a missing parent, throw at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = inside + QLatin1Char('/') + stem + newId();
        const QByteArray native = QFile::encodeName(path);
        // mkdir's mode is reduced by the umask, so the chmod that follows sets exactly 0700.
        if (::mkdir(native.constData(), kFolderMode) == 0) {
            ::chmod(native.constData(), kFolderMode);
            return path;
        }
        if (errno != EEXIST)
            throw FileError(QStringLiteral("Cannot create a folder (%1)").arg(systemReason()), path);
    }
    throw FileError(QStringLiteral("Cannot find a free folder name"), inside);
}

std::unique_ptr<QFile> PrivateDirectory::createFileExclusive(const QString &dir, const QString &name)
{
    if (!isSafeBaseName(name))
        throw FileError(QStringLiteral("Not a plain file name"), name);
    const QString path = dir + QLatin1Char('/') + name;
    // O_EXCL makes the creation fail on an existing entry, a link included, so no other file is
    // ever opened or overwritten. O_CLOEXEC keeps the descriptor from programs the process starts.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          kFileMode);
    if (fd < 0)
        throw FileError(QStringLiteral("Cannot create the file (%1)").arg(systemReason()), path);
    ::fchmod(fd, kFileMode);
    auto file = std::make_unique<QFile>(path);
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; when it fails, the
    // descriptor is still ours and has to be closed here.
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(QStringLiteral("Cannot open the file"), path);
    }
    return file;
}

bool PrivateDirectory::removeTree(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    // A path that was already missing has counted as removed above.
    if (!S_ISDIR(info.st_mode)) // files and links alike: the link goes, its target stays
        return ::unlink(native.constData()) == 0;
    bool ok = true;
    // Hidden and System bring in dot files and broken links; an entry left out of this list would
    // make the rmdir below fail.
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // The recursive call stands left of && so that the remaining entries are still removed after
    // one has failed.
    for (const QString &entry : entries)
        ok = removeTree(path + QLatin1Char('/') + entry) && ok;
    return ::rmdir(native.constData()) == 0 && ok;
}

int PrivateDirectory::removeStale(const QString &prefix, const QString &parent)
{
    int removed = 0;
    try {
        const QString inside = parent.isEmpty() ? root() : parent;
        const QStringList entries =
            QDir(inside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString &entry : entries) {
            if (!entry.startsWith(prefix))
                continue;
            // "<prefix><instance>-<uuid>": an entry without an instance id belongs to nobody.
            const QString rest = entry.sliced(prefix.size());
            const qsizetype dash = rest.indexOf(QLatin1Char('-'));
            // For prefix "export-", the text between it and the next dash is the instance id. The
            // prefix must therefore be the whole one given to createFolder, because a shorter one
            // would yield a wrong id that no lock matches.
            if (dash > 0 && isHeld(rest.first(dash)))
                continue;
            if (removeTree(inside + QLatin1Char('/') + entry))
                ++removed;
        }
    } catch (const FileError &error) {
        // A FileError from root() or a lock lookup ends the loop, but entries removed before it
        // still count in the result.
        qCWarning(lcPrivateDirectory) << "Clean-up skipped:" << error.message();
    }
    return removed;
}

} // namespace mvk
