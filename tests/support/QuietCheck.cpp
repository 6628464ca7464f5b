#include "support/QuietCheck.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace mvk::test {

namespace {

class EventCounter : public QObject
{
public:
    EventCounter(QWidget *root, QuietCounts &counts) : m_root(root), m_counts(counts) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::LayoutRequest && type != QEvent::UpdateRequest && type != QEvent::Paint)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !m_root || (widget != m_root && !m_root->isAncestorOf(widget)))
            return false;
        if (type == QEvent::LayoutRequest)
            ++m_counts.layoutRequests;
        else if (type == QEvent::UpdateRequest)
            ++m_counts.updateRequests;
        else
            ++m_counts.paints;
        ++m_counts.byWidget[QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#')
                            + widget->objectName()];
        return false;
    }

private:
    QPointer<QWidget> m_root;
    QuietCounts &m_counts;
};

} // namespace

QString QuietCounts::describe() const
{
    QList<std::pair<QString, int>> widgets;
    for (auto it = byWidget.begin(); it != byWidget.end(); ++it)
        widgets.append({it.key(), it.value()});
    std::stable_sort(widgets.begin(), widgets.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList top;
    for (qsizetype i = 0; i < widgets.size() && i < 4; ++i)
        top.append(widgets[i].first + QLatin1Char(' ') + QString::number(widgets[i].second));
    return QString::number(layoutRequests) + QStringLiteral(" layout requests, ") + QString::number(updateRequests)
           + QStringLiteral(" update requests, ") + QString::number(paints) + QStringLiteral(" paints")
           + (top.isEmpty() ? QString() : QStringLiteral(" (") + top.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

QuietCounts countAfterSettling(QWidget *root, int windowMs)
{
    QuietCounts counts;
    // A focused field's caret would repaint it twice a second: held steady for the window.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    const auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Settled: a run of short turns of the event loop that bring the tree nothing. Counted in
    // turns, so a loaded machine only makes them slower; the last replies of a load in flight
    // arrive within a few of them. A tree that never comes to rest ends this after the limit
    // and then shows in the window below.
    {
        QuietCounts settling;
        EventCounter counter(root, settling);
        qApp->installEventFilter(&counter);
        int quietTurns = 0;
        for (int turn = 0; turn < 400 && quietTurns < 8; ++turn) {
            const int before = settling.layoutRequests + settling.updateRequests + settling.paints;
            runFor(5);
            quietTurns = settling.layoutRequests + settling.updateRequests + settling.paints == before ? quietTurns + 1 : 0;
        }
        qApp->removeEventFilter(&counter);
    }

    EventCounter counter(root, counts);
    qApp->installEventFilter(&counter);
    runFor(windowMs);
    qApp->removeEventFilter(&counter);
    hints->setCursorFlashTime(flashTime);
    return counts;
}

} // namespace mvk::test
