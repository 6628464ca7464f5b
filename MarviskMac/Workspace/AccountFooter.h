#pragma once
// The strip at the foot of the sidebar: who is signed in (avatar initial and name), the
// product and environment line, and the button that opens the settings window.
#include <QWidget>

#include <optional>

class QLabel;

namespace mvk {

class IconButton;

class AccountFooter : public QWidget
{
    Q_OBJECT
public:
    explicit AccountFooter(QWidget *parent = nullptr);

    // `displayName` none shows "Signed in" or "Signed out" by `isSignedIn`.
    void setAccount(const std::optional<QString> &displayName, bool isSignedIn, const QString &environment);

    QString initial() const { return m_initial; }
    QString shownName() const { return m_name; }
    QString environmentLine() const;
    QLabel *environmentLabel() const { return m_environment; }
    IconButton *settingsButton() const { return m_settings; }

Q_SIGNALS:
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateNameLabel();

    QString m_initial;
    QString m_name;
    QLabel *m_nameLabel;
    QLabel *m_environment;
    IconButton *m_settings;
};

} // namespace mvk
