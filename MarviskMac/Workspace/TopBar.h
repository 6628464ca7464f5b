#pragma once
// The bar across the top of the centre column: the navigation buttons while the sidebar
// is hidden, the conversation menu with the deal's name (dropped when the bar is too
// narrow for both), one toggle for each of five column panels and the panel column
// button. While a deal is selected it keeps that deal's conversation list and approvals
// loaded.
#include "MarviskMac/Shell/PanelView.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

class QLabel;

namespace mvk {

class CancellationToken;
class ConversationMenu;
class IconButton;
class MacAppModel;
class WindowNavButtons;

class TopBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 46;

    explicit TopBar(MacAppModel *app, QWidget *parent = nullptr);

    // The five panels with a button, in bar order.
    static const QList<PanelView> &panelList();

    WindowNavButtons *navButtons() const { return m_nav; }
    ConversationMenu *conversationMenu() const { return m_menu; }
    QLabel *dealNameLabel() const { return m_dealName; }
    IconButton *panelButton(PanelView view) const { return m_panelButtons.value(view); }
    IconButton *panelToggle() const { return m_panelToggle; }
    // Whether the deal name shows beside the menu at the current width.
    bool showsDealName() const;

public Q_SLOTS:
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutTitleGroup();
    void restartDealLoads();
    QCoro::Task<void> loadDeal(QString dealId, quint64 run);
    QCoro::Task<void> loadConversations(QString dealId);

    QPointer<MacAppModel> m_app;
    QWidget *m_navGroup;
    WindowNavButtons *m_nav;
    QWidget *m_titleGroup;
    ConversationMenu *m_menu;
    QLabel *m_dot;
    QLabel *m_dealName;
    QWidget *m_panelGroup;
    QHash<PanelView, IconButton *> m_panelButtons;
    IconButton *m_panelToggle;
    std::optional<QString> m_loadedFor;
    quint64 m_loadRun = 0;
};

// What the centre column shows without a selected deal: a spinner while the first deals
// load, the failure with "Try Again", or the note that there are no deals yet.
class NoDealView : public QWidget
{
    Q_OBJECT
public:
    enum class Content { nothing, loading, failed, noDeals };

    NoDealView(MacAppModel *app, QWidget *parent = nullptr);
    Content content() const { return m_content; }

Q_SIGNALS:
    void retryRequested();

public Q_SLOTS:
    void refresh();

private:
    QPointer<MacAppModel> m_app;
    Content m_content = Content::nothing;
    QWidget *m_spinner;
    QLabel *m_title;
    QLabel *m_detail;
    QWidget *m_retry;
};

} // namespace mvk
