#pragma once
// Typed failures of the JSON layer. A decoding error names the coding path of the value
// that failed ("deals[3].created_at": wire keys as received, array indices in brackets),
// so a log line tells which member of a large answer was wrong.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>

namespace mvk {

class DecodingError : public std::exception
{
public:
    enum class Kind {
        typeMismatch,  // a value of the wrong JSON kind (a number where a text belongs)
        keyNotFound,   // a required member is missing
        valueNotFound, // a required value is JSON null
        dataCorrupted, // not JSON at all, or a value that cannot be read (a bad date, an unknown raw value)
    };

    DecodingError(Kind kind, QString message, QString path = {});

    Kind kind() const { return m_kind; }
    // The failing value's path; empty for the top-level value.
    const QString &path() const { return m_path; }
    // The failure itself, without the path (e.g. "Cannot decode date: 2024-03-05").
    const QString &message() const { return m_message; }
    // Message and path together, for logs.
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

    static const char *kindName(Kind kind);

    // Used while the error travels up through containers: the path is built outward.
    void prependKey(QByteArrayView utf8Key);
    void prependIndex(qsizetype index);

private:
    void refreshWhat();

    Kind m_kind;
    QString m_message;
    QString m_path;
    QByteArray m_what;
};

// A value that cannot be written as JSON (a non-finite number, an invalid date).
class EncodingError : public std::exception
{
public:
    explicit EncodingError(QString message, QString path = {});

    const QString &path() const { return m_path; }
    const QString &message() const { return m_message; }
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

    void prependKey(QByteArrayView utf8Key);
    void prependIndex(qsizetype index);

private:
    void refreshWhat();

    QString m_message;
    QString m_path;
    QByteArray m_what;
};

} // namespace mvk
