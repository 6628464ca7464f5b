/*
 * Writes a file's bytes under a cleaned name into a fresh folder below the export root and returns
 * a local URL to it. exportCitedFile checks and makes the root, creates a UUID folder, writes and
 * syncs a partial file, renames it to the name from displayFileName, then sets and confirms its
 * mode. A failed write, rename or confirmation removes the UUID folder before the error is thrown.
 * The extension check works on the same cleaned name, so it judges the name that would be written.
 */
#include "MarviskMac/Citations/CitedFileExport.h"

#include "MarviskKit/Files/FileError.h"
#include "MarviskKit/Files/PrivateDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace mvk {

namespace {

constexpr qsizetype kNameCharacterLimit = 120;
constexpr qsizetype kExtensionCharacterLimit = 12;
constexpr qsizetype kNameByteLimit = 255; // the file system's limit for one name

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at 0 and returns -1 when no boundary is left, which ends the loop. "abc"
    // gives 1, 2, 3 and an empty text gives no entries.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        out.append(at);
    return out; // end offsets of each character
}

qsizetype characterCount(const QString &text)
{
    return graphemeBoundaries(text).size();
}

QString firstCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    const QList<qsizetype> ends = graphemeBoundaries(text);
    return count >= ends.size() ? text : text.left(ends[count - 1]);
}

// The longest run of whole characters of `text` that fits in `bytes` bytes of UTF-8.
QString fittingBytes(const QString &text, qsizetype bytes)
{
    qsizetype kept = 0;
    for (qsizetype end : graphemeBoundaries(text)) {
        if (QStringView(text).left(end).toUtf8().size() > bytes)
            break;
        kept = end;
    }
    return text.left(kept);
}

QString uuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString citedExportRoot()
{
    static std::once_flag once;
    static QString name;
    // The name has a random part, so it is made once; otherwise two calls in one run would give
    // different roots.
    std::call_once(once, [] { name = kCitedExportPrefix + PrivateDirectory::instanceId() + u'-' + uuidText(); });
    return PrivateDirectory::root() + u'/' + name;
}

bool removeCitedExports(const QString &exportRoot)
{
    // An empty root counts as removed and is not passed to removeTree.
    return exportRoot.isEmpty() || PrivateDirectory::removeTree(exportRoot);
}

QString pathExtension(const QString &name)
{
    const QString last = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // A dot in first place does not start an extension: ".pdf" gives "", "a.tar.gz" gives "gz" and
    // "a." gives "".
    return dot > 0 ? last.mid(dot + 1) : QString();
}

QString displayFileName(const QString &name)
{
    QString text;
    text.reserve(name.size());
    for (QChar c : name) {
        const bool replaced = c == u'/' || c == u':' || c == u'\\' || c.category() == QChar::Other_Control;
        text.append(replaced ? QChar(u'_') : c);
    }
    while (!text.isEmpty() && (text.front() == u'.' || text.front().isSpace())) {
        const QList<qsizetype> ends = graphemeBoundaries(text);
        // A whole character goes each time, so a combining mark attached to a leading dot leaves
        // with it instead of staying at the front.
        text.remove(0, ends.isEmpty() ? 1 : ends.first());
    }
    text = text.trimmed();

    const QString ext = pathExtension(text);
    const bool keepsExtension = !ext.isEmpty() && characterCount(ext) <= kExtensionCharacterLimit;
    const QString stem = keepsExtension ? text.left(text.size() - ext.size() - 1) : text;
    // A stem of 200 characters with ".pdf" keeps 120 - 1 - 3 = 116 characters of stem, which makes
    // 120 in all. An extension of more than 12 characters is cut like any other part of the name.
    if (characterCount(text) > kNameCharacterLimit) {
        text = keepsExtension ? firstCharacters(stem, kNameCharacterLimit - 1 - characterCount(ext)) + u'.' + ext
                              : firstCharacters(text, kNameCharacterLimit);
    }
    // A name within 120 characters can still be too long in bytes. With 116 characters of three
    // bytes each and ".pdf", 255 - 1 - 3 = 251 bytes remain for the stem, so 83 characters (249
    // bytes) stay. The stem is taken from text again because the cut above may have shortened it.
    if (text.toUtf8().size() > kNameByteLimit) {
        // The extension stays only with at least one character of the stem before it: a bare
        // ".ext" would be a hidden file with no name.
        const QString keptStem =
            keepsExtension ? fittingBytes(text.left(text.size() - ext.size() - 1), kNameByteLimit - 1 - ext.toUtf8().size())
                           : QString();
        text = keptStem.isEmpty() ? fittingBytes(text, kNameByteLimit) : keptStem + u'.' + ext;
    }
    return text.isEmpty() ? QStringLiteral("document") : text;
}

