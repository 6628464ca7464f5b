#pragma once
// Failures of local underwriting. Each carries one full user-facing sentence, shown
// unchanged; the case model puts the description of the last failure on screen.
#include <QByteArray>
#include <QString>

#include <exception>

namespace mvk {

class UnderwritingError : public std::exception
{
public:
    explicit UnderwritingError(QString description);
    const QString &errorDescription() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};

// A data room or its finding failed a check.
class RoomError : public UnderwritingError
{
public:
    using UnderwritingError::UnderwritingError;
};

// A case package's decisions could not be moved into a case.
class TransferError : public UnderwritingError
{
public:
    using UnderwritingError::UnderwritingError;
};

// The file system refused an operation; the description names the file and the reason.
class FileSystemError : public UnderwritingError
{
public:
    FileSystemError(int code, const QString &description);
    // errno value (0 when the failure had none).
    int code() const { return m_code; }

    // "The file “name” couldn’t be <action>: <strerror>."
    static FileSystemError fromErrno(int code, const QString &fileName, const QString &action);

private:
    int m_code;
};

// A stored case or marker exists but cannot be what it claims to be.
class CorruptFileError : public UnderwritingError
{
public:
    CorruptFileError();
};

// The user-facing description of any failure that reaches the case model.
QString describeError(const std::exception &error);

} // namespace mvk
