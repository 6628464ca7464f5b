/*
 * Tells a PDF by its media type, and by the name's ending when that type is missing, empty or
 * generic.
 */
#include "MarviskMac/Citations/CitedDocument.h"

namespace mvk {

bool isPDFFile(const std::optional<QString> &mimeType, const QString &fileName)
{
    const QString m = mimeType ? mimeType->toLower() : QString();
    if (m == u"application/pdf" || m == u"application/x-pdf")
        return true;
    if (!m.isEmpty() && m != u"application/octet-stream")
        return false;
    return fileName.toLower().endsWith(QLatin1String(".pdf"));
}

} // namespace mvk
