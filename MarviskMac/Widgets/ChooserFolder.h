#pragma once
// Where the file choosers open: never the working directory, which for a program started
// from a desktop menu is the home folder at best and the root folder at worst.
#include <QString>

namespace mvk {

// The user's documents folder, made when the desktop has none yet; the home folder when it
// cannot be made.
QString documentsFolder();

// The folder "Add Documents" opens in: the one the last files were chosen from in this run,
// else the documents folder.
QString documentChooserFolder();
// Remembers the folder of a chosen file for the next chooser of this run.
void rememberDocumentChooserFolder(const QString &chosenFile);

} // namespace mvk
