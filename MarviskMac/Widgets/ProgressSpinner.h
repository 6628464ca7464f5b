#pragma once
// A small indeterminate progress spinner: an arc that turns while the widget is shown.
#include <QBasicTimer>
#include <QWidget>

class QPainter;

namespace mvk {

class ProgressSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressSpinner(int side = 16, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_side, m_side}; }

    // Draws one frame of the spinner into `rect`; also used by list delegates.
    static void paintArc(QPainter &painter, const QRectF &rect, int angle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_side;
    int m_angle = 0;
    QBasicTimer m_timer;
};

} // namespace mvk
