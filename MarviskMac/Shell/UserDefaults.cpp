#include "MarviskMac/Shell/UserDefaults.h"

#include <QDir>
#include <QStandardPaths>

namespace mvk {

UserDefaults::UserDefaults(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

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
