/*
 * Shows one conversation in one of two states, an empty one with a title and suggested questions
 * or a transcript with a reply field, and keeps both in step with the model. Model signals lead to
 * refresh methods that read the model's current values, while clicks call the model and wait for
 * its signals to change the view. Longer operations run as tasks. The scroll position is decided
 * in keepScrollAnchor from three shared values: whether the view follows the last message, the
 * distance to the bottom, and the gap an animation is closing. Both states must be built before
 * signals are connected.
 */
#include "MarviskMac/Answers/ConversationPane.h"

#include "MarviskMac/Answers/AnswerWidgets.h"
#include "MarviskMac/Answers/ConversationComposer.h"
#include "MarviskMac/Answers/CreditLimitCard.h"
#include "MarviskMac/Answers/ErrorBanner.h"
#include "MarviskMac/Answers/MessageRow.h"
#include "MarviskMac/Answers/StatusLine.h"
#include "MarviskMac/Answers/StopButton.h"
#include "MarviskMac/Answers/StoppedNote.h"
#include "MarviskMac/Answers/WebToggle.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Shell/VellMark.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/LineLimitedLabel.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Widgets/ProgressSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mvk {

namespace {

using ModelSignal = void (ConversationModel::*)();

constexpr int kColumn = 680;
constexpr int kEmptyColumn = 640;

// `widget` at most `maxWidth` wide, centred, with side margins.
QWidget *centred(QWidget *widget, int maxWidth, int sides, QWidget *parent, int top = 0, int bottom = 0)
{
    // The widget has the only stretch factor, so it grows first, and what is left beyond maxWidth
    // is split between the two sides. With a row of 1000, sides of 28 and a maximum of 680, the
    // inner width is 944 and the remaining 264 gives 132 on either side. The widget becomes a
    // child of the row, so callers may create it without a parent.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(sides, top, sides, bottom);
    layout->addStretch(0);
    widget->setMaximumWidth(maxWidth);
    widget->setParent(row);
    layout->addWidget(widget, 1);
    layout->addStretch(0);
    return row;
}

void clearLayout(QLayout *layout)
{
    // takeAt hands the item over to the caller, so the item and its widget are both deleted here;
    // an item without a widget yields null, which delete accepts. The loop ends when takeAt
    // returns null on an empty layout.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Runs a model operation as a task of its own, not tied to the pane.
void launch(ConversationModel *model, QCoro::Task<void> (ConversationModel::*operation)())
{
    if (!model)
        return;
    QPointer<ConversationModel> target(model);
    // The model may be gone by the time the task body runs, so it is held weakly and checked
    // again; a coroutine that ends at once stands in for the operation then. This lambda is not a
    // coroutine itself: it only returns one, so no suspended frame depends on its captures.
    TaskHandle::launch([target, operation](CancellationToken) -> QCoro::Task<void> {
        if (!target)
            return []() -> QCoro::Task<void> { co_return; }();
        return (target.data()->*operation)();
    });
}

} // namespace

// Each string is both the chip's title and the text handed to the model's useSuggestion, so
// rewording one also changes the question asked.
const QStringList &ConversationPane::suggestedQuestions()
{
    static const QStringList questions{QStringLiteral("What is known, assumed and still unproven?"),
                                       QStringLiteral("What is missing from the data room?"),
                                       QStringLiteral("Where are the main risks?")};
    return questions;
}

QString ConversationPane::emptyTitle(const QString &dealName)
{
    return QStringLiteral("What do you need on ") + dealName + QLatin1Char('?');
}

ConversationPane::ConversationPane(ConversationModel *model, QString dealName, QUrl webAppURL,
                                   std::function<void()> onAddDocuments, OpenSource onOpenSource, QWidget *parent)
    : QWidget(parent), m_model(model), m_dealName(std::move(dealName)), m_webAppURL(std::move(webAppURL)),
      m_onAddDocuments(std::move(onAddDocuments)), m_onOpenSource(std::move(onOpenSource))
{
    setObjectName(QStringLiteral("conversation-pane"));
    setThemeBackground(this, ThemeColor::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    layout->addWidget(m_states);
    // Both states exist for the life of the pane, and refreshState only switches between them.
    // Their two composers are bound to the same draft, which is how typed text carries over from
    // one to the other.
    m_empty = buildEmptyState();
    m_conversation = buildConversationState();
    m_states->addWidget(m_empty);
    m_states->addWidget(m_conversation);

    if (m_model) {
        ConversationModel *m = m_model;
        for (ModelSignal signal : std::initializer_list<ModelSignal>{&ConversationModel::sessionIdChanged,
                                                                     &ConversationModel::isLoadingHistoryChanged,
                                                                     &ConversationModel::isSendingChanged})
            connect(m, signal, this, &ConversationPane::refreshState);
        // Rows come first, so the transcript is already filled when refreshState brings it to the
        // front.
        connect(m, &ConversationModel::messagesChanged, this, [this] {
            syncRows();
            refreshState();
        });
        // A change within one message takes this shorter way and leaves the other rows and their
        // order alone.
        connect(m, &ConversationModel::messageChanged, this, &ConversationPane::updateRow);
        for (ModelSignal signal : std::initializer_list<ModelSignal>{
                 &ConversationModel::errorMessageChanged, &ConversationModel::retryTextChanged,
                 &ConversationModel::canReloadAnswerChanged, &ConversationModel::uncheckedTurnChanged})
            connect(m, signal, this, &ConversationPane::refreshBanners);
        for (ModelSignal signal : std::initializer_list<ModelSignal>{
                 &ConversationModel::webEnabledChanged, &ConversationModel::webAvailableChanged,
                 &ConversationModel::webNoteChanged, &ConversationModel::isSendingChanged})
            connect(m, signal, this, &ConversationPane::refreshFooter);
        for (ModelSignal signal : std::initializer_list<ModelSignal>{
                 &ConversationModel::turnWasStoppedChanged, &ConversationModel::creditLimitChanged,
                 &ConversationModel::progressMessageChanged, &ConversationModel::turnStartedAtChanged,
                 &ConversationModel::isLoadingHistoryChanged})
            connect(m, signal, this, &ConversationPane::refreshTrailing);
        // Focus requests after the pane was built move the focus to the composer.
        connect(m, &ConversationModel::focusRequestChanged, this, [this] {
            // A hidden pane ignores the request and does not keep it for later.
            if (isVisible())
                composer()->focusField();
        });
    }
    // Ctrl+Return is the shown Send button's key wherever the focus is in the pane (and
    // only there: the palette and sheets over the window have keys of their own).
    auto *send = new QShortcut(this);
    send->setObjectName(QStringLiteral("send-shortcut"));
    // Return on the main keys and Enter on the keypad are different keys to Qt, so both are
    // listed.
    send->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    send->setContext(Qt::WidgetWithChildrenShortcut);
    connect(send, &QShortcut::activated, this, [this] {
        if (SendButton *button = composer()->sendButton(); button->isEnabled())
            button->click();
    });
    // The transcript's anchor is its bottom: the last message's bottom while it follows
    // that message, else the distance to the content's bottom. The eased scroll to the last
    // message closes the gap it started with while the content goes on changing.
    m_scrollAnimation = new QVariantAnimation(this);
    // The animated value is the share of the gap already closed, not a scroll position. That lets
    // the target move while the animation runs.
    m_scrollAnimation->setStartValue(0.0);
    m_scrollAnimation->setEndValue(1.0);
    m_scrollAnimation->setDuration(150);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_scrollAnimation->setEasingCurve(easeOut);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this, &ConversationPane::keepScrollAnchor);
    // Runs once more after the animation has stopped, when no gap is left to subtract, so the view
    // ends exactly on the target.
    connect(m_scrollAnimation, &QVariantAnimation::finished, this, &ConversationPane::keepScrollAnchor);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &ConversationPane::keepScrollAnchor);
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // A scroll the pane did not make (wheel, keys, the bar, a focused control brought
        // into view) ends the following until the last message's text changes again.
        if (!m_settingScroll) {
            m_followsLast = false;
            m_scrollAnimation->stop();
        }
        // Recorded for the pane's own scrolls too, so the distance is current at the moment the
        // following ends. With a maximum of 900 and a value of 700 it is 200.
        m_bottomDistance = bar->maximum() - value;
    });

    // Signals tell of later changes only, so what the model already holds is read once here.
    syncRows();
    refreshState();
    refreshBanners();
    refreshFooter();
    refreshTrailing();
}

