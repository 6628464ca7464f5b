#pragma once
// The file name a server suggests in a Content-Disposition header.
#include <QString>

#include <optional>

namespace mvk {

// The announced name as written: an extended `filename*=` value (UTF-8 or US-ASCII) that
// decodes wins wherever it stands, else the first non-empty plain `filename=`.
std::optional<QString> contentDispositionFilename(const QString &headerValue);

// The name reduced to a safe base name: the last component after any "/" or "\", control
// and text-direction characters dropped, surrounding spaces and dots trimmed; none when nothing is left or it is
// "." or "..". A server's name must never place a file anywhere else.
std::optional<QString> safeDownloadName(const std::optional<QString> &announced);

} // namespace mvk
