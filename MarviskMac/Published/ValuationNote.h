#pragma once
// A muted one-paragraph note (12 points, wrapping, 6 points above and below).
#include <QLabel>

namespace mvk {

class ValuationNote : public QLabel
{
    Q_OBJECT
public:
    explicit ValuationNote(const QString &text, QWidget *parent = nullptr);
};

} // namespace mvk
