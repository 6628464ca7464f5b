/*
 * Keeps case records and the last-case marker as files in one directory, which is created on the
 * first write. A case's name is a hash of its path and room content, and each operation that takes
 * such a name checks its form before building a file path from it. Both kinds of write go through
 * one atomic replace, and both reads refuse anything but a regular file.
 */
#include "MarviskMac/LocalUnderwriting/Case/CaseStore.h"

#include "MarviskMac/LocalUnderwriting/Case/FileHandle.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <limits>
#include <sys/stat.h>

namespace mvk {

namespace {

const QString kMarkerName = QStringLiteral("last-case");

// 64 characters are the 32 bytes of a SHA-256 digest in hex. The check also keeps separators and
// dots out of the file name.
bool isCaseIdentifier(QStringView text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

// Creates every missing level with mode 0700; existing levels are left as they are.
void makeOwnerOnlyPath(const QString &directory)
{
    const QString cleaned = QDir::cleanPath(directory);
    QStringList missing;
    // Parents go to the front so they are created first: if only "/a" exists, "/a/b/c" gives
    // "/a/b", then "/a/b/c".
    for (QString level = cleaned; !level.isEmpty() && !QFileInfo::exists(level);) {
        missing.prepend(level);
        const qsizetype slash = level.lastIndexOf(u'/');
        if (slash <= 0)
            break;
        level.truncate(slash);
    }
    for (const QString &level : missing) {
        const QByteArray native = QFile::encodeName(level);
        // EEXIST is accepted because another process may create the level between the check and
        // this call; its mode is then left alone.
        if (::mkdir(native.constData(), 0700) == 0)
            ::chmod(native.constData(), 0700); // the umask may have taken owner bits
        else if (errno != EEXIST)
            throw FileSystemError::fromErrno(errno, QFileInfo(level).fileName(), QStringLiteral("created"));
    }
}

} // namespace

QString sha256Hex(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

CaseStore::CaseStore(QString directory) : m_directory(QDir::cleanPath(std::move(directory))) {}

// The room's content counts as well as the path, so the same folder with a changed room gets a new
// identifier.
QString CaseStore::caseIdentifier(const QString &path, const PEDataRoom &room)
{
    // Cleaned, not resolved: "." and ".." segments, doubled and trailing separators go,
    // a symbolic link on the way stays, so a linked path is a different case.
    QByteArray input = QFile::encodeName(QDir::cleanPath(path));
    // A path cannot contain a zero byte, so this marks unambiguously where the path ends and the
    // JSON begins.
    input.append('\0');
    input.append(encodeRoomSortedKeys(room));
    return sha256Hex(QCryptographicHash::hash(input, QCryptographicHash::Sha256));
}

bool CaseStore::hasCase(const QString &identifier) const
{
    // A malformed identifier simply has no case here, while reading or storing under one throws.
    return isCaseIdentifier(identifier) &&
           inspectPath(m_directory + u'/' + identifier + QStringLiteral(".json")).exists;
}

CaseFile CaseStore::readCase(const QString &identifier) const
{
    if (!isCaseIdentifier(identifier))
        throw CorruptFileError();
    FileHandle handle = FileHandle::open(m_directory + u'/' + identifier + QStringLiteral(".json"));
    if (!handle.isRegularFile())
        throw CorruptFileError();
    return decodeCaseFile(handle.readUpTo(std::numeric_limits<qint64>::max()));
}

void CaseStore::storeCase(const CaseFile &caseFile, const QString &identifier) const
{
    if (!isCaseIdentifier(identifier))
        throw CorruptFileError();
    writeAtomically(identifier + QStringLiteral(".json"), encodeCaseFile(caseFile));
}

std::optional<QString> CaseStore::readLastCase() const
{
    const QString path = m_directory + u'/' + kMarkerName;
    const PathKind kind = inspectPath(path);
    // Only a missing marker counts as "no last case"; after another inspection error the open is
    // still tried.
    if (!kind.exists && kind.error == ENOENT)
        return std::nullopt;
    FileHandle handle = FileHandle::open(path);
    if (!handle.isRegularFile())
        throw CorruptFileError();
    // A valid identifier followed by a newline reads as 65 bytes and is refused, and an oversized
    // file is never loaded whole.
    const QByteArray bytes = handle.readUpTo(65); // one past a valid marker
    const std::optional<QString> text = decodeStrictUTF8(bytes);
    if (!text || !isCaseIdentifier(*text))
        throw CorruptFileError();
    return *text;
}

void CaseStore::writeLastCase(const QString &identifier) const
{
    if (!isCaseIdentifier(identifier))
        throw CorruptFileError();
    writeAtomically(kMarkerName, identifier.toUtf8());
}

void CaseStore::writeAtomically(const QString &fileName, const QByteArray &bytes) const
{
    // QSaveFile does not create folders, so the directory must exist before the open.
    makeOwnerOnlyPath(m_directory);
    QSaveFile file(m_directory + u'/' + fileName);
    const auto fail = [&] {
        return FileSystemError(0, QStringLiteral("The file “%1” couldn’t be saved: %2.")
                                      .arg(fileName, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw fail();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw fail();
    }
    // The bytes sit in a temporary file until commit renames it over the target, so a failure
    // before that leaves the previous record in place.
    if (!file.commit())
        throw fail();
}

} // namespace mvk
