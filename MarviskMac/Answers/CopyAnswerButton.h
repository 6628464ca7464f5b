#pragma once
// Copies a finished answer (its Markdown, trimmed) to the clipboard and shows "Copied" for
// 1.6 s after the last click.
#include <QAbstractButton>
#include <QTimer>

namespace mvk {

class CopyAnswerButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CopyAnswerButton(QString text, QWidget *parent = nullptr);

    void setAnswerText(const QString &text) { m_text = text; }
    bool isCopied() const { return m_copied; }
    int copies() const { return m_copies; }
    QTimer &confirmationTimer() { return m_reset; }
    // What the timer runs: the confirmation ends.
    void endConfirmation();

    QSize sizeHint() const override { return {24, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copy();
    void applyState();

    QString m_text;
    bool m_copied = false;
    int m_copies = 0;
    QTimer m_reset;
};

} // namespace mvk
