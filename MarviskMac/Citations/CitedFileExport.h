#pragma once
// Writing a cited (or delivered) file to a private folder so the desktop can open it in its
// default application. Shared by the cited-page model and the deliverables model.
//
// The run's export root is one folder of the private directory, named once per process in
// the form PrivateDirectory::createFolder gives ("mvk-cited-<instance>-<uuid>"), so the
// start-up clean-up of "mvk-cited-" entries spares the roots of instances still running.
// The root is created by the first export (again after removeCitedExports). Each export
// writes one new UUID folder (0700) holding one file (0600, created exclusively, written
// aside and moved into place).
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

namespace mvk {

// "mvk-cited-": the prefix of every export root.
inline const QString kCitedExportPrefix = QStringLiteral("mvk-cited-");

// The export root of this run (a path in the private directory; not created here).
// Throws FileError when the private directory cannot be used.
QString citedExportRoot();

// Deletes `exportRoot` and everything in it (never following links); false when something
// could not be removed. A root that does not exist counts as removed.
bool removeCitedExports(const QString &exportRoot);

// A name safe to show and to write: "/", ":", "\" and control characters become "_",
// leading dots and whitespace go, the ends are trimmed, more than 120 characters (grapheme
// clusters) are cut keeping an extension of up to 12, more than 255 bytes of UTF-8 are cut
// at a character boundary keeping the extension; "document" when nothing is left.
QString displayFileName(const QString &name);

// The part after the last "." of the name's last path component ("" without one).
QString pathExtension(const QString &name);

// The 24 lower-case extensions a cited file may be opened with.
const QSet<QString> &openableExtensions();
// Whether the extension of displayFileName(name), lower-cased, is openable.
bool isOpenableFileName(const QString &name);

// The downloaded-file mark of an export: the file is made 0600 (never executable) and the
// mark is confirmed with a stat. Tests replace the confirmation to see a failed one.
using ExportMarkConfirmation = std::function<bool(const QString &path)>;
bool confirmExportMark(const QString &path);

// Writes `bytes` as exportRoot/<new UUID>/<displayFileName(name)> and returns its URL.
// Throws FileError. A mark that cannot be confirmed removes the UUID folder and throws.
QUrl exportCitedFile(const QByteArray &bytes, const QString &name, const QString &exportRoot,
                     const ExportMarkConfirmation &confirm = confirmExportMark);

} // namespace mvk
