/*
 * Passes the rebuild of the shared panel on to each subclass's build, and runs the registered
 * loads while the panel is shown. startLoad launches one task per load and keeps the handles in
 * m_waiting; hiding or destroying the panel cancels and drops them. The free functions at the end
 * make the small widgets that panel content is put together from.
 */
#include "MarviskMac/Workflow/WorkflowPanel.h"

#include "MarviskMac/Widgets/PlainButton.h"
#include "MarviskMac/Widgets/ProgressSpinner.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mvk {
namespace {

// Static, everything by value: the wait may outlive the panel.
QCoro::Task<void> awaitLoad(WorkflowPanel::Load load)
{
    co_await load();
}

} // namespace

WorkflowPanel::WorkflowPanel(const QString &identifier, QWidget *parent) : RebuiltPanel(identifier, parent) {}

WorkflowPanel::~WorkflowPanel()
{
    stopWaiting();
}

QCoro::Task<void> WorkflowPanel::noLoad()
{
    // Finishes at once, so the function that addModelLoad stores has a task to return when its
    // model is gone.
    co_return;
}

void WorkflowPanel::buildContent(QWidget *, QVBoxLayout *layout)
{
    build(layout);
}

void WorkflowPanel::startLoad()
{
    // Finished tasks stay in the list, so a second call before the next hide launches nothing.
    if (!m_waiting.isEmpty())
        return;
    for (const Load &load : m_loads)
        m_waiting.append(TaskHandle::launch([load](CancellationToken) { return awaitLoad(load); }));
}

void WorkflowPanel::hideEvent(QHideEvent *event)
{
    RebuiltPanel::hideEvent(event);
    stopWaiting();
}

void WorkflowPanel::stopWaiting()
{
    for (const TaskHandle &waiting : m_waiting)
        waiting.cancel();
    m_waiting.clear();
}

QLabel *panelNote(const QString &text, ThemeFont font, ThemeColor color, int above, int below)
{
    QLabel *label = themedLabel(text, font, color);
    label->setWordWrap(true);
    label->setContentsMargins(0, above, 0, below);
    return label;
}

bool addPanelLoadState(QVBoxLayout *column, const std::optional<QString> &error, bool hasLoaded)
{
    // An error wins over hasLoaded: with both set, the note is added and the result is true.
    if (error) {
        column->addWidget(panelNote(*error, ThemeFont::caption, ThemeColor::textMuted, 6, 6));
        return true;
    }
    if (!hasLoaded) {
        column->addWidget(panelSpinner(12));
        return true;
    }
    return false;
}

QWidget *panelSpinner(int padding)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, padding, 0, padding);
    row->addWidget(new ProgressSpinner(16));
    // The stretch keeps the spinner at the leading edge.
    row->addStretch(1);
    box->setObjectName(QStringLiteral("progress"));
    return box;
}

QPushButton *panelButton(const QString &text, ThemeFont font, ThemeColor color)
{
    auto *button = new PlainButton(text);
    button->setFont(MacTheme::font(font));
    setThemeTextColor(button, color);
    return button;
}

} // namespace mvk
