#pragma once
// One transcript entry: the analyst's question as a bubble on the trailing side, or the
// deal team's answer on the leading side: a header ("Deal lead", "· Draft" or "· Stopped"),
// the rendered answer, its source chips, its search suggestions and a copy button. A
// streamed answer updates in place.
#include "MarviskMac/Conversation/ChatMessage.h"
#include "MarviskMac/Shell/SourceSelection.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace mvk {

class AnswerMarkdownView;
class CopyAnswerButton;
class SearchSuggestionsView;
class SourceChips;

class MessageRow : public QWidget
{
    Q_OBJECT
public:
    using OpenSource = std::function<void(const SourceSelection &)>;

    MessageRow(const ChatMessage &message, OpenSource onOpenSource, QWidget *parent = nullptr);

    // The same entry, changed (its text grew, it became final).
    void setMessage(const ChatMessage &message);
    const ChatMessage &message() const { return m_message; }

    // "· Stopped", "· Draft" or empty.
    static QString headerSuffix(const ChatMessage &message);

    AnswerMarkdownView *answerView() const { return m_answer; }
    SourceChips *chips() const { return m_chips; }
    SearchSuggestionsView *suggestions() const { return m_suggestions; }
    CopyAnswerButton *copyButton() const { return m_copy; }
    QLabel *bubbleLabel() const { return m_bubble; }

private:
    void buildQuestion();
    // The bubble's widest: its longest line.
    void fitBubble();
    void buildAnswer();
    void updateAnswer();

    ChatMessage m_message;
    OpenSource m_onOpenSource;
    QVBoxLayout *m_stack = nullptr;
    QLabel *m_bubble = nullptr;
    QWidget *m_bubbleBox = nullptr;
    QLabel *m_suffix = nullptr;
    AnswerMarkdownView *m_answer = nullptr;
    SourceChips *m_chips = nullptr;
    SearchSuggestionsView *m_suggestions = nullptr;
    CopyAnswerButton *m_copy = nullptr;
};

} // namespace mvk
