#pragma once
// A one-pixel separator in the theme's border colour, horizontal or vertical.
#include <QWidget>

namespace mvk {

class Hairline : public QWidget
{
    Q_OBJECT
public:
    explicit Hairline(bool vertical = false, QWidget *parent = nullptr);
    bool isVertical() const { return m_vertical; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_vertical;
};

} // namespace mvk