ConversationPane::~ConversationPane()
{
    // Only the restoring of the history ends with the pane. Operations started through launch
    // leave no handle here, so closing the pane does not cancel them.
    m_restore.cancel();
}

void ConversationPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_restoreStarted || !m_model)
        return;
    // Set before the task starts, so hiding and showing the pane again does not restore a second
    // time. Without a model the flag stays false.
    m_restoreStarted = true;
    QPointer<ConversationModel> model(m_model);
    m_restore = TaskHandle::launch([model](CancellationToken token) -> QCoro::Task<void> {
        if (!model)
            return []() -> QCoro::Task<void> { co_return; }();
        return model->restoreLastConversation(std::move(token));
    });
}

// The available width repeats the numbers of buildEmptyState: margins of 28 on both sides, the
// mark's 34 and the row spacing of 12. At a width of 700 that leaves 598, so a title that needs
// 650 is fixed at 598 and wraps, while one that needs 300 keeps 300. The floor of 120 keeps the
// width positive in a very narrow pane. A change to those margins has to be made here too.
void ConversationPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The title takes one line where it fits and wraps (to two at most) where it does not.
    const int available = std::max(120, width() - 2 * 28 - 34 - 12);
    const int ideal = QFontMetrics(m_emptyTitle->font()).horizontalAdvance(m_emptyTitle->fullText()) + 2;
    m_emptyTitle->setFixedWidth(std::min(ideal, available));
}

