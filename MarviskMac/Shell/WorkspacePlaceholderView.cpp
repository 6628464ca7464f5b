/*
 * Shows the brand mark with a sign-in status line and lays the login sheet over them while nobody
 * is signed in. The first show event starts the app model; from then on the auth signals drive
 * followState, which sets both the status text and the overlay from the current state.
 */
#include "MarviskMac/Shell/WorkspacePlaceholderView.h"

#include "MarviskKit/Session/AuthService.h"
#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/LoginSheet.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/MacTheme.h"
#include "MarviskMac/Shell/SheetOverlay.h"
#include "MarviskMac/Shell/VellMark.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

WorkspacePlaceholderView::WorkspacePlaceholderView(MacAppModel *app, PEQoEDemoModel *underwriting,
                                                   std::function<void(const QString &)> openWindow, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_underwriting(underwriting)
{
    setObjectName(QStringLiteral("workspace-placeholder"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    stack->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    // With stretch 1 above and 2 below, a third of the spare height goes above the group: of 300
    // pixels, 100 above and 200 below.
    column->addStretch(1);
    column->addWidget(new VellMark(48, m_content), 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Marvisk"), m_content);
    title->setFont(MacTheme::font(ThemeFont::serifDisplay));
    column->addWidget(title, 0, Qt::AlignHCenter);
    m_status = new QLabel(m_content);
    m_status->setObjectName(QStringLiteral("workspace-status"));
    m_status->setTextFormat(Qt::PlainText);
    column->addWidget(m_status, 0, Qt::AlignHCenter);
    column->addStretch(2);

    // The app must not be null here, as it is used unchecked. The callback runs later, so it tests
    // the guarded pointer instead.
    m_sheet = new LoginSheet(
        app->auth(), app->environment(),
        [this] {
            if (m_app)
                m_app->beginSession();
        },
        std::move(openWindow));
    m_overlay = new SheetOverlay(this, m_content, m_sheet);
    connect(app->auth(), &AuthModel::stateChanged, this, &WorkspacePlaceholderView::followState);
    // State and user have separate signals. A user that arrives after the state has changed still
    // turns "Signed in" into the line with the email.
    connect(app->auth()->authService(), &AuthService::currentUserChanged, this,
            &WorkspacePlaceholderView::followState);
    // Signals report only changes, so the initial state is read by hand, once the label and the
    // overlay exist.
    followState();
}

void WorkspacePlaceholderView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again. The flag is set before the call, so
    // a show during the start cannot begin a second one.
    if (!m_started) {
        m_started = true;
        startOnce();
    }
}

QCoro::Task<void> WorkspacePlaceholderView::startOnce()
{
    // The view may be destroyed while the coroutine is suspended. The guarded pointer lives in the
    // coroutine's own frame, so it can be tested after the wait without touching the view.
    QPointer<WorkspacePlaceholderView> self(this);
    QPointer<MacAppModel> app = m_app;
    if (app)
        co_await app->start();
    if (self)
        m_startFinished = true;
}

void WorkspacePlaceholderView::followState()
{
    if (!m_app)
        return;
    const bool signedIn = m_app->auth()->state().kind() == AuthModel::State::Kind::signedIn;
    QString status = QStringLiteral("Signed out");
    if (signedIn) {
        const auto &user = m_app->auth()->authService()->currentUser();
        status = user ? QStringLiteral("Signed in as %1").arg(user->email) : QStringLiteral("Signed in");
    }
    m_status->setText(status);
    m_overlay->setPresented(!signedIn);
}

} // namespace mvk
