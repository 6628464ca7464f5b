/*
 * Builds a row of three icon buttons and keeps their tooltips and enablement in step with the app
 * model. A click only asks the model for a change. The model's signals then lead back to
 * refresh(), which works everything out again and so may run at any time and in any order. Back
 * and forward share one coroutine that differs only in the call it awaits.
 */
#include "MarviskMac/Workspace/WindowNavButtons.h"

#include "MarviskMac/Shell/ConversationModelBase.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/NavigationHistory.h"
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"

#include <QHBoxLayout>

namespace mvk {

WindowNavButtons::WindowNavButtons(MacAppModel *app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("window-nav"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_sidebar = new IconButton(QStringLiteral("sidebar.left"), 14, QSize(28, 26), this);
    m_sidebar->setObjectName(QStringLiteral("sidebar-toggle"));
    m_back = new IconButton(QStringLiteral("chevron.left"), 13, QSize(28, 26), this);
    m_back->setObjectName(QStringLiteral("nav-back"));
    m_back->setToolTip(tooltipWithShortcut(QStringLiteral("Back"), MarviskCommands::shortcut(MenuCommand::back)));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_forward = new IconButton(QStringLiteral("chevron.right"), 13, QSize(28, 26), this);
    m_forward->setObjectName(QStringLiteral("nav-forward"));
    m_forward->setToolTip(
        tooltipWithShortcut(QStringLiteral("Forward"), MarviskCommands::shortcut(MenuCommand::forward)));
    m_forward->setAccessibleName(QStringLiteral("Forward"));
    row->addWidget(m_sidebar);
    row->addWidget(m_back);
    row->addWidget(m_forward);

    connect(m_sidebar, &QAbstractButton::clicked, this, [this] {
        if (m_app)
            m_app->setSidebarVisible(!m_app->isSidebarVisible());
    });
    connect(m_back, &QAbstractButton::clicked, this, [this] { navigate(true); });
    connect(m_forward, &QAbstractButton::clicked, this, [this] { navigate(false); });

    connect(app, &MacAppModel::isSidebarVisibleChanged, this, &WindowNavButtons::refresh);
    connect(app->navigation(), &NavigationHistory::entriesChanged, this, &WindowNavButtons::refresh);
    connect(app->navigation(), &NavigationHistory::positionChanged, this, &WindowNavButtons::refresh);
    connect(app->deals(), &DealsModel::dealsChanged, this, &WindowNavButtons::refresh);
    connect(app->deals(), &DealsModel::selectedDealIDChanged, this, &WindowNavButtons::refresh);
    // The sidebar button gets its tooltip and accessible name only in refresh(), so without this
    // first call it would have neither until a model signal arrived.
    refresh();
}

void WindowNavButtons::refresh()
{
    if (!m_app)
        return;
    const bool visible = m_app->isSidebarVisible();
    const QString title = visible ? QStringLiteral("Hide sidebar") : QStringLiteral("Show sidebar");
    m_sidebar->setToolTip(tooltipWithShortcut(title, MarviskCommands::shortcut(MenuCommand::toggleSidebar)));
    m_sidebar->setAccessibleName(title);

    // canNavigate reads the target deal's conversation model: follow its sending state.
    NavigationHistory *history = m_app->navigation();
    // An empty target, at either end of the history, disables its button without asking the model.
    const auto allowed = [this](const std::optional<NavigationEntry> &target) {
        if (!target)
            return false;
        // The connection is made here because the target deal changes as the history moves.
        // UniqueConnection keeps repeated refreshes from stacking up duplicates, and it needs a
        // member function as the slot: with a lambda it would not work. Connections to earlier
        // targets stay and cost no more than an extra refresh. Without an existing model there is
        // no sending state to follow yet.
        if (auto *conversation = m_app->existingPerDealModelAs<ConversationModelBase>(PerDealRow::conversations,
                                                                                      target->dealId))
            connect(conversation, &ConversationModelBase::isSendingChanged, this, &WindowNavButtons::refresh,
                    Qt::UniqueConnection);
        return m_app->canNavigate(*target);
    };
    m_back->setEnabled(allowed(history->backTarget()));
    m_forward->setEnabled(allowed(history->forwardTarget()));
}

QCoro::Task<void> WindowNavButtons::navigate(bool back)
{
    // The pointer is copied into the coroutine's frame, and no member is read after the await, so
    // the row of buttons may be destroyed while a navigation is still running.
    QPointer<MacAppModel> app = m_app;
    if (!app)
        co_return;
    if (back)
        co_await app->navigateBack();
    else
        co_await app->navigateForward();
}

} // namespace mvk