// Without a model this is false, so the pane then shows the conversation state.
bool ConversationPane::showsEmptyState() const
{
    return m_model && m_model->showsEmptyState();
}

// Chosen from the model and not from the page now in front; the two agree once refreshState has
// run.
ConversationComposer *ConversationPane::composer() const
{
    return showsEmptyState() ? m_emptyComposer : m_composer;
}

// Both composers send through here. canSend is tested again, so the rule holds whatever state the
// button was in.
void ConversationPane::sendDraft()
{
    if (m_model && m_model->canSend())
        launch(m_model, &ConversationModel::sendDraft);
}

QWidget *ConversationPane::buildEmptyState()
{
    auto *state = new QWidget;
    state->setObjectName(QStringLiteral("conversation-empty"));
    auto *stack = new QVBoxLayout(state);
    stack->setContentsMargins(28, 0, 28, 0);
    stack->setSpacing(24);
    stack->addStretch(1);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addStretch(1);
    titleRow->addWidget(new VellMark(34, state), 0, Qt::AlignVCenter);
    // Two lines at most, each as tall as its text: a long deal name in a narrow column ends in
    // an ellipsis on the second line instead of a third line cut at its top and bottom.
    auto *title = new LineLimitedLabel(emptyTitle(m_dealName), 2, Qt::ElideRight, state);
    title->setFont(MacTheme::font(ThemeFont::serifDisplay));
    setThemeTextColor(title, ThemeColor::text);
    title->setObjectName(QStringLiteral("empty-title"));
    title->setAlignment(Qt::AlignCenter);
    m_emptyTitle = title;
    titleRow->addWidget(title, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    stack->addLayout(titleRow);

    auto *block = new QWidget;
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(4);
    m_emptyComposer = new ConversationComposer(m_model, QStringLiteral("Ask the deal team"), m_onAddDocuments,
                                               [this] { sendDraft(); }, block);
    blockLayout->addWidget(m_emptyComposer);
    auto *webRow = new QHBoxLayout;
    m_emptyWeb = new WebToggle(block);
    // The toggle does not flip itself: the model is asked, and webEnabledChanged brings the new
    // value to both toggles through refreshFooter.
    connect(m_emptyWeb, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->setWebEnabled(!m_model->webEnabled());
    });
    webRow->addWidget(m_emptyWeb);
    webRow->addStretch(1);
    auto *webRowBox = new QWidget(block);
    // The box keeps its height when refreshFooter hides the toggle, so the chips below do not
    // jump.
    webRowBox->setFixedHeight(30);
    webRowBox->setLayout(webRow);
    webRow->setContentsMargins(0, 0, 0, 0);
    blockLayout->addWidget(webRowBox);
    stack->addWidget(centred(block, kEmptyColumn, 0, state));

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addStretch(1);
    for (const QString &question : suggestedQuestions()) {
        QPushButton *chip = chipButton(question, QStringLiteral("suggested-question"), state);
        // The question goes to the model, not to the field. If it becomes the draft, the composer
        // picks it up from there and puts the cursor at its end.
        connect(chip, &QPushButton::clicked, this, [this, question] {
            if (m_model)
                m_model->useSuggestion(question);
        });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    stack->addLayout(chips);

    auto *bannerBox = new QWidget;
    m_emptyBannerSlot = new QVBoxLayout(bannerBox);
    m_emptyBannerSlot->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(centred(bannerBox, kEmptyColumn, 0, state));
    // Together with the stretch of 1 at the top this sets the block above the middle: of 300
    // spare, 100 go above it and 200 below.
    stack->addStretch(2);
    return state;
}

QWidget *ConversationPane::buildConversationState()
{
    auto *state = new QWidget;
    state->setObjectName(QStringLiteral("conversation-state"));
    auto *stack = new QVBoxLayout(state);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_scroll = new QScrollArea(state);
    m_scroll->setObjectName(QStringLiteral("transcript"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is there from the start keeps the text from wrapping anew when the content first
    // outgrows the view.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    auto *contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(28, 18, 28, 12);
    contentRow->addStretch(0);
    m_transcriptContent = new QWidget(content);
    m_transcriptContent->setMaximumWidth(kColumn);
    m_rowsLayout = new QVBoxLayout(m_transcriptContent);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(22);
    // Shares the layout with the message rows. syncRows inserts rows from index 0, so this widget
    // and the stretch after it stay below them.
    m_trailing = new QWidget(m_transcriptContent);
    m_trailingLayout = new QVBoxLayout(m_trailing);
    m_trailingLayout->setContentsMargins(0, 0, 0, 0);
    m_trailingLayout->setSpacing(22);
    m_rowsLayout->addWidget(m_trailing);
    // Takes up spare height, so a short conversation sits at the top. It can also absorb a change
    // in a row's height without the content changing size, the case eventFilter deals with.
    m_rowsLayout->addStretch(1);
    contentRow->addWidget(m_transcriptContent, 1);
    contentRow->addStretch(0);
    setClearScrollContent(m_scroll, content);
    stack->addWidget(m_scroll, 1);

    auto *bannerBox = new QWidget;
    m_bannerSlot = new QVBoxLayout(bannerBox);
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(centred(bannerBox, kColumn, 28, state));

    // Created without a parent; centred makes it a child of its row.
    m_composer = new ConversationComposer(m_model, QStringLiteral("Reply to the deal team"), m_onAddDocuments,
                                          [this] { sendDraft(); });
    stack->addWidget(centred(m_composer, kColumn, 28, state, 10, 0));

    auto *footer = new QWidget;
    auto *footerStack = new QVBoxLayout(footer);
    footerStack->setContentsMargins(0, 0, 0, 0);
    footerStack->setSpacing(2);
    auto *controls = new QWidget(footer);
    // A fixed height keeps the composer in place when Stop appears and goes.
    controls->setFixedHeight(30);
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_web = new WebToggle(controls);
    connect(m_web, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->setWebEnabled(!m_model->webEnabled());
    });
    row->addWidget(m_web);
    row->addSpacing(8);
    row->addStretch(1);
    m_stop = new StopButton(controls);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->stopTurn();
    });
    row->addWidget(m_stop);
    footerStack->addWidget(controls);
    m_webNote = answerLabel(QString(), MacTheme::font(ThemeFont::footnote), ThemeColor::textSecondary, footer);
    m_webNote->setObjectName(QStringLiteral("web-note"));
    footerStack->addWidget(m_webNote);
    // One line, cut at its end with "…" where the column is too narrow; the accessible name
    // keeps the whole text.
    auto *disclaimer = new LineLimitedLabel(
        QStringLiteral("Not an audit or attestation. Check figures against their sources."), 1, Qt::ElideRight, footer);
    disclaimer->setFont(MacTheme::font(ThemeFont::footnote));
    setThemeTextColor(disclaimer, ThemeColor::textMuted);
    disclaimer->setObjectName(QStringLiteral("disclaimer"));
    disclaimer->setAlignment(Qt::AlignCenter);
    footerStack->addSpacing(2);
    footerStack->addWidget(disclaimer);
    stack->addWidget(centred(footer, kColumn, 28, state, 4, 8));
    return state;
}

