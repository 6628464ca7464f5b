#pragma once
// The settings window's content: the appearance picker, the signed-in account with Sign
// Out, and the server environment. The appearance choice is written to the user defaults
// at once and applied to every window.
#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace mvk {

class MacAppModel;
class UserDefaults;

class SettingsView : public QWidget
{
    Q_OBJECT
public:
    // `appearanceStore` holds "ai.marvisk.mac.appearance" (the standard user defaults).
    SettingsView(MacAppModel *app, std::shared_ptr<UserDefaults> appearanceStore, QWidget *parent = nullptr);

    // The account line: the user's email, else "Signed in" / "Signed out".
    QString accountText() const;

private:
    void followAccount();
    void followAppearance();

    QPointer<MacAppModel> m_app;
    std::shared_ptr<UserDefaults> m_appearanceStore;
    QComboBox *m_appearance = nullptr;
    QLabel *m_account = nullptr;
    QPushButton *m_signOut = nullptr;
    QLabel *m_server = nullptr;
};

} // namespace mvk
