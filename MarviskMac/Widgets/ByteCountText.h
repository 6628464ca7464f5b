#pragma once
// A file size as the desktop writes it in file listings: decimal units in the user's
// locale ("12.3 kB", "4.2 MB").
#include <QString>

namespace mvk {

QString byteCountText(qint64 bytes);

} // namespace mvk
