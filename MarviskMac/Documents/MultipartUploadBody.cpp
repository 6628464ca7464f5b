/*
 * Wraps a chosen local file in a two-part form body and writes it to a new file, holding one chunk
 * of the source in memory at a time. The source is checked and opened before the folder or body
 * file is created, so a refused source leaves nothing on disk. Once the body file exists, each
 * write failure removes it before a PrepareError leaves the function. The boundary passed in goes
 * into both the body and the returned content type, which must agree for the server to split the
 * parts.
 */
#include "MarviskMac/Documents/MultipartUploadBody.h"

#include "MarviskKit/Files/FileError.h"
#include "MarviskKit/Files/PrivateDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvk::MultipartUploadBody {

namespace {

QString upperUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Opens `path` for reading only when it is a regular file. The open does not block (a FIFO
// without a writer would wait forever) and the type is checked on the open descriptor, so a
// device or pipe never reaches the copy loop, where it would write without end or hang.
bool openRegularFile(QFile &file, const QString &path)
{
    // O_CLOEXEC keeps the descriptor from being inherited by a program the process starts
    // meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // A folder can be opened read-only too, so it is this test that refuses it. A symbolic link
    // was followed by the open and is judged by its target.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

QString lastPathComponent(const QUrl &url)
{
    // The path "/" has no non-empty component and gives an empty name, which formFilename later
    // turns into "upload".
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

PrepareError::PrepareError(Kind kind, QString name) : m_kind(kind), m_name(std::move(name))
{
    // The text is stored as bytes because what() hands out a pointer that must stay valid as long
    // as the exception.
    m_what = errorDescription().toUtf8();
}

QString PrepareError::errorDescription() const
{
    switch (m_kind) {
    case Kind::notAFile:
        return m_name + QStringLiteral(" is a folder. Drop the files inside it instead.");
    case Kind::unreadable:
        break;
    }
    return QStringLiteral("Couldn't read ") + m_name + QLatin1Char('.');
}

QString formFilename(const QString &name)
{
    QString result;
    result.reserve(name.size());
    // A quote would end the quoted header value early and a line break would start a new header
    // line. Each replacement is one for one: Q1 "final".pdf becomes Q1 'final'.pdf.
    for (QChar c : name) { // the mapped scalars are all single UTF-16 units
        if (c == u'\n' || c == u'\r' || c == u'\\')
            result += u'_';
        else if (c == u'"')
            result += u'\'';
        else
            result += c;
    }
    return result.isEmpty() ? QStringLiteral("upload") : result;
}

QString mimeType(const QString &extension)
{
    const QString lower = extension.toLower();
    // These three are answered before the database is asked, so their types don't depend on what
    // the system has installed.
    if (lower == u"pdf")
        return QStringLiteral("application/pdf");
    if (lower == u"xlsx")
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (lower == u"docx")
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    if (!extension.isEmpty()) {
        static const QMimeDatabase database; // thread-safe
        // MatchExtension looks at the made-up name alone, so no file called "upload.txt" has to
        // exist for "txt" to match.
        const QMimeType type =
            database.mimeTypeForFile(QStringLiteral("upload.") + extension, QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault() && !type.name().startsWith(QStringLiteral("inode/")))
            return type.name();
    }
    return QStringLiteral("application/octet-stream");
}

Prepared prepareUploadBody(const QUrl &source, const QString &dealId, const QString &boundary,
                           const QString &directory)
{
    const QString name = lastPathComponent(source);
    const QString sourcePath = source.toLocalFile();
    const QFileInfo info(sourcePath);
    // Tested ahead of the open, which would also refuse a folder but only with the less helpful
    // "Couldn't read" text.
    if (info.isDir())
        throw PrepareError(PrepareError::Kind::notAFile, name);

    QFile input;
    // A URL that is not a local file has an empty local path and ends here as unreadable.
    if (sourcePath.isEmpty() || !openRegularFile(input, sourcePath))
        throw PrepareError(PrepareError::Kind::unreadable, name);

    if (!QDir().mkpath(directory))
        throw FileError(QStringLiteral("Cannot create the folder for upload bodies"), directory);

    const QString bodyName = kBodyFilePrefix + PrivateDirectory::instanceId() + QLatin1Char('-') + upperUuid();
    std::unique_ptr<QFile> output;
    try {
        output = PrivateDirectory::createFileExclusive(directory, bodyName);
    } catch (const FileError &) {
        throw PrepareError(PrepareError::Kind::unreadable, name); // nothing was created
    }
    const QString bodyPath = QDir(directory).filePath(bodyName);
    // Returns the error instead of throwing it, so each caller writes "throw fail()". It may be
    // used only while output is open and owned here.
    const auto fail = [&]() -> PrepareError {
        output->close();
        QFile::remove(bodyPath);
        return PrepareError(PrepareError::Kind::unreadable, name);
    };

    const QByteArray boundaryBytes = boundary.toUtf8();
    QByteArray preamble;
    // Header lines end in CRLF, and an empty line separates each part's headers from its content;
    // the file's bytes must follow the last empty line directly.
    preamble += "--" + boundaryBytes + "\r\n";
    preamble += "Content-Disposition: form-data; name=\"deal_id\"\r\n";
    preamble += "\r\n";
    preamble += dealId.toUtf8() + "\r\n";
    preamble += "--" + boundaryBytes + "\r\n";
    preamble += "Content-Disposition: form-data; name=\"files\"; filename=\"" + formFilename(name).toUtf8() + "\"\r\n";
    preamble += "Content-Type: " + mimeType(info.suffix()).toUtf8() + "\r\n";
    preamble += "\r\n";
    if (output->write(preamble) != preamble.size())
        throw fail();

    // Left uninitialized because only the bytes just read are written out. A 2.5 MiB file takes
    // reads of 1, 1 and 0.5 MiB, then a read of 0 ends the loop.
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = input.read(chunk.data(), kChunkSize);
        if (read < 0)
            throw fail();
        if (read == 0)
            break;
        if (output->write(chunk.constData(), read) != read)
            throw fail();
    }

    // The leading CRLF belongs to the delimiter, not to the file's content; the "--" after the
    // boundary marks the end of the whole body.
    const QByteArray closing = "\r\n--" + boundaryBytes + "--\r\n";
    // Flushing pushes out QFile's buffer, so a full disk shows up here rather than as a truncated
    // upload.
    if (output->write(closing) != closing.size() || !output->flush())
        throw fail();
    output->close();
    if (output->error() != QFileDevice::NoError) {
        QFile::remove(bodyPath);
        throw PrepareError(PrepareError::Kind::unreadable, name);
    }

    Prepared prepared;
    prepared.bodyFilePath = bodyPath;
    prepared.contentType = QStringLiteral("multipart/form-data; boundary=") + boundary;
    prepared.byteCount = QFileInfo(bodyPath).size();
    return prepared;
}

} // namespace mvk::MultipartUploadBody
