#pragma once
// Stops waiting for the running answer: a chip-styled "Stop" with a square symbol, also
// run by Ctrl+. while it shows.
#include <QPushButton>

namespace mvk {

class StopButton : public QPushButton
{
    Q_OBJECT
public:
    explicit StopButton(QWidget *parent = nullptr);
    static QKeySequence shortcutKeys();
};

} // namespace mvk
