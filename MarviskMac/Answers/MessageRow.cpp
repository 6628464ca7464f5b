/*
 * Builds one of two widget trees from the message's role and from then on feeds new data into that
 * tree. A changed question replaces the bubble's text and width limit; a changed answer goes to
 * the Markdown view, and then updateAnswer brings the rest of the row in line. Chips, suggestions
 * and copy button are made when first needed and later hidden, not deleted, so their accessors may
 * return null or a hidden widget.
 */
#include "MarviskMac/Answers/MessageRow.h"

#include "MarviskMac/Answers/AnswerMarkdownView.h"
#include "MarviskMac/Answers/AnswerWidgets.h"
#include "MarviskMac/Answers/CopyAnswerButton.h"
#include "MarviskMac/Answers/SearchSuggestionsView.h"
#include "MarviskMac/Answers/SourceChips.h"
#include "MarviskMac/Shell/VellMark.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mvk {

MessageRow::MessageRow(const ChatMessage &message, OpenSource onOpenSource, QWidget *parent)
    : QWidget(parent), m_message(message), m_onOpenSource(std::move(onOpenSource))
{
    setObjectName(message.id);
    if (message.role == ChatMessage::Role::user)
        buildQuestion();
    else
        buildAnswer();
}

// Stopped is tested first, so a message that is both stopped and not final reads as stopped.
QString MessageRow::headerSuffix(const ChatMessage &message)
{
    if (message.wasStopped)
        return QStringLiteral("\u00B7 Stopped");
    if (!message.isFinal)
        return QStringLiteral("\u00B7 Draft");
    return {};
}

void MessageRow::buildQuestion()
{
    // The bubble is as wide as its longest line and leaves at least 80 points on its leading
    // side: the row's layout gives it what is left up to that width, in the same pass that
    // lays the row out (a width set from the row's last width would hold the row at it and
    // take a pass per step to narrow).
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacerItem(new QSpacerItem(80, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    auto *bubble = new RoundedBox(14, ThemeColor::surfaceLight, std::nullopt, this);
    m_bubbleBox = bubble;
    bubble->setObjectName(QStringLiteral("question-bubble"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The bubble's height depends on how its text wraps at the width it gets, so the layout has to
    // ask for it by width.
    policy.setHeightForWidth(true);
    bubble->setSizePolicy(policy);
    auto *inner = new QVBoxLayout(bubble);
    inner->setContentsMargins(14, 9, 14, 9);
    m_bubble = answerLabel(m_message.text, MacTheme::font(ThemeFont::composer), ThemeColor::text, bubble, true);
    m_bubble->setObjectName(QStringLiteral("question-text"));
    inner->addWidget(m_bubble);
    row->addWidget(bubble, 0, Qt::AlignTop);
    fitBubble();
}

// Sets only an upper limit; a narrower row still shrinks the bubble and wraps the text. It must
// run again after each change of text.
void MessageRow::fitBubble()
{
    const QFontMetrics fm(m_bubble->font());
    int ideal = 0;
    for (const QString &line : m_message.text.split(u'\n'))
        ideal = std::max(ideal, fm.horizontalAdvance(line));
    // The bubble's left and right margins, 14 each.
    const int padding = 28;
    // The 2 extra pixels are slack beyond the measured width. A longest line of 100 gives 130; an
    // empty text gives the floor of 48.
    m_bubbleBox->setMaximumWidth(std::max(padding + 20, ideal + padding + 2));
}

void MessageRow::buildAnswer()
{
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(7);
    header->addWidget(new VellMark(15, this));
    const QFont font = MacTheme::font(ThemeFont::caption);
    header->addWidget(answerLabel(QStringLiteral("Deal lead"), font, ThemeColor::textMuted, this));
    m_suffix = answerLabel(QString(), font, ThemeColor::textMuted, this);
    m_suffix->setObjectName(QStringLiteral("answer-suffix"));
    header->addWidget(m_suffix);
    header->addStretch(1);
    m_stack->addLayout(header);
    m_answer = new AnswerMarkdownView(m_message.text, m_message.citations, m_onOpenSource, this);
    m_answer->setObjectName(QStringLiteral("answer-text"));
    m_stack->addWidget(m_answer);
    updateAnswer();
}

void MessageRow::setMessage(const ChatMessage &message)
{
    if (message == m_message)
        return;
    m_message = message;
    // The bubble exists only in a question row, so it decides the branch. The new message's role
    // is not looked at: a row keeps the kind it was built with.
    if (m_bubble) {
        m_bubble->setText(message.text);
        fitBubble();
        return;
    }
    m_answer->setAnswer(message.text, message.citations);
    if (message.isFinal)
        m_answer->flush(); // a finished answer shows at once
    updateAnswer();
}

void MessageRow::updateAnswer()
{
    const QString suffix = headerSuffix(m_message);
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());

    if (!m_message.citations.isEmpty()) {
        if (!m_chips) {
            m_chips = new SourceChips(m_message.citations, m_onOpenSource, this);
            // The header is item 0 and the answer item 1, so the gap becomes item 2 and the chips
            // item 3. Placing them relative to the answer keeps them above suggestions or a copy
            // button that came earlier.
            m_stack->insertSpacing(m_stack->indexOf(m_answer) + 1, 4);
            m_stack->insertWidget(m_stack->indexOf(m_answer) + 2, m_chips);
        } else {
            m_chips->setCitations(m_message.citations);
        }
    } else if (m_chips) {
        m_chips->setCitations({});
    }
    if (m_chips)
        m_chips->setVisible(!m_message.citations.isEmpty());

    if (!m_message.searchSuggestions.isEmpty()) {
        if (!m_suggestions) {
            m_suggestions = new SearchSuggestionsView(m_message.searchSuggestions, {}, this);
            // Suggestions go just before an existing copy button, or at the end when there is none
            // yet; the button is appended later, so it stays last either way.
            const int at = m_copy ? m_stack->indexOf(m_copy) : m_stack->count();
            m_stack->insertWidget(at, m_suggestions);
        } else {
            m_suggestions->setSnippets(m_message.searchSuggestions);
        }
    }
    // Having snippets is not enough: with no view made for them, the widget would be an empty item
    // in the stack.
    if (m_suggestions) // no views without the web view module
        m_suggestions->setVisible(!m_message.searchSuggestions.isEmpty() && !m_suggestions->snippetViews().isEmpty());

    // A draft, or a final answer of white space only, offers nothing to copy. The button is hidden
    // again if a later message fails this test.
    const bool copyable = m_message.isFinal && !m_message.text.trimmed().isEmpty();
    if (copyable && !m_copy) {
        m_copy = new CopyAnswerButton(m_message.text, this);
        m_stack->addWidget(m_copy, 0, Qt::AlignLeft);
    }
    if (m_copy) {
        // The button holds its own copy of the text, so it is refreshed on each update.
        m_copy->setAnswerText(m_message.text);
        m_copy->setVisible(copyable);
    }
}

} // namespace mvk
