/*
 * Carries an error's description both as a QString for display and as UTF-8 bytes for what(), and
 * chooses between them when describing a caught exception.
 */
#include "MarviskMac/LocalUnderwriting/UnderwritingError.h"

#include <cstring>

namespace mvk {

// m_what reads the member, not the moved-from parameter, so m_description must be declared before
// it.
UnderwritingError::UnderwritingError(QString description)
    : m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

FileSystemError::FileSystemError(int code, const QString &description)
    : UnderwritingError(description), m_code(code)
{
}

FileSystemError FileSystemError::fromErrno(int code, const QString &fileName, const QString &action)
{
    // The three-argument arg() substitutes in one pass, so a "%2" inside a file name stays as it
    // is.
    return FileSystemError(code, QStringLiteral("The file “%1” couldn’t be %2: %3.")
                                     .arg(fileName, action, QString::fromLocal8Bit(std::strerror(code))));
}

CorruptFileError::CorruptFileError()
    : UnderwritingError(QStringLiteral("The file couldn’t be opened because it isn’t in the correct format."))
{
}

QString describeError(const std::exception &error)
{
    if (const auto *known = dynamic_cast<const UnderwritingError *>(&error))
        return known->errorDescription();
    return QString::fromUtf8(error.what());
}

} // namespace mvk
