#pragma once
// The multipart/form-data body of an upload, built in memory.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace mvk {

struct MultipartFile
{
    QByteArray data;  // sent unchanged
    QString name;     // the form field name of the part
    QString filename; // announced for the part
    QString mimeType;
};

// Form fields in the order they are written.
using FormFields = QList<std::pair<QString, QString>>;

// "Boundary-" followed by a new upper-case UUID.
QString makeMultipartBoundary();

// Every line ends in CR LF. In field names, the file's name and its file name, LF, CR and
// the double quote are written as %0A, %0D and %22 so a caller's text cannot add headers
// or parts; values and data are written as held.
QByteArray multipartBody(const FormFields &fields, const std::optional<MultipartFile> &file, const QString &boundary);

} // namespace mvk
