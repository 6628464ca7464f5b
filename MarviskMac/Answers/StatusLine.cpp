#include "MarviskMac/Answers/StatusLine.h"

#include "MarviskMac/Answers/AnswerWidgets.h"
#include "MarviskMac/Answers/ThinkingDots.h"

#include <QHBoxLayout>

#include <algorithm>

namespace mvk {

QString elapsedText(qint64 seconds)
{
    const qint64 n = std::max<qint64>(0, seconds);
    if (n <= 59)
        return QString::number(n) + QLatin1Char('s');
    return QString::number(n / 60) + QStringLiteral("m ") + QString::number(n % 60) + QLatin1Char('s');
}

StatusLine::StatusLine(const QString &progress, std::optional<QDateTime> startedAt, bool still, Clock clock,
                       QWidget *parent)
    : QWidget(parent), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("status-line"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_dots = new ThinkingDots(still, this);
    const QFont font = MacTheme::font(ThemeFont::caption);
    m_progress = answerLabel(QString(), font, ThemeColor::textSecondary, this);
    m_progress->setWordWrap(false);
    m_progress->setObjectName(QStringLiteral("status-progress"));
    // Digits of one width, so the text keeps its width as the seconds change.
    m_elapsed = answerLabel(QString(), MacTheme::withTabularDigits(font), ThemeColor::textMuted, this);
    m_elapsed->setWordWrap(false);
    m_elapsed->setObjectName(QStringLiteral("status-elapsed"));
    row->addWidget(m_dots);
    row->addWidget(m_progress);
    row->addWidget(m_elapsed);
    row->addStretch(1);
    // A precise timer: a coarse one may fire early, showing the second before for a while.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StatusLine::tick);
    setProgress(progress, startedAt);
}

void StatusLine::setProgress(const QString &progress, std::optional<QDateTime> startedAt)
{
    m_progress->setText(progress);
    m_startedAt = startedAt;
    m_elapsed->setVisible(startedAt.has_value());
    setAccessibleName(startedAt ? progress + QLatin1Char(' ') + m_elapsed->text() : progress);
    if (!startedAt)
        m_timer.stop();
    tick();
}

void StatusLine::tick()
{
    if (!m_startedAt)
        return;
    const qint64 ms = m_startedAt->msecsTo(m_clock());
    m_elapsed->setText(elapsedText(ms / 1000)); // whole seconds, truncated toward zero
    setAccessibleName(m_progress->text() + QLatin1Char(' ') + m_elapsed->text());
    // The next tick: the first whole second after the start that is still to come.
    const qint64 secondsDown = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const qint64 next = (secondsDown + 1) * 1000;
    m_timer.start(int(std::clamp<qint64>(next - ms, 1, 1000)));
}

} // namespace mvk