void ConversationPane::refreshState()
{
    QWidget *shown = showsEmptyState() ? m_empty : m_conversation;
    if (m_states->currentWidget() == shown)
        return;
    // The pane has one composer focus: it goes from one state's field to the other's.
    ConversationComposer *leaving = shown == m_empty ? m_composer : m_emptyComposer;
    // Asked before the switch, because hiding the focused field takes its focus away. The window's
    // focus widget is used instead of hasFocus, so the answer is right even while the window is
    // not active.
    const bool focused = window()->focusWidget() == leaving->field();
    m_states->setCurrentWidget(shown);
    if (focused)
        composer()->focusField();
}

// The titles pair with the operations in runBannerAction. A new follow-up value needs a case in
// both, or the button's words and its effect come apart.
std::optional<QString> ConversationPane::bannerActionTitle() const
{
    if (!m_model)
        return std::nullopt;
    switch (m_model->followUpAction()) {
    case ConversationModel::FollowUpAction::retry:
        return QStringLiteral("Try again");
    case ConversationModel::FollowUpAction::loadAnswer:
        return QStringLiteral("Load the answer");
    case ConversationModel::FollowUpAction::checkAgain:
        return QStringLiteral("Check again");
    case ConversationModel::FollowUpAction::none:
        break;
    }
    return std::nullopt;
}

