#pragma once
// Typed failures of the JSON layer. Both name the coding path of the value that failed
// ("deals[3].created_at": wire keys as received, array indices in brackets), so a log line
// tells which member of a large answer was wrong. The path is built outward while the
// error travels up through the containers.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>

namespace mvk {

class CodingPathError : public std::exception
{
public:
    // The failing value's path; empty for the top-level value.
    const QString &path() const { return m_path; }
    // The failure itself, without the path (e.g. "Cannot decode date: 2024-03-05").
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

    void prependKey(QByteArrayView utf8Key);
    void prependIndex(qsizetype index);

protected:
    CodingPathError(QString message, QString path);
    // Message and path together, as `what()` and logs show them.
    QString located() const;
    virtual QString describe() const { return located(); }
    void refreshWhat() { m_what = describe().toUtf8(); }

private:
    QString m_message;
    QString m_path;
    QByteArray m_what;
};

class DecodingError : public CodingPathError
{
public:
    enum class Kind {
        typeMismatch,  // a value of the wrong JSON kind (a number where a text belongs)
        keyNotFound,   // a required member is missing (the path ends with its key)
        valueNotFound, // a required value is JSON null
        dataCorrupted, // not JSON at all, or a value that cannot be read (a bad date, an unknown raw value)
    };

    DecodingError(Kind kind, QString message, QString path = {});

    Kind kind() const { return m_kind; }
    // "kind: message (at path)", for logs.
    QString description() const { return describe(); }

    static const char *kindName(Kind kind);

private:
    QString describe() const override;

    Kind m_kind;
};

// A value that cannot be written as JSON (a non-finite number, an invalid date).
class EncodingError : public CodingPathError
{
public:
    explicit EncodingError(QString message, QString path = {});

    QString description() const { return located(); }
};

} // namespace mvk
