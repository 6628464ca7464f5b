/*
 * Swaps a panel's whole content for a newly built one and ties a set of waits to its visibility.
 * Subclasses register loads, call rebuild() and fill the column in build(); showing starts one
 * task per load, and hiding or destruction cancels them.
 */
#include "MarviskMac/Workflow/RebuiltPanel.h"

#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workspace/ProgressSpinner.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mvk {
namespace {

// Static, everything by value: the wait may outlive the panel.
QCoro::Task<void> awaitLoad(RebuiltPanel::Load load)
{
    // The coroutine holds its own copy of the callable, so what it captured lives until the wait
    // ends.
    co_await load();
}

} // namespace

RebuiltPanel::RebuiltPanel(QWidget *parent) : QWidget(parent), m_outer(new QVBoxLayout(this))
{
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
}

QCoro::Task<void> RebuiltPanel::noLoad()
{
    co_return;
}

RebuiltPanel::~RebuiltPanel()
{
    for (const TaskHandle &waiting : m_waiting)
        waiting.cancel();
}

void RebuiltPanel::rebuild()
{
    if (m_content) {
        // Hiding takes the old content out of the layout at once, while its deletion waits for the
        // event loop.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build(column);
    column->addStretch(1);
    m_outer->addWidget(m_content);
}

void RebuiltPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Finished handles stay in the list until the panel is hidden, so a repeated show event starts
    // nothing twice.
    if (!m_waiting.isEmpty())
        return;
    for (const Load &load : m_loads)
        m_waiting.append(TaskHandle::launch([load](CancellationToken) { return awaitLoad(load); }));
}

void RebuiltPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    for (const TaskHandle &waiting : m_waiting)
        waiting.cancel();
    // Emptying the list is what lets the next showing load again.
    m_waiting.clear();
}

QLabel *panelNote(const QString &text, ThemeFont font, ThemeColor color, int above, int below)
{
    QLabel *label = themedLabel(text, font, color);
    label->setWordWrap(true);
    label->setContentsMargins(0, above, 0, below);
    return label;
}

QWidget *panelSpinner(int padding)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, padding, 0, padding);
    row->addWidget(new ProgressSpinner(16));
    row->addStretch(1);
    box->setObjectName(QStringLiteral("progress"));
    return box;
}

} // namespace mvk
