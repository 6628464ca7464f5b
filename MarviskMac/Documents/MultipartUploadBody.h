#pragma once
// The multipart/form-data body of one deal-file upload, written to a file rather than built
// in memory: the deal id field, the file part with the file's bytes copied in 1 MiB chunks,
// and the closing boundary. The uploader then streams that file to the server.
//
// Blocking file I/O: call it off the main thread. No shared state; two preparations never
// share a body file (each name carries a fresh UUID).
#include <QString>
#include <QUrl>

#include <exception>

namespace mvk::MultipartUploadBody {

inline constexpr qint64 kChunkSize = 1'048'576;
// Body files are "<prefix><instance>-<UUID>", so a clean-up at start can tell a dead
// instance's leftovers from what a running one still sends.
inline const QString kBodyFilePrefix = QStringLiteral("mvk-upload-");

struct Prepared
{
    QString bodyFilePath; // owned by the caller, who deletes it after the upload
    QString contentType;  // "multipart/form-data; boundary=" + boundary
    qint64 byteCount = 0; // the body file's size as the file system reports it; 0 if unknown
    bool operator==(const Prepared &) const = default;
};

class PrepareError : public std::exception
{
public:
    enum class Kind { notAFile, unreadable };
    PrepareError(Kind kind, QString name);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    // The user-facing text.
    QString errorDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }
    bool operator==(const PrepareError &other) const { return m_kind == other.m_kind && m_name == other.m_name; }

private:
    Kind m_kind;
    QString m_name;
    QByteArray m_what;
};

// Writes the body of `source` for `dealId` into `directory` (created with its parents when
// missing). Anything but a folder or a regular file (a device, a pipe, a socket) is
// unreadable. Throws PrepareError, or FileError when the directory cannot be created. The
// body file is created exclusively with mode 0600; on any failure after its creation it is
// removed again.
Prepared prepareUploadBody(const QUrl &source, const QString &dealId, const QString &boundary,
                           const QString &directory);

// The name a chosen file goes by: the last non-empty component of its path, so a folder
// given as ".../Room/" is "Room".
QString lastPathComponent(const QUrl &url);

// The part's MIME type for a file name extension: pdf, xlsx and docx fixed, then the
// system's MIME database, else "application/octet-stream".
QString mimeType(const QString &extension);

// The name between the quotes of filename=: LF, CR and backslash become "_", the double
// quote an apostrophe; empty becomes "upload".
QString formFilename(const QString &name);

} // namespace mvk::MultipartUploadBody
