/*
 * Lays out the sign-in form and keeps it in step with the sign-in model. The constructor builds
 * the widgets and connects the model's signals to followState, which works out the whole display
 * again on each change. The button and the Return key lead to startSignIn, which starts the signIn
 * coroutine; that one awaits the model and calls the presenter back on success. A failure takes
 * the other path: it reaches the user through the model's state and followState.
 */
#include "MarviskMac/Shell/LoginSheet.h"

#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/MacPrimaryButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Widgets/WindowIds.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mvk {

namespace {

// A small turning arc shown while a sign-in runs.
class BusySpinner : public QWidget
{
public:
    explicit BusySpinner(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(16, 16);
        m_timer.setInterval(80);
        // Each tick adds 30 degrees, so a full turn takes 12 ticks of 80 ms, just under a second.
        // The remainder keeps the angle below 360.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    // The timer runs only while the spinner is visible, so followState starts and stops it simply
    // by showing or hiding the widget.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(MacTheme::instance().color(ThemeColor::textSecondary), 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The minus
        // sign makes the arc turn clockwise: an angle of 30 starts it at -480, and the span of
        // 4320 is three quarters of a circle. The 2 pixel inset leaves room for the pen's width.
        painter.drawArc(QRectF(2, 2, 12, 12), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

LoginSheet::LoginSheet(AuthModel *auth, MacAppEnvironment environment, std::function<void()> onSignedIn,
                       std::function<void(const QString &)> openWindow, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_environment(std::move(environment))
    , m_onSignedIn(std::move(onSignedIn))
    , m_openWindow(std::move(openWindow))
{
    setObjectName(QStringLiteral("login-sheet"));
    setFixedWidth(400);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    m_title = new QLabel(QStringLiteral("Sign in to Marvisk"), this);
    m_title->setObjectName(QStringLiteral("login-title"));
    QFont titleFont = MacTheme::font(ThemeFont::serifDisplay);
    titleFont.setPointSizeF(MacTheme::pointSize(26));
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(subtitle(m_environment), this);
    m_subtitle->setObjectName(QStringLiteral("login-subtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(MacTheme::font(ThemeFont::caption));
    heading->addWidget(m_title);
    heading->addWidget(m_subtitle);
    column->addLayout(heading);

    // Both inputs sit in one container, so a single setEnabled call switches them together.
    m_fields = new QWidget(this);
    auto *fields = new QVBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(10);
    m_email = new QLineEdit(m_fields);
    m_email->setObjectName(QStringLiteral("login-email"));
    m_email->setPlaceholderText(QStringLiteral("Email"));
    m_email->setAccessibleName(QStringLiteral("Email"));
    // Hints only advise an input method or on-screen keyboard; they do not check what is typed.
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_password = new QLineEdit(m_fields);
    m_password->setObjectName(QStringLiteral("login-password"));
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    for (QLineEdit *edit : {m_email, m_password}) {
        edit->setFont(MacTheme::font(ThemeFont::body));
        edit->setMinimumHeight(28);
    }
    fields->addWidget(m_email);
    fields->addWidget(m_password);
    column->addWidget(m_fields);
    connect(m_email, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &LoginSheet::startSignIn);

    m_errorLine = new QWidget(this);
    m_errorLine->setObjectName(QStringLiteral("login-error"));
    auto *errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    // The symbol at the message's callout size, in its colour.
    m_errorIcon = symbolLabel(QStringLiteral("exclamationmark.triangle"), ThemeColor::text, 12, m_errorLine);
    m_errorIcon->setObjectName(QStringLiteral("login-error-symbol"));
    m_errorText = new QLabel(m_errorLine);
    m_errorText->setObjectName(QStringLiteral("login-error-text"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setFont(MacTheme::font(ThemeFont::caption));
    // The icon sits on the first line of a message that may wrap.
    m_errorIcon->setFixedHeight(std::max(qRound(m_errorIcon->pixmap().deviceIndependentSize().height()),
                                         QFontMetrics(m_errorText->font()).height()));
    // The label is at least one text line tall and sits at the top of the row, so centring puts
    // the symbol level with the first line.
    m_errorIcon->setAlignment(Qt::AlignCenter);
    errorRow->addWidget(m_errorIcon, 0, Qt::AlignTop);
    errorRow->addWidget(m_errorText, 1);
    column->addWidget(m_errorLine);

    // A sign-out whose stored token the keyring kept: said here, where the next sign-in starts.
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("login-notice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setFont(MacTheme::font(ThemeFont::caption));
    column->addWidget(m_notice);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_spinner = new BusySpinner(this);
    m_spinner->setObjectName(QStringLiteral("login-progress"));
    m_openLocal = new QPushButton(QStringLiteral("Open local underwriting"), this);
    m_openLocal->setObjectName(QStringLiteral("login-open-local"));
    m_openLocal->setFlat(true);
    m_openLocal->setFont(MacTheme::font(ThemeFont::body));
    m_openLocal->setCursor(Qt::PointingHandCursor);
    m_signIn = new MacPrimaryButton(QStringLiteral("Sign In"), this);
    m_signIn->setObjectName(QStringLiteral("login-sign-in"));
    // Outside a QDialog this is off by default. With it on, Return presses the button while it has
    // the focus.
    m_signIn->setAutoDefault(true);
    actions->addWidget(m_spinner, 0, Qt::AlignVCenter);
    actions->addWidget(m_openLocal, 0, Qt::AlignVCenter);
    actions->addStretch(1);
    actions->addWidget(m_signIn, 0, Qt::AlignVCenter);
    column->addLayout(actions);
    connect(m_openLocal, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (m_openWindow)
            m_openWindow(kUnderwritingWindowId);
    });
    connect(m_signIn, &QPushButton::clicked, this, &LoginSheet::startSignIn);

    // Whoever focuses the sheet (its presenter) lands in the Email field.
    setFocusProxy(m_email);
    // Each call continues the chain from the last one. Tab therefore reaches Sign In before the
    // local button, although the local button stands further left.
    setTabOrder(m_email, m_password);
    setTabOrder(m_password, m_signIn);
    setTabOrder(m_signIn, m_openLocal);

    // Without a model the sheet still shows its signed-out form, and startSignIn does nothing.
    if (m_auth) {
        connect(m_auth, &AuthModel::stateChanged, this, &LoginSheet::followState);
        connect(m_auth, &AuthModel::signOutNoticeChanged, this, &LoginSheet::followState);
    }
    setThemeTextColor(m_title, ThemeColor::text);
    setThemeTextColor(m_subtitle, ThemeColor::textSecondary);
    setThemeTextColor(m_errorText, ThemeColor::text);
    setThemeTextColor(m_notice, ThemeColor::textSecondary);
    setThemeTextColor(m_openLocal, ThemeColor::accentStrong);
    // paintEvent asks the theme for its colours each time, so a repaint is enough to follow a
    // theme change.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
    // No signal has arrived yet, so this call sets the first display and hides the spinner and the
    // empty lines.
    followState();
}

QString LoginSheet::subtitle(const MacAppEnvironment &environment)
{
    return QStringLiteral("Mac alpha \u00B7 ") + environment.displayName();
}

QSize LoginSheet::sizeHint() const
{
    // Wrapped lines (a long server message) need the height at the sheet's own width.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(400) : layout()->sizeHint().height();
    // The width must stay equal to the one fixed in the constructor, or the height is worked out
    // for the wrong line breaks.
    return {400, height};
}

void LoginSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_email->setFocus();
}

void LoginSheet::keyPressEvent(QKeyEvent *event)
{
    // Return is the sheet's default action wherever no button took it. The fields pass
    // their Return on after acting on it themselves (to the next field, to the sign-in).
    const bool inField = focusWidget() == m_email || focusWidget() == m_password;
    // If a sign-in begun by Return in the password field has already disabled the fields, the
    // focus is gone and this test passes. The check on the button in startSignIn then prevents a
    // second sign-in.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !inField) {
        startSignIn();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoginSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), MacTheme::instance().color(ThemeColor::background));
    painter.setPen(MacTheme::instance().color(ThemeColor::border));
    // A one pixel pen draws the right and bottom edges at x + width and y + height. Taking one off
    // each keeps them inside: 400 wide gives columns 0 to 399.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LoginSheet::followState()
{
    // A missing or destroyed model counts as signed out.
    const AuthModel::State state = m_auth ? m_auth->state() : AuthModel::State::signedOut();
    const bool signingIn = state.kind() == AuthModel::State::Kind::signingIn;
    const bool failed = state.kind() == AuthModel::State::Kind::failed;
    // Runs only on the change into signing in, and before the setEnabled calls below, which take
    // the focus away. Focus on any other control is stored as null, so nothing is restored for it
    // later.
    if (signingIn && !m_wasSigningIn) {
        QWidget *focused = focusWidget();
        m_focusBeforeSignIn = focused == m_email || focused == m_password || focused == m_signIn ? focused : nullptr;
    }
    m_fields->setEnabled(!signingIn);
    m_signIn->setEnabled(!signingIn);
    // This must follow the setEnabled calls, since a disabled widget does not accept the focus.
    // After a failure started from the password field the cursor is back there; after a success
    // the focus is left alone.
    if (!signingIn && m_wasSigningIn && m_focusBeforeSignIn && state.kind() != AuthModel::State::Kind::signedIn)
        m_focusBeforeSignIn->setFocus(Qt::OtherFocusReason);
    // Updated only after both tests above have compared the old value with the new one.
    m_wasSigningIn = signingIn;
    m_spinner->setVisible(signingIn);
    m_errorText->setText(failed ? state.message() : QString());
    m_errorLine->setVisible(failed);
    const QString notice = m_auth ? m_auth->signOutNotice() : QString();
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    // The layout is brought up to date first, so that sizeHint counts the lines just shown or
    // hidden. The resize then changes only the height, because the width is fixed.
    if (layout())
        layout()->activate();
    resize(sizeHint());
}

void LoginSheet::startSignIn()
{
    // The button's enabled state doubles as the mark of a running sign-in, which also covers
    // Return in the password field.
    if (!m_auth || !m_signIn->isEnabled())
        return;
    // Texts go to the sign-in model exactly as typed; trimming is its business.
    signIn(m_email->text(), m_password->text());
}

// The texts are taken by value because the coroutine outlives the caller's temporaries. A QCoro
// task starts at once and runs on even when the caller drops it, as startSignIn does.
QCoro::Task<void> LoginSheet::signIn(QString email, QString password)
{
    // The sheet or the model may be destroyed during the wait. These guards live in the
    // coroutine's frame, so they can still be read then, and they must be tested before any member
    // is touched.
    QPointer<LoginSheet> self(this);
    QPointer<AuthModel> auth = m_auth;
    co_await auth->signIn(email, password);
    if (!self || !auth)
        co_return;
    if (auth->isSignedIn()) {
        // Clearing comes before the callback, which may close the sheet; nothing of the sheet is
        // used after it. A failed sign-in keeps the password for another try.
        m_password->clear();
        if (m_onSignedIn)
            m_onSignedIn();
    }
}

} // namespace mvk
