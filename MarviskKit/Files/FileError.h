#pragma once
// A file-system failure of the kit: what was attempted, on which path, and the system's reason.
#include <QString>

#include <exception>

namespace mvk {

class FileError : public std::exception
{
public:
    FileError(QString message, QString path) : m_message(std::move(message)), m_path(std::move(path))
    {
        m_what = (m_message + QStringLiteral(": ") + m_path).toUtf8();
    }

    const QString &message() const { return m_message; }
    const QString &path() const { return m_path; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_path;
    QByteArray m_what;
};

} // namespace mvk
