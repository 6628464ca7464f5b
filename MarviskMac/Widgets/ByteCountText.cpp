/*
 * Uses the default locale and one decimal: 1500 bytes gives "1.5 kB" in English.
 */
#include "MarviskMac/Widgets/ByteCountText.h"

#include <QLocale>

namespace mvk {

QString byteCountText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace mvk
