#pragma once
// The workspace's left column: the navigation buttons, three command rows (new
// conversation, search, local underwriting), the user's deals with their conversations
// in a virtualised list (only the rows on screen are drawn), and the account footer.
// Every click is carried out by the root model or a deal's conversation list model.
#include "MarviskMac/Widgets/WindowIds.h"

#include <QListView>
#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

#include <functional>

class QLabel;

namespace mvk {

class AccountFooter;
class MacAppModel;
class ProgressSpinner;
class QuietRowButton;
class SidebarListModel;
class WindowNavButtons;

// The deal list: paints the rows of SidebarListModel and reports clicks by row.
class SidebarDealList : public QListView
{
    Q_OBJECT
public:
    static constexpr int kHorizontalPadding = 10;
    static constexpr int kFoldToggleWidth = 22;

    explicit SidebarDealList(QWidget *parent = nullptr);

    // Where in a header row the fold toggle ends (list coordinates).
    static bool isOnFoldToggle(int x) { return x < kHorizontalPadding + kFoldToggleWidth; }

Q_SIGNALS:
    void rowClicked(int row, bool onFoldToggle);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
};

class SidebarView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 256;

    SidebarView(MacAppModel *app, std::function<void(const QString &)> openWindow, QWidget *parent = nullptr);

    SidebarListModel *rows() const { return m_rows; }
    SidebarDealList *dealList() const { return m_list; }
    QuietRowButton *newConversationRow() const { return m_newConversation; }
    QuietRowButton *searchRow() const { return m_search; }
    QuietRowButton *underwritingRow() const { return m_underwriting; }
    AccountFooter *footer() const { return m_footer; }
    WindowNavButtons *navButtons() const { return m_nav; }
    // The centred state over the list: the spinner or "No deals yet" (hidden otherwise).
    ProgressSpinner *listSpinner() const { return m_spinner; }
    QLabel *emptyLabel() const { return m_empty; }

    // What a click on a row does (also used by keyboard activation).
    void activateRow(int row, bool onFoldToggle);
    // Starts the first load of each unfolded deal whose header is on screen.
    void startVisibleLoads();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void chooseDeal(const QString &dealId);
    void updateCommandRows();
    void updateListState();
    void updateFooter();
    void placeListState();
    QCoro::Task<void> loadFirstPage(QString dealId);
    QCoro::Task<void> showConversation(QString dealId, QString sessionId);
    QCoro::Task<void> loadMore(QString dealId);

    QPointer<MacAppModel> m_app;
    std::function<void(const QString &)> m_openWindow;
    WindowNavButtons *m_nav = nullptr;
    QuietRowButton *m_newConversation = nullptr;
    QuietRowButton *m_search = nullptr;
    QuietRowButton *m_underwriting = nullptr;
    SidebarListModel *m_rows = nullptr;
    SidebarDealList *m_list = nullptr;
    ProgressSpinner *m_spinner = nullptr;
    QLabel *m_empty = nullptr;
    AccountFooter *m_footer = nullptr;
};

} // namespace mvk
