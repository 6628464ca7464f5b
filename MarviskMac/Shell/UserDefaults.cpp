#include "MarviskMac/Shell/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvk {

namespace {

// The file holds the pending turns' question texts: it and its folder are the user's
// alone (0600 in 0700), also when an older version left them readable by others. QSettings
// writes through a save file that keeps the existing file's mode, so making the file here,
// before the first write, is enough. Only what the user owns is changed; a link is left as
// the user made it.
void makePrivate(const QString &iniPath)
{
    const QString folder = QFileInfo(iniPath).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray nativeFolder = QFile::encodeName(folder);
    ::mkdir(nativeFolder.constData(), 0700);
    struct stat info {};
    if (::lstat(nativeFolder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 0077) != 0)
        ::chmod(nativeFolder.constData(), info.st_mode & 0700);

    const QByteArray nativeFile = QFile::encodeName(iniPath);
    const int fd = ::open(nativeFile.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0177) != 0)
        ::fchmod(fd, 0600);
    ::close(fd);
}

std::unique_ptr<QSettings> openSettings(const QString &iniPath)
{
    makePrivate(iniPath);
    return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

} // namespace

UserDefaults::UserDefaults(const QString &iniPath) : m_settings(openSettings(iniPath)) {}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::path() const
{
    return m_settings->fileName();
}

bool UserDefaults::contains(const QString &key) const
{
    return m_settings->contains(key);
}

QVariant UserDefaults::value(const QString &key) const
{
    return m_settings->value(key);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid() || !v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

double UserDefaults::doubleValue(const QString &key) const
{
    bool ok = false;
    const double d = m_settings->value(key).toDouble(&ok);
    return ok ? d : 0.0;
}

QStringList UserDefaults::keys() const
{
    return m_settings->allKeys();
}

void UserDefaults::setValue(const QString &key, const QVariant &value, Write write)
{
    m_settings->setValue(key, value);
    finish(write);
}

void UserDefaults::remove(const QString &key, Write write)
{
    m_settings->remove(key);
    finish(write);
}

void UserDefaults::removeKeysWithPrefix(const QString &prefix, Write write)
{
    const QStringList all = m_settings->allKeys();
    for (const QString &key : all) {
        if (key.startsWith(prefix))
            m_settings->remove(key);
    }
    finish(write);
}

void UserDefaults::sync()
{
    m_settings->sync();
}

void UserDefaults::finish(Write write)
{
    if (write == Write::durable)
        m_settings->sync();
}

QString UserDefaults::standardPath(const QString &fileName)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Marvisk/") + fileName);
}

} // namespace mvk