void ConversationPane::runBannerAction()
{
    if (!m_model)
        return;
    // Read again at the click: what applies now runs.
    switch (m_model->followUpAction()) {
    case ConversationModel::FollowUpAction::retry:
        launch(m_model, &ConversationModel::retryTurn);
        break;
    case ConversationModel::FollowUpAction::loadAnswer:
        launch(m_model, &ConversationModel::reloadAnswer);
        break;
    case ConversationModel::FollowUpAction::checkAgain:
        launch(m_model, &ConversationModel::checkUncheckedTurn);
        break;
    case ConversationModel::FollowUpAction::none:
        break;
    }
}

// Both slots are rebuilt from scratch, and cleared before the test, so an error that has gone
// takes its banner with it. The signals for the retry text, the reloadable answer and the
// unchecked turn lead here as well, because the action title is read from the model when the
// banner is made. The empty state's banner has no action.
void ConversationPane::refreshBanners()
{
    clearLayout(m_emptyBannerSlot);
    clearLayout(m_bannerSlot);
    if (!m_model || !m_model->errorMessage())
        return;
    const QString message = *m_model->errorMessage();
    m_emptyBannerSlot->addWidget(new ErrorBanner(message, std::nullopt, {}, m_emptyBannerSlot->parentWidget()));
    m_bannerSlot->addWidget(
        new ErrorBanner(message, bannerActionTitle(), [this] { runBannerAction(); }, m_bannerSlot->parentWidget()));
}

void ConversationPane::refreshFooter()
{
    if (!m_model)
        return;
    // Availability that is not known yet counts as available, so the toggles are hidden only on a
    // definite false.
    const bool shown = m_model->webAvailable().value_or(true);
    for (WebToggle *toggle : {m_emptyWeb, m_web}) {
        // Both toggles are set, including the one on the hidden page, so a switch of state shows
        // the right value at once. They are locked while a turn is being sent.
        toggle->setState(m_model->webEnabled(), !m_model->isSending());
        toggle->setVisible(shown);
    }
    m_stop->setVisible(m_model->isSending());
    m_webNote->setText(m_model->webNote().value_or(QString()));
    m_webNote->setVisible(m_model->webNote().has_value());
}

