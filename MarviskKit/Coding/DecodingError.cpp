#include "MarviskKit/Coding/DecodingError.h"

namespace mvk {

namespace {

QString withKey(const QString &path, QByteArrayView utf8Key)
{
    QString key = QString::fromUtf8(utf8Key);
    if (path.isEmpty())
        return key;
    if (path.startsWith(u'['))
        return key + path;
    return key + u'.' + path;
}

QString withIndex(const QString &path, qsizetype index)
{
    QString step = u'[' + QString::number(index) + u']';
    if (path.isEmpty() || path.startsWith(u'['))
        return step + path;
    return step + u'.' + path;
}

QString describe(const QString &message, const QString &path)
{
    if (path.isEmpty())
        return message;
    return message + QStringLiteral(" (at ") + path + u')';
}

} // namespace

DecodingError::DecodingError(Kind kind, QString message, QString path)
    : m_kind(kind), m_message(std::move(message)), m_path(std::move(path))
{
    refreshWhat();
}

QString DecodingError::description() const
{
    return QString::fromLatin1(kindName(m_kind)) + QStringLiteral(": ") + describe(m_message, m_path);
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

void DecodingError::prependKey(QByteArrayView utf8Key)
{
    m_path = withKey(m_path, utf8Key);
    refreshWhat();
}

void DecodingError::prependIndex(qsizetype index)
{
    m_path = withIndex(m_path, index);
    refreshWhat();
}

void DecodingError::refreshWhat()
{
    m_what = description().toUtf8();
}

EncodingError::EncodingError(QString message, QString path)
    : m_message(std::move(message)), m_path(std::move(path))
{
    refreshWhat();
}

QString EncodingError::description() const
{
    return describe(m_message, m_path);
}

void EncodingError::prependKey(QByteArrayView utf8Key)
{
    m_path = withKey(m_path, utf8Key);
    refreshWhat();
}

void EncodingError::prependIndex(qsizetype index)
{
    m_path = withIndex(m_path, index);
    refreshWhat();
}

void EncodingError::refreshWhat()
{
    m_what = description().toUtf8();
}

} // namespace mvk
