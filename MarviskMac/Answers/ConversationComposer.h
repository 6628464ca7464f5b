#pragma once
// The composer: a text field bound to the model's draft (2 to 10 lines, then it scrolls),
// the add-documents button and the round send button, in a rounded surface. Return adds a
// line; Ctrl+Return is Send's shortcut, which the pane owns (it sends only while Send is
// enabled). A click on the surface outside the buttons focuses the field.
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace mvk {

class ConversationModel;
class IconButton;

// The 28-point round send button: a white arrow on the accent when enabled, muted on the
// light surface when not.
class SendButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SendButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

class ComposerField : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ComposerField(QWidget *parent = nullptr);
    // The height for the current text: 2 to 10 lines.
    int preferredHeight() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class ConversationComposer : public QWidget
{
    Q_OBJECT
public:
    ConversationComposer(ConversationModel *model, const QString &placeholder, std::function<void()> onAddDocuments,
                         std::function<void()> onSend, QWidget *parent = nullptr);

    ComposerField *field() const { return m_field; }
    SendButton *sendButton() const { return m_send; }
    IconButton *addButton() const { return m_add; }
    void focusField();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void followDraft();
    void updateSend();
    void updateHeight();

    QPointer<ConversationModel> m_model;
    std::function<void()> m_onSend;
    ComposerField *m_field = nullptr;
    SendButton *m_send = nullptr;
    IconButton *m_add = nullptr;
};

} // namespace mvk
