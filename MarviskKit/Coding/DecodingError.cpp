/*
 * Keeps a failure's message, its path and the cached bytes behind what() in step. The derived
 * constructors fill that cache first, and prependKey and prependIndex rebuild it after changing
 * the path.
 */
#include "MarviskKit/Coding/DecodingError.h"

namespace mvk {

// Does not build the what() text: a virtual call here would reach this class's describe, not the
// derived one, so the derived constructors call refreshWhat.
CodingPathError::CodingPathError(QString message, QString path)
    : m_message(std::move(message)), m_path(std::move(path))
{
}

QString CodingPathError::located() const
{
    if (m_path.isEmpty())
        return m_message;
    return m_message + QStringLiteral(" (at ") + m_path + u')';
}

// Steps are added from the inside out: created_at, then index 3, then deals gives "[3].created_at"
// and "deals[3].created_at".
void CodingPathError::prependKey(QByteArrayView utf8Key)
{
    const QString key = QString::fromUtf8(utf8Key);
    if (m_path.isEmpty())
        m_path = key;
    else if (m_path.startsWith(u'['))
        m_path = key + m_path;
    else
        m_path = key + u'.' + m_path;
    refreshWhat();
}

void CodingPathError::prependIndex(qsizetype index)
{
    const QString step = u'[' + QString::number(index) + u']';
    if (m_path.isEmpty() || m_path.startsWith(u'['))
        m_path = step + m_path;
    else
        m_path = step + u'.' + m_path;
    refreshWhat();
}

DecodingError::DecodingError(Kind kind, QString message, QString path)
    : CodingPathError(std::move(message), std::move(path)), m_kind(kind)
{
    // Needs m_kind set already, since describe reads it.
    refreshWhat();
}

QString DecodingError::describe() const
{
    return QString::fromLatin1(kindName(m_kind)) + QStringLiteral(": ") + located();
}

const char *DecodingError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::typeMismatch:
        return "typeMismatch";
    case Kind::keyNotFound:
        return "keyNotFound";
    case Kind::valueNotFound:
        return "valueNotFound";
    case Kind::dataCorrupted:
        return "dataCorrupted";
    }
    return "dataCorrupted";
}

EncodingError::EncodingError(QString message, QString path) : CodingPathError(std::move(message), std::move(path))
{
    refreshWhat();
}

} // namespace mvk
