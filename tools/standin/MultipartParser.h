#pragma once
// Reads a multipart/form-data body into its parts, as an upload endpoint would.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace mvk::standin {

struct UploadPart {
    QString name;                   // the form field name, as written (quotes removed, no decoding)
    std::optional<QString> filename; // present when the part is a file
    QByteArray contentType;         // empty when the part named none
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray data;
};

struct RecordedUpload {
    QString dealId;
    QByteArray boundary;
    QList<UploadPart> parts;

    QList<UploadPart> files() const;             // the parts that carry a filename
    std::optional<UploadPart> field(const QString &name) const; // first part of that name
};

class MultipartParser {
public:
    // The boundary parameter of a multipart/form-data Content-Type, or nothing.
    static std::optional<QByteArray> boundaryOf(const QByteArray &contentType);
    // Parts in order, or nothing with `error` set when the body is not well-formed.
    static std::optional<QList<UploadPart>> parse(const QByteArray &body, const QByteArray &boundary,
                                                  QString *error = nullptr);
};

} // namespace mvk::standin
