#pragma once
// The user-defaults store: one thin layer over an INI-format QSettings file. Production
// builds point it at the standard settings file of their environment; tests at a
// temporary file. Writes are lazy unless the caller asks for a durable one, which is
// flushed at once so that a crash right after it cannot lose the record. The file is
// the user's alone (0600, its folder 0700), an existing one included.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace mvk {

class UserDefaults
{
public:
    enum class Write { lazy, durable };

    explicit UserDefaults(const QString &iniPath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    QString path() const;

    bool contains(const QString &key) const;
    QVariant value(const QString &key) const;
    // A stored text; none when the key is missing. (INI files keep every value as text.)
    std::optional<QString> string(const QString &key) const;
    // A stored number; a missing or unreadable key reads as 0.
    double doubleValue(const QString &key) const;
    QStringList keys() const;

    void setValue(const QString &key, const QVariant &value, Write write = Write::lazy);
    void remove(const QString &key, Write write = Write::lazy);
    // Removes every key that begins with `prefix`.
    void removeKeysWithPrefix(const QString &prefix, Write write = Write::lazy);
    void sync();

    // The settings file of this user for `fileName` under the XDG config directory
    // ("~/.config/Marvisk/<fileName>").
    static QString standardPath(const QString &fileName);

private:
    void finish(Write write);
    std::unique_ptr<QSettings> m_settings;
};

} // namespace mvk
