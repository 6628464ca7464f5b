#pragma once
// The status of the running question: three pulsing dots, the progress label and the time
// since the question started ("42s", "1m 5s"), redrawn at each whole second after the start.
#include "MarviskKit/Async/Clock.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;

namespace mvk {

class ThinkingDots;

// Whole seconds as the status line shows them: "59s", "1m 0s", "75m 0s"; negative is 0s.
QString elapsedText(qint64 seconds);

class StatusLine : public QWidget
{
    Q_OBJECT
public:
    StatusLine(const QString &progress, std::optional<QDateTime> startedAt, bool still = false,
               Clock clock = systemClock(), QWidget *parent = nullptr);

    void setProgress(const QString &progress, std::optional<QDateTime> startedAt);
    QLabel *progressLabel() const { return m_progress; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    ThinkingDots *dots() const { return m_dots; }
    // Redraws the elapsed text from the clock and sets the timer for the next whole second
    // after `startedAt` (the timer calls it at each).
    void tick();
    const QTimer &tickTimer() const { return m_timer; }

private:
    Clock m_clock;
    std::optional<QDateTime> m_startedAt;
    ThinkingDots *m_dots = nullptr;
    QLabel *m_progress = nullptr;
    QLabel *m_elapsed = nullptr;
    QTimer m_timer;
};

} // namespace mvk
