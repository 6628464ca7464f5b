#pragma once
// The line that reports a failed or unconfirmed question: a warning symbol and the message
// (wrapping, never cut), and an optional action button at the trailing end.
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace mvk {

class ErrorBanner : public QWidget
{
    Q_OBJECT
public:
    ErrorBanner(const QString &message, const std::optional<QString> &actionTitle, std::function<void()> action,
                QWidget *parent = nullptr);

    QLabel *messageLabel() const { return m_message; }
    QPushButton *actionButton() const { return m_action; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_message = nullptr;
    QPushButton *m_action = nullptr;
};

} // namespace mvk
