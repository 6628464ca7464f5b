#pragma once
// The note after the analyst stopped waiting for an answer.
#include <QLabel>

namespace mvk {

class StoppedNote : public QLabel
{
    Q_OBJECT
public:
    explicit StoppedNote(QWidget *parent = nullptr);
};

} // namespace mvk
