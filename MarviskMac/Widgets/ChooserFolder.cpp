/*
 * Keeps one folder path in a function-local static, which rememberDocumentChooserFolder writes and
 * documentChooserFolder reads back, with documentsFolder as the fallback.
 */
#include "MarviskMac/Widgets/ChooserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mvk {

namespace {

// Main thread only, like the choosers; kept for the run, not stored.
QString &lastDocumentFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir().mkpath(documents) ? documents : QDir::homePath();
}

QString documentChooserFolder()
{
    const QString &last = lastDocumentFolder();
    // Checked again at each call, since the folder may have been deleted or unmounted after the
    // file was chosen.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : documentsFolder();
}

void rememberDocumentChooserFolder(const QString &chosenFile)
{
    if (!chosenFile.isEmpty())
        lastDocumentFolder() = QFileInfo(chosenFile).absolutePath();
}

} // namespace mvk
