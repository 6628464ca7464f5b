#pragma once
// The centre column for one deal: the empty state (title, composer, three suggested
// questions) or the conversation (transcript with the running question's status, error
// banner, composer, web toggle, stop button and disclaimer). It reads the deal's
// ConversationModel and calls its operations; a new deal gets a new pane.
//
// Tasks: the restore task is the pane's and is cancelled when the pane goes; sending and
// the banner's action run as tasks of the model that outlive the pane and never touch it.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskMac/Shell/SourceSelection.h"

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;

namespace mvk {

class ConversationComposer;
class ConversationModel;
class ErrorBanner;
class LineLimitedLabel;
class MessageRow;
class StatusLine;
class StopButton;
class WebToggle;

class ConversationPane : public QWidget
{
    Q_OBJECT
public:
    using OpenSource = std::function<void(const SourceSelection &)>;

    static const QStringList &suggestedQuestions();
    // "What do you need on " + name + "?".
    static QString emptyTitle(const QString &dealName);

    ConversationPane(ConversationModel *model, QString dealName, QUrl webAppURL, std::function<void()> onAddDocuments,
                     OpenSource onOpenSource, QWidget *parent = nullptr);
    ~ConversationPane() override;

    bool showsEmptyState() const;
    ConversationComposer *composer() const; // the one of the state shown
    QList<MessageRow *> rows() const { return m_rowOrder; }
    QScrollArea *transcript() const { return m_scroll; }
    // Whether the transcript follows its last message (from the start and from each change
    // of that message's text, until it is scrolled by hand), and whether the eased scroll to
    // it is under way.
    bool followsLastMessage() const { return m_followsLast; }
    bool isScrolling() const;
    // The banner action's title for the model's follow-up action, or none.
    std::optional<QString> bannerActionTitle() const;
    // Runs the banner's action as the model's state is now (a click does this).
    void runBannerAction();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildEmptyState();
    QWidget *buildConversationState();
    void refreshState();
    void refreshBanners();
    void refreshFooter();
    void syncRows();
    void updateRow(int row);
    void refreshTrailing();
    void scrollToLastMessage();
    void keepScrollAnchor();
    int lastMessageScrollTarget() const;
    void setScrollValue(int value);
    void sendDraft();

    QPointer<ConversationModel> m_model;
    QString m_dealName;
    QUrl m_webAppURL;
    std::function<void()> m_onAddDocuments;
    OpenSource m_onOpenSource;
    TaskHandle m_restore;
    bool m_restoreStarted = false;

    QStackedWidget *m_states = nullptr;
    QWidget *m_empty = nullptr;
    LineLimitedLabel *m_emptyTitle = nullptr;
    QWidget *m_conversation = nullptr;
    ConversationComposer *m_emptyComposer = nullptr;
    ConversationComposer *m_composer = nullptr;
    QVBoxLayout *m_emptyBannerSlot = nullptr;
    QVBoxLayout *m_bannerSlot = nullptr;
    WebToggle *m_emptyWeb = nullptr;
    WebToggle *m_web = nullptr;
    StopButton *m_stop = nullptr;
    QLabel *m_webNote = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_transcriptContent = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QHash<QString, MessageRow *> m_rowsById;
    QList<MessageRow *> m_rowOrder;
    QWidget *m_trailing = nullptr; // stopped note, credit card, status line, spinner
    QVBoxLayout *m_trailingLayout = nullptr;
    StatusLine *m_status = nullptr;
    QString m_lastMessageText;
    QVariantAnimation *m_scrollAnimation = nullptr; // 0 to 1, eased
    bool m_followsLast = true;
    int m_scrollGap = 0;        // from the scroll position to the last message when the scroll began
    int m_bottomDistance = 0;   // from the scroll position to the bottom, kept when not following
    bool m_settingScroll = false;
};

} // namespace mvk
