/*
 * Builds the rounded box in which a message is typed and sent. Text runs both ways between the
 * field and the model's draft: an edit writes the draft, a changed draft writes the field, and a
 * comparison on both sides keeps the two from echoing each other. Whether Send is enabled comes
 * from the model's canSend, read again when the draft, the sending state or the history loading
 * changes. The press itself only runs the callback given at construction, so the owner decides
 * what sending means.
 */
#include "MarviskMac/Answers/ConversationComposer.h"

#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace mvk {

namespace {

using ModelSignal = void (ConversationModel::*)();
// Feeds Send's tooltip only. The pane registers the working shortcut with its own key list and
// ComposerField::keyPressEvent tests the same keys, so a change of keys has to be made in all
// three places.
QKeySequence sendKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Return);
}
} // namespace

// ---- send button ----

SendButton::SendButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("send"));
    setAccessibleName(QStringLiteral("Send"));
    setToolTip(tooltipWithShortcut(QStringLiteral("Send"), sendKeys()));
    setCursor(Qt::PointingHandCursor);
    // Reachable by Tab, but a click does not take the focus, so the cursor stays in the field
    // after a press on Send.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    // paintEvent looks its colours up each time, so a repaint is enough when the theme changes.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

// Only the circle counts as the button. The point (2, 2) lies about 17 from the centre at (14,
// 14), outside the radius of 14, so a press there is passed on to the composer, which focuses the
// field.
bool SendButton::hitButton(const QPoint &pos) const
{
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    return circle.contains(pos);
}

void SendButton::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.color(isEnabled() ? ThemeColor::accent : ThemeColor::surfaceLight));
    // Focused, the circle draws in from the ring so the ring shows against the fill.
    p.drawEllipse(hasFocus() ? QRectF(rect()).adjusted(3, 3, -3, -3) : QRectF(rect()));
    if (hasFocus())
        theme.paintFocusRingInside(p, rect(), height() / 2.0 - 0.75); // a circle
    const QColor arrow = isEnabled() ? QColor(Qt::white) : theme.color(ThemeColor::textMuted);
    // Centred by hand: 7 + 14 + 7 = 28, so this rectangle has to change with sizeHint.
    const QRect icon(7, 7, 14, 14);
    symbolIcon(QStringLiteral("arrow.up"), arrow, MacTheme::pointSize(12) * 1.4).paint(&p, icon);
}

// ---- field ----

ComposerField::ComposerField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("composer"));
    setAccessibleName(QStringLiteral("Message"));
    setFrameShape(QFrame::NoFrame);
    setFont(MacTheme::font(ThemeFont::composer));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // With no margin in the document, preferredHeight can work from the line count alone.
    document()->setDocumentMargin(0);
    auto apply = [this] {
        QPalette p = palette();
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, MacTheme::instance().color(ThemeColor::text));
        p.setColor(QPalette::PlaceholderText, MacTheme::instance().color(ThemeColor::textMuted));
        setPalette(p);
    };
    // The palette holds copies of the colours, so they are set once now and again at each theme
    // change.
    apply();
    connect(&MacTheme::instance(), &MacTheme::changed, this, apply);
}

// Counts lines as laid out, so a wrapped paragraph counts once per visual line; a block without
// laid-out lines counts as one. With a line spacing of 17, an empty field gets 2 * 17 + 4 = 38,
// and 15 lines get 10 * 17 + 4 = 174 and scroll.
int ComposerField::preferredHeight() const
{
    int lines = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    const int line = QFontMetrics(font()).lineSpacing();
    return std::clamp(lines, 2, 10) * line + 4;
}

bool ComposerField::event(QEvent *event)
{
    // Ctrl+K opens the palette, here too: the field's own binding of it (delete to the end
    // of the line) gives way.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (QKeySequence(key->keyCombination()) == MarviskCommands::shortcut(MenuCommand::search)) {
            // An ignored override leaves the key to the shortcut system; an accepted one would
            // come back to the field as a plain key press. Returning true skips the base class,
            // which would accept it.
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ComposerField::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Return is the Send button's shortcut (the pane's); here it never adds a line.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Tests the flag instead of comparing the whole set, because the keypad's Enter carries a
    // keypad modifier as well.
    if (enter && event->modifiers().testFlag(Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event); // Return alone adds a line
}

// ---- composer ----

ConversationComposer::ConversationComposer(ConversationModel *model, const QString &placeholder,
                                           std::function<void()> onAddDocuments, std::function<void()> onSend,
                                           QWidget *parent)
    : QWidget(parent), m_model(model), m_onSend(std::move(onSend))
{
    setObjectName(QStringLiteral("composer-box"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 13, 12, 10);
    stack->setSpacing(8);
    m_field = new ComposerField(this);
    m_field->setPlaceholderText(placeholder);
    stack->addWidget(m_field);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_add = new IconButton(QStringLiteral("plus"), MacTheme::pointSize(14), QSize(26, 26), this);
    m_add->setObjectName(QStringLiteral("add-documents"));
    m_add->setAccessibleName(QStringLiteral("Add documents"));
    m_add->setToolTip(
        tooltipWithShortcut(QStringLiteral("Add documents to this deal"), QKeySequence(Qt::CTRL | Qt::Key_O)));
    connect(m_add, &QAbstractButton::clicked, this, [onAddDocuments = std::move(onAddDocuments)] {
        if (onAddDocuments)
            onAddDocuments();
    });
    m_send = new SendButton(this);
    connect(m_send, &QAbstractButton::clicked, this, [this] {
        if (m_onSend)
            m_onSend();
    });
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    stack->addLayout(buttons);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 10));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    setGraphicsEffect(shadow);

    // followDraft's setPlainText also lands here, but the model then already holds that text, so
    // the draft is not written back. The height is updated for typed and for followed text alike.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_model && m_model->draft() != m_field->toPlainText())
            m_model->setDraft(m_field->toPlainText());
        updateHeight();
    });
    if (m_model) {
        connect(m_model, &ConversationModel::draftChanged, this, &ConversationComposer::followDraft);
        for (ModelSignal signal :
             std::initializer_list<ModelSignal>{&ConversationModel::draftChanged, &ConversationModel::isSendingChanged,
                                                &ConversationModel::isLoadingHistoryChanged})
            connect(m_model, signal, this, &ConversationComposer::updateSend);
    }
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
    // The signals report later changes only, so a draft the model already holds is fetched here.
    followDraft();
    updateSend();
    updateHeight();
}

void ConversationComposer::followDraft()
{
    if (!m_model)
        return;
    // An equal text leaves the field (and its cursor) alone. A text set from elsewhere (a
    // suggestion, the other state's field) puts the cursor at its end, so typing adds to it.
    if (m_field->toPlainText() != m_model->draft()) {
        // setPlainText puts the cursor at the start and drops the undo history, which is why an
        // equal text must not get this far.
        m_field->setPlainText(m_model->draft());
        m_field->moveCursor(QTextCursor::End);
    }
}

void ConversationComposer::updateSend()
{
    m_send->setEnabled(m_model && m_model->canSend());
    m_send->update();
}

void ConversationComposer::updateHeight()
{
    m_field->setFixedHeight(m_field->preferredHeight());
}

void ConversationComposer::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

// Reached by presses on the bare surface and by those a child ignores.
void ConversationComposer::mousePressEvent(QMouseEvent *event)
{
    focusField();
    QWidget::mousePressEvent(event);
}

void ConversationComposer::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.color(ThemeColor::border), 1));
    p.setBrush(theme.color(ThemeColor::surface));
    // A pen 1 wide is centred on its path, so the inset of 0.5 keeps the whole outline inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace mvk