// Matches rows to messages by id, so a row that stays keeps its widget. Ids are taken to be unique
// in the list. With rows a, b, c and messages b, c, d, the rows b and c are updated, d is created
// and a is deleted.
void ConversationPane::syncRows()
{
    if (!m_model)
        return;
    const QList<ChatMessage> &messages = m_model->messages();
    QHash<QString, MessageRow *> kept;
    QList<MessageRow *> order;
    for (const ChatMessage &message : messages) {
        // take removes the row from the old map, so what is left there after the loop belongs to
        // messages that are gone.
        MessageRow *row = m_rowsById.take(message.id);
        if (row)
            row->setMessage(message);
        else {
            row = new MessageRow(message, m_onOpenSource, m_transcriptContent);
            // Installed on every row because which one is last changes; eventFilter then acts for
            // the last one only.
            row->installEventFilter(this);
        }
        kept.insert(message.id, row);
        order.append(row);
    }
    for (MessageRow *gone : std::as_const(m_rowsById))
        gone->deleteLater();
    m_rowsById = kept;
    // All kept rows leave the layout before the first goes back in, so index i is a row's final
    // place. For a new row, not in the layout yet, removeWidget does nothing.
    for (MessageRow *row : order)
        m_rowsLayout->removeWidget(row);
    for (int i = 0; i < order.size(); ++i)
        m_rowsLayout->insertWidget(i, order[i]);
    // Must be set before scrollToLastMessage, which measures the last row in this list.
    m_rowOrder = order;
    // Joins id and text, so a new last message and added text both count as a change, while an
    // update elsewhere in the list does not pull the view down.
    const QString lastText = messages.isEmpty() ? QString() : messages.last().id + messages.last().text;
    if (!messages.isEmpty() && lastText != m_lastMessageText)
        scrollToLastMessage();
    m_lastMessageText = lastText;
}

// Handles a change inside one message, such as text being added. An index outside the list is
// ignored, and a message without a row is left to syncRows, which also does the scrolling. Both
// methods compare and store the same m_lastMessageText, so one change of text starts one scroll.
void ConversationPane::updateRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->messages().size())
        return;
    const ChatMessage &message = m_model->messages()[row];
    MessageRow *view = m_rowsById.value(message.id);
    if (!view) {
        syncRows();
        return;
    }
    view->setMessage(message);
    if (row == m_model->messages().size() - 1) {
        const QString lastText = message.id + message.text;
        if (lastText != m_lastMessageText)
            scrollToLastMessage();
        m_lastMessageText = lastText;
    }
}

void ConversationPane::refreshTrailing()
{
    if (!m_model)
        return;
    // The status line is kept while it shows, so its dots and clock run on.
    const bool progress = m_model->progressMessage().has_value();
    // Deleted and set to null before the loop below, which compares items with this pointer to
    // decide what stays.
    if (m_status && !progress) {
        m_trailingLayout->removeWidget(m_status);
        delete m_status;
        m_status = nullptr;
    }
    // Removes all but the status line. Once that is the first item, the one after it is taken,
    // until the status line is alone. From note, status, spinner, the note goes first, then the
    // spinner, and then the loop breaks. Without a status line it runs until the layout is empty.
    while (m_trailingLayout->count() > 0) {
        QLayoutItem *item = m_trailingLayout->itemAt(0);
        if (item->widget() == m_status) {
            if (m_trailingLayout->count() == 1)
                break;
            item = m_trailingLayout->itemAt(1);
        }
        QWidget *w = item->widget();
        m_trailingLayout->removeItem(item);
        delete item;
        delete w;
    }
    // Next free index. It fixes the order from top to bottom: stopped note, credit card, status
    // line, history spinner. Parts that do not apply take no place.
    int at = 0;
    if (m_model->turnWasStopped()) {
        auto *note = new StoppedNote(m_trailing);
        m_trailingLayout->insertWidget(at++, note);
    }
    if (m_model->creditLimit()) {
        auto *card = new CreditLimitCard(*m_model->creditLimit(), m_webAppURL, {}, m_trailing);
        card->setObjectName(QStringLiteral("credit-limit"));
        m_trailingLayout->insertWidget(at++, card);
    }
    if (progress) {
        if (!m_status) {
            m_status = new StatusLine(*m_model->progressMessage(), m_model->turnStartedAt(), false, systemClock(),
                                      m_trailing);
            m_status->setObjectName(QStringLiteral("progress"));
        } else {
            m_status->setProgress(*m_model->progressMessage(), m_model->turnStartedAt());
        }
        // A kept status line is taken out and put back at its turn, behind the note and card just
        // inserted.
        m_trailingLayout->removeWidget(m_status);
        m_trailingLayout->insertWidget(at++, m_status);
    }
    if (m_model->isLoadingHistory()) {
        auto *spinnerRow = new QWidget(m_trailing);
        spinnerRow->setObjectName(QStringLiteral("history-loading"));
        auto *l = new QHBoxLayout(spinnerRow);
        l->setContentsMargins(0, 0, 0, 0);
        l->addStretch(1);
        l->addWidget(new ProgressSpinner(16, spinnerRow));
        l->addStretch(1);
        m_trailingLayout->insertWidget(at++, spinnerRow);
    }
    // Hidden when it has no content, since an empty visible widget would still cost the row
    // spacing of 22.
    m_trailing->setVisible(at > 0);
}

