#pragma once
// Where exported memos go and how they reach the desktop. Each export is a new folder,
// named by a new UUID, inside the user's private directory (0700), holding one file
// "Investment Committee Memo.pdf" created exclusively (0600): never the shared /tmp.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace mvk {

inline const QString kMemoFileName = QStringLiteral("Investment Committee Memo.pdf");

// Writes `pdf` into a new export folder and returns the file's path. Throws FileError
// (the folder may stay behind when the file fails).
QString writeMemoExport(const QByteArray &pdf);
// Copies an exported memo to where the user chose, atomically. Throws FileError.
void copyMemoExport(const QString &exported, const QString &destination);

// Where the "Share PDF" chooser starts: the suggested name in the user's documents folder,
// made when missing (a save dialog given a folder that does not exist starts in the working
// directory); the home folder when it cannot be made.
QString memoShareStartPath(const QString &suggestedName);

// The desktop actions of the memo tab; tests hand in their own.
struct MemoFileActions
{
    // Opens a file with the desktop's default viewer; false when nothing opened it.
    std::function<bool(const QUrl &file)> open;
    // Asks where to save a copy; empty when the user cancelled.
    std::function<QString(QWidget *parent, const QString &suggestedName)> chooseCopyLocation;

    // QDesktopServices and a save dialog.
    static MemoFileActions desktop();
};

} // namespace mvk
