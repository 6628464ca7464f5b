#pragma once
// Text of UTF-8 bytes that are a value, not a document: QString::fromUtf8 drops a leading
// byte-order mark, which in a JSON string or member name is a character of its own.
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace mvk {

inline QString utf8Text(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(utf8);
}

} // namespace mvk
