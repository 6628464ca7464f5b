#pragma once
// The brand mark: a small bird drawn on a 96 × 96 design grid, scaled to its square.
#include <QWidget>

namespace mvk {

class VellMark : public QWidget
{
    Q_OBJECT
public:
    explicit VellMark(int size, QWidget *parent = nullptr);
    // The design grid's scale at this size (size / 96).
    qreal scale() const { return width() / 96.0; }
    // The warm colour of the beak, wing and eye.
    static QColor warmColor() { return QColor(217, 119, 87); }

    // Draws the mark into `painter` over a square of side `size` at the origin.
    static void paint(QPainter &painter, qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace mvk