const QSet<QString> &openableExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("pdf"),  QStringLiteral("xlsx"),    QStringLiteral("xls"),   QStringLiteral("xlsm"),
        QStringLiteral("xlsb"), QStringLiteral("csv"),     QStringLiteral("tsv"),   QStringLiteral("numbers"),
        QStringLiteral("docx"), QStringLiteral("doc"),     QStringLiteral("rtf"),   QStringLiteral("pages"),
        QStringLiteral("txt"),  QStringLiteral("md"),      QStringLiteral("pptx"),  QStringLiteral("ppt"),
        QStringLiteral("key"),  QStringLiteral("png"),     QStringLiteral("jpg"),   QStringLiteral("jpeg"),
        QStringLiteral("gif"),  QStringLiteral("tif"),     QStringLiteral("tiff"),  QStringLiteral("heic")};
    return extensions;
}

bool isOpenableFileName(const QString &name)
{
    return openableExtensions().contains(pathExtension(displayFileName(name)).toLower());
}

bool confirmExportMark(const QString &path)
{
    struct stat info {};
    // lstat looks at the path itself, so a symbolic link is not a regular file here. The mask
    // 07777 includes the set-id and sticky bits, so the mode must be exactly 0600.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0600;
}

QUrl exportCitedFile(const QByteArray &bytes, const QString &name, const QString &exportRoot,
                     const ExportMarkConfirmation &confirm)
{
    // The root: made when missing, and only ever a private folder of ours.
    const QFileInfo rootInfo(exportRoot);
    const QString parent = rootInfo.absolutePath();
    if (exportRoot.isEmpty() || parent != PrivateDirectory::root())
        throw FileError(QStringLiteral("Not an export folder"), exportRoot);
    PrivateDirectory::folder(rootInfo.fileName());

    const QString folder = exportRoot + u'/' + uuidText();
    // mkdir fails on a path that already exists, so the folder is new to this export.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw FileError(QStringLiteral("Cannot create the export folder (%1)").arg(reason()), folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    // Written aside and moved into place, so the opening application never sees half a file.
    const QString fileName = displayFileName(name);
    const QString aside = QStringLiteral(".partial-") + uuidText();
    {
        std::unique_ptr<QFile> file = PrivateDirectory::createFileExclusive(folder, aside);
        // flush hands Qt's buffer to the system before fsync, which would otherwise miss bytes
        // still held in the buffer.
        if (file->write(bytes) != bytes.size() || !file->flush() || ::fsync(file->handle()) != 0) {
            file->close();
            PrivateDirectory::removeTree(folder);
            throw FileError(QStringLiteral("Cannot write the exported file"), folder);
        }
    }
    const QString path = folder + u'/' + fileName;
    // RENAME_NOREPLACE makes the move fail rather than overwrite an existing file of that name.
    if (::renameat2(AT_FDCWD, QFile::encodeName(folder + u'/' + aside).constData(), AT_FDCWD,
                    QFile::encodeName(path).constData(), RENAME_NOREPLACE) != 0) {
        // The reason is read before the clean-up, because removeTree may change errno.
        const QString why = reason();
        PrivateDirectory::removeTree(folder);
        throw FileError(QStringLiteral("Cannot move the exported file into place (%1)").arg(why), path);
    }

    // The mark of a downloaded file: owner read and write only, never executable; opened
    // only once a stat confirms it.
    const bool marked = ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
    if (!marked || !confirm(path)) {
        PrivateDirectory::removeTree(folder);
        throw FileError(QStringLiteral("The exported file could not be marked"), path);
    }
    return QUrl::fromLocalFile(path);
}

} // namespace mvk
