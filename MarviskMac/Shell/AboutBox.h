#pragma once
// The application's About box, the same from every window's Help menu.
#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace mvk {

inline const QString kAboutTitle = QStringLiteral("About Marvisk");

// A message box sized to carry its window title whole: Qt sizes a message box to its text
// alone, and the desktop's title bar would cut "About Marvisk" beside its window buttons.
std::unique_ptr<QMessageBox> makeAboutBox(QWidget *parent);

// The least width of the box: its title in the application font plus room for the title
// bar's window buttons.
int aboutBoxMinimumWidth();

} // namespace mvk
