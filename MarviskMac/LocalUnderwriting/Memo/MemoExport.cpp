/*
 * Puts finished PDF bytes on disk and hands the file to the desktop. writeMemoExport makes the
 * private file and returns its path; copyMemoExport takes such a path and the place the user
 * chose. Both report failure by throwing FileError, while MemoFileActions holds the open and
 * choose steps as replaceable functions.
 */
#include "MarviskMac/LocalUnderwriting/Memo/MemoExport.h"

#include "MarviskKit/Files/FileError.h"
#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskMac/Widgets/ChooserFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QUuid>

namespace mvk {

QString writeMemoExport(const QByteArray &pdf)
{
    const QString folder =
        PrivateDirectory::folder(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    std::unique_ptr<QFile> file = PrivateDirectory::createFileExclusive(folder, kMemoFileName);
    const QString path = QDir(folder).filePath(kMemoFileName);
    // A short write counts as a failure, and flush() brings out errors that buffering would
    // otherwise hide until later.
    const bool written = file->write(pdf) == pdf.size() && file->flush();
    // Taken before close(), because closing a QIODevice resets its error string.
    const QString reason = file->errorString();
    file->close();
    if (!written || file->error() != QFileDevice::NoError) {
        QFile::remove(path); // never leave half a memo to be shared
        throw FileError(QStringLiteral("Couldn’t write the memo PDF (") + reason + QStringLiteral(")"), path);
    }
    return path;
}

void copyMemoExport(const QString &exported, const QString &destination)
{
    QFile source(exported);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Couldn’t read the memo PDF (") + source.errorString() + QStringLiteral(")"),
                        exported);
    const QByteArray bytes = source.readAll();
    QSaveFile target(destination);
    // QSaveFile replaces the destination only in commit(), so a failed open or write leaves an
    // earlier file there as it was.
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        throw FileError(QStringLiteral("Couldn’t save the copy (") + target.errorString() + QStringLiteral(")"),
                        destination);
}

QString memoShareStartPath(const QString &suggestedName)
{
    return QDir(documentsFolder()).filePath(suggestedName);
}

MemoFileActions MemoFileActions::desktop()
{
    MemoFileActions actions;
    actions.open = [](const QUrl &file) { return QDesktopServices::openUrl(file); };
    actions.chooseCopyLocation = [](QWidget *parent, const QString &suggestedName) {
        // A cancelled dialog returns a null string, which meets the empty-on-cancel rule of
        // chooseCopyLocation.
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Share PDF"), memoShareStartPath(suggestedName),
                                            QStringLiteral("PDF documents (*.pdf)"));
    };
    return actions;
}

} // namespace mvk
