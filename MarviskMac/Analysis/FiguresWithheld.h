#pragma once
// What a row shows instead of its figures when it names no data source.
#include <QLabel>

namespace mvk {

class FiguresWithheld : public QLabel
{
    Q_OBJECT
public:
    explicit FiguresWithheld(const QString &subject, QWidget *parent = nullptr);
};

} // namespace mvk