bool ConversationPane::eventFilter(QObject *watched, QEvent *event)
{
    // The last row can move or change its height without the content's height changing
    // (the layout's stretch takes up the difference, or the trailing items shrink as much):
    // no new scroll range then, so its own geometry re-anchors the view.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_rowOrder.isEmpty()
        && watched == m_rowOrder.last())
        keepScrollAnchor();
    return QWidget::eventFilter(watched, event);
}

bool ConversationPane::isScrolling() const
{
    return m_scrollAnimation->state() == QAbstractAnimation::Running;
}

// The scroll value that puts the last message's bottom at the viewport's bottom; trailing items
// below it are not counted. With the bottom at 1500 and a viewport of 600 the target is 900. With
// the bottom at 300 the difference is -300, and the clamp makes it the bar's minimum.
int ConversationPane::lastMessageScrollTarget() const
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (m_rowOrder.isEmpty())
        return bar->maximum();
    const MessageRow *last = m_rowOrder.last();
    if (!last->isVisible()) // a new row, not laid out yet: it goes below everything
        return bar->maximum();
    const int bottom = last->mapTo(m_scroll->widget(), QPoint(0, last->height())).y();
    return std::clamp(bottom - m_scroll->viewport()->height(), bar->minimum(), bar->maximum());
}

// Scrolls made by the pane go through here. valueChanged fires inside setValue, and the flag tells
// its handler that this is not the user's doing; without it the pane would end its own following.
// The rollback restores the earlier flag on return.
void ConversationPane::setScrollValue(int value)
{
    const QScopedValueRollback<bool> ours(m_settingScroll, true);
    m_scroll->verticalScrollBar()->setValue(value);
}

void ConversationPane::scrollToLastMessage()
{
    // The last message's bottom comes to the viewport's bottom, eased out over 0.15 s. The
    // gap is measured now; the layout that takes the new text comes later and moves the
    // target, which the scroll follows.
    m_followsLast = true;
    // With a target of 900 and a value of 700 the gap is 200. It is negative when the view is
    // below the target, and the scroll then runs upwards.
    m_scrollGap = lastMessageScrollTarget() - m_scroll->verticalScrollBar()->value();
    // start has no effect on a running animation, so it is stopped first to begin again at 0 with
    // the new gap. With no gap nothing is animated, but the following stays on, and later layout
    // changes are tracked directly.
    m_scrollAnimation->stop();
    if (m_scrollGap != 0)
        m_scrollAnimation->start();
}

// The one place that decides the position, run for each animation step, a new scroll range and a
// moved or resized last row.
void ConversationPane::keepScrollAnchor()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (!m_followsLast) {
        // Holds the distance to the bottom: with 200 recorded, a maximum that goes from 900 to
        // 1000 moves the value from 700 to 800. The lower bound applies when the content shrinks
        // to less than that distance.
        setScrollValue(std::max(bar->minimum(), bar->maximum() - m_bottomDistance));
        return;
    }
    // The share of the gap still open. With a gap of 200, a target of 900 and 0.25 done, the value
    // is 900 - 150 = 750; if new text moves the target to 950 at that moment, it is 800. When no
    // animation runs the share is 0 and the view sits on the target.
    const qreal left = isScrolling() ? 1.0 - m_scrollAnimation->currentValue().toReal() : 0.0;
    setScrollValue(lastMessageScrollTarget() - qRound(m_scrollGap * left));
}

} // namespace mvk
