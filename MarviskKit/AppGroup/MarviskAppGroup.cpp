/*
 * Finds or makes the private group folder and opens the settings file inside it; sharedDefaults()
 * goes no further unless containerPath() has accepted the folder.
 */
#include "MarviskKit/AppGroup/MarviskAppGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace mvk::MarviskAppGroup {

QString containerPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty() || !QDir().mkpath(base))
        return {};
    const QString path = base + QLatin1Char('/') + QLatin1StringView(identifier);
    // The result of mkdir() is ignored because it also fails when the folder exists; lstat()
    // decides. It does not follow a symbolic link, so a link in the folder's place is refused.
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    // A mode of 0755 leaves 0055 under this mask, so it is narrowed to 0700.
    if ((info.st_mode & 0077) != 0)
        ::chmod(native.constData(), 0700);
    return path;
}

std::shared_ptr<QSettings> sharedDefaults()
{
    const QString container = containerPath();
    if (container.isEmpty())
        return nullptr;
    auto settings = std::make_shared<QSettings>(container + QStringLiteral("/defaults.ini"), QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
        return nullptr;
    return settings;
}

} // namespace mvk::MarviskAppGroup
