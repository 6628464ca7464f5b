#pragma once
// The union of the regions a widget is asked to paint while this lives: what one frame of an
// animation repaints.
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace mvk::test {

class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintedRegion() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }

    QRegion region;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

} // namespace mvk::test
