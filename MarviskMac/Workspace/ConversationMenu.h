#pragma once
// The current conversation's title in the top bar, as a button that opens a menu of the
// selected deal's conversations (the one shown checked) ending in "New conversation".
// The menu is built afresh on every click, so it always lists the current conversations.
#include <QAbstractButton>
#include <QPointer>
#include <qcorotask.h>

class QMenu;

namespace mvk {

class MacAppModel;
struct Deal;

class ConversationMenu : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kMaxTitleCharacters = 70;

    ConversationMenu(MacAppModel *app, QWidget *parent = nullptr);

    // The deal whose conversations are listed (the top bar passes the selected deal).
    void setDeal(const QString &dealId, const QString &dealName);
    const QString &dealId() const { return m_dealId; }
    // The conversation model's first question, or "New conversation".
    QString currentTitle() const;
    // The title as drawn at the current width, cut at the end when it does not fit.
    QString shownTitle() const;

    // A new menu of the deal's conversations; the caller owns it. Titles are plain text.
    static QMenu *buildConversationMenu(MacAppModel *app, const QString &dealId, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void refresh();

Q_SIGNALS:
    // The menu was built and is about to be shown (tests read it here).
    void menuAboutToShow(QMenu *menu);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void popUp();
    static QCoro::Task<void> openConversation(QPointer<MacAppModel> app, QString dealId, QString sessionId);

    QPointer<MacAppModel> m_app;
    QString m_dealId;
    QString m_dealName;
    QString m_title;
};

} // namespace mvk
