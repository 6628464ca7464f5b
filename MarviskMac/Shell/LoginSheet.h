#pragma once
// The sign-in sheet: collects an email address and a password, hands them to the sign-in
// model, shows its progress and failure, and reports a finished sign-in to its presenter.
// It keeps no sign-in state of its own: everything it shows follows the model's state.
#include "MarviskMac/Shell/MacAppEnvironment.h"

#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mvk {

class AuthModel;
class MacPrimaryButton;

class LoginSheet : public QWidget
{
    Q_OBJECT
public:
    enum class Field { email, password };

    // `openWindow` opens a scene window by its identifier ("pe-qoe-demo").
    LoginSheet(AuthModel *auth, MacAppEnvironment environment, std::function<void()> onSignedIn,
               std::function<void(const QString &)> openWindow, QWidget *parent = nullptr);

    // "Mac alpha · Production", …
    static QString subtitle(const MacAppEnvironment &environment);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startSignIn();
    QCoro::Task<void> signIn(QString email, QString password);
    void followState();

    QPointer<AuthModel> m_auth;
    MacAppEnvironment m_environment;
    std::function<void()> m_onSignedIn;
    std::function<void(const QString &)> m_openWindow;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_fields = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QWidget *m_errorLine = nullptr;
    QLabel *m_errorIcon = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_notice = nullptr;
    QWidget *m_spinner = nullptr;
    // The control that had the focus when a sign-in began: disabling the fields takes Qt's
    // focus away, and a failed sign-in gives it back.
    QPointer<QWidget> m_focusBeforeSignIn;
    bool m_wasSigningIn = false;
    QPushButton *m_openLocal = nullptr;
    MacPrimaryButton *m_signIn = nullptr;
};

} // namespace mvk
