#pragma once
// Three accent dots: still at 1.0, 0.65 and 0.35 opacity, or pulsing between 0.25 and 1.0
// (0.6 s each way, for ever), each 0.2 s after the one before. This Qt has no Reduce Motion
// setting to read, so only `still` stops them.
#include <QVariantAnimation>
#include <QWidget>

#include <array>

namespace mvk {

class ThinkingDots : public QWidget
{
    Q_OBJECT
public:
    explicit ThinkingDots(bool still, QWidget *parent = nullptr);

    bool isAnimated() const { return !m_still; }
    const std::array<qreal, 3> &opacities() const { return m_opacity; }
    QSize sizeHint() const override { return {21, 5}; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_still;
    bool m_lit = false;
    std::array<qreal, 3> m_opacity{};
    std::array<QVariantAnimation *, 3> m_animations{};
};

} // namespace mvk
