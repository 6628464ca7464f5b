/*
 * Writes an upload as one byte array: a part for each field in list order, then the optional file,
 * then the closing boundary. The request's Content-Type header has to name the same boundary.
 */
#include "MarviskKit/Transport/Multipart.h"

#include <QUuid>

namespace mvk {

namespace {

QByteArray escapedName(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('\n', "%0A").replace('\r', "%0D").replace('"', "%22");
    return out;
}

} // namespace

QString makeMultipartBoundary()
{
    return QStringLiteral("Boundary-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray multipartBody(const FormFields &fields, const std::optional<MultipartFile> &file, const QString &boundary)
{
    const QByteArray crlf = QByteArrayLiteral("\r\n");
    const QByteArray boundaryLine = "--" + boundary.toUtf8() + crlf;
    QByteArray body;
    for (const auto &[key, value] : fields) {
        body += boundaryLine;
        body += "Content-Disposition: form-data; name=\"" + escapedName(key) + "\"" + crlf;
        body += crlf;
        body += value.toUtf8() + crlf;
    }
    if (file) {
        // Room for the data and some 512 bytes of part headers, so a large file is appended
        // without regrowing the body; longer names still fit.
        body.reserve(body.size() + file->data.size() + 512);
        body += boundaryLine;
        body += "Content-Disposition: form-data; name=\"" + escapedName(file->name) + "\"; filename=\""
            + escapedName(file->filename) + "\"" + crlf;
        body += "Content-Type: " + file->mimeType.toUtf8() + crlf;
        body += crlf;
        body += file->data;
        // Belongs to the delimiter that follows, so a receiver does not count it as file data.
        body += crlf;
    }
    body += "--" + boundary.toUtf8() + "--" + crlf;
    return body;
}

} // namespace mvk
