#pragma once
// A button drawn as its text alone, in the widget's button-text colour (no bezel, no
// background); a thin outline shows keyboard focus. Drawn by hand rather than through a
// style sheet, which would spread to the pop-ups it opens.
#include <QPushButton>

namespace mvk {

class PlainButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PlainButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace mvk
