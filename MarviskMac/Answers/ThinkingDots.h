#pragma once
// Three accent dots: still at 1.0, 0.65 and 0.35 opacity, or pulsing between 0.25 and 1.0
// (0.6 s each way, for ever), each 0.2 s after the one before. This Qt has no Reduce Motion
// setting to read, so only `still` stops them.
#include <QBasicTimer>
#include <QWidget>

#include <array>

namespace mvk {

class ThinkingDots : public QWidget
{
    Q_OBJECT
public:
    // A soft pulse of 1.2 s reads as smooth at 20 frames a second; each frame repaints the
    // dots alone.
    static constexpr int kFrameMs = 50;
    static constexpr int kCycleMs = 1200;
    static constexpr int kStaggerMs = 200;

    explicit ThinkingDots(bool still, QWidget *parent = nullptr);

    bool isAnimated() const { return !m_still; }
    bool isRunning() const { return m_timer.isActive(); }
    const std::array<qreal, 3> &opacities() const { return m_opacity; }
    QSize sizeHint() const override { return {21, 5}; }

    // Moves the pulse on by `ms` and repaints (the timer calls it each frame).
    void advance(int ms);
    // The opacity of a dot whose pulse began `ms` ago (0.25 before it begins).
    static qreal opacityAt(int ms);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_still;
    int m_elapsedMs = 0;
    std::array<qreal, 3> m_opacity{};
    QBasicTimer m_timer;
};

} // namespace mvk
