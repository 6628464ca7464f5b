/*
 * Builds the exceptions of local underwriting and turns any std::exception into the text shown to
 * the user. Underwriting errors pass through with their own sentence, while coding errors are
 * replaced by a general one; for decoding errors the technical detail goes to the log.
 */
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include "MarviskKit/Coding/DecodingError.h"

#include <QLoggingCategory>

#include <cstring>

namespace mvk {

namespace {
Q_LOGGING_CATEGORY(lcUnderwriting, "ai.marvisk.mac.underwriting")
} // namespace

// m_what is made from the member, not from the parameter, which has already been moved from. This
// relies on m_description being declared first. Keeping the bytes in the object lets what() return
// a pointer that stays valid as long as the exception does.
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
    // The three-argument arg() substitutes in one pass, so a file name that contains "%2" is left
    // as it is.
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
    // The coding errors' own texts name kinds and key paths for logs; the user gets a sentence.
    if (const auto *decoding = dynamic_cast<const DecodingError *>(&error)) {
        qCWarning(lcUnderwriting) << "Unreadable case data:" << decoding->description();
        switch (decoding->kind()) {
        case DecodingError::Kind::keyNotFound:
        case DecodingError::Kind::valueNotFound:
            return QStringLiteral("The data couldn’t be read because it is missing.");
        case DecodingError::Kind::typeMismatch:
        case DecodingError::Kind::dataCorrupted:
            break;
        }
        return QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
    }
    if (dynamic_cast<const EncodingError *>(&error))
        return QStringLiteral("The data couldn’t be written because it isn’t in the correct format.");
    return QString::fromUtf8(error.what());
}

} // namespace mvk
