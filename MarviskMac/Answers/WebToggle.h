#pragma once
// The per-conversation switch that lets the deal team search the web: "Web on" in the
// strong accent or "Web off" in secondary text, a capsule fill while hovered, half opacity
// while it cannot be clicked.
#include "MarviskMac/Widgets/HoverButton.h"

namespace mvk {

class WebToggle : public HoverButton
{
    Q_OBJECT
public:
    explicit WebToggle(QWidget *parent = nullptr);

    // The pane sets both on every change of the model.
    void setState(bool isOn, bool isEnabled);
    bool isOn() const { return m_isOn; }
    QString labelText() const;
    qreal opacity() const { return isEnabled() ? 1.0 : 0.5; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isOn = false;
};

} // namespace mvk
