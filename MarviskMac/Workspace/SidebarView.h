#pragma once
// The workspace's left column: the navigation buttons, three command rows (new
// conversation, search, local underwriting), the user's deals with their conversations
// in a virtualised list (only the rows on screen are drawn), and the account footer.
// Every click is carried out by the root model or a deal's conversation list model.
#include "MarviskMac/Widgets/WindowIds.h"

#include <QBasicTimer>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

#include <functional>

class QKeyEvent;
class QLabel;

namespace mvk {

class AccountFooter;
class MacAppModel;
class ProgressSpinner;
class QuietRowButton;
class SidebarListModel;
class WindowNavButtons;

class SidebarDealList;

// Stands for one row of the deal list, or one part of a row ("toggle", "approvals",
// "spinner"), towards assistive technology: its accessible element is made for it, and it
// carries the row's accessibility identifier as its object name.
class SidebarRowHandle : public QObject
{
    Q_OBJECT
public:
    SidebarRowHandle(SidebarDealList *list, QString rowKey, QString part);
    SidebarDealList *list() const;
    const QString &rowKey() const { return m_rowKey; }
    const QString &part() const { return m_part; }

private:
    QString m_rowKey;
    QString m_part;
};

// The deal list: paints the rows of SidebarListModel and reports clicks by row. It stands
// in for the rows' buttons, so it gives what buttons give: it takes the focus, the arrows
// move the current row, Return or Space activates it, Left and Right fold and unfold a
// deal, and each row is an element of its own for assistive technology.
class SidebarDealList : public QListView
{
    Q_OBJECT
public:
    static constexpr int kHorizontalPadding = 10;
    static constexpr int kFoldToggleWidth = 22;
    static constexpr int kSpinnerInterval = 80; // ms between spinner frames
    static constexpr int kSpinnerStep = 30;     // degrees per frame

    explicit SidebarDealList(QWidget *parent = nullptr);

    // Where in a header row the fold toggle ends (list coordinates).
    static bool isOnFoldToggle(int x) { return x < kHorizontalPadding + kFoldToggleWidth; }

    SidebarListModel *rows() const;
    // Shows `rows` and follows their rebuilds (the current row is kept by its key).
    void setRows(SidebarListModel *rows);
    // The current row (the keyboard's), or −1.
    int currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    void setCurrentRow(int row);

    // The spinners' turn: advanced on a timer while some row draws a spinner.
    int spinnerAngle() const { return m_spinnerAngle; }
    bool isAnimatingSpinners() const { return m_spinnerTimer.isActive(); }
    void advanceSpinners();

    // The object standing for a row (or a part of it) for assistive technology, named by its
    // accessibility identifier; made when first asked for and dropped with its row.
    SidebarRowHandle *accessibleRowObject(int row);
    SidebarRowHandle *accessiblePartObject(int row, const QString &part);

Q_SIGNALS:
    void rowClicked(int row, bool onFoldToggle);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class SidebarView;
    int nextActivatable(int from, int step) const;
    void rowsChanged();
    void followSpinners();

    QBasicTimer m_spinnerTimer;
    int m_spinnerAngle = 0;
    QString m_currentKey;
    QHash<QString, SidebarRowHandle *> m_accessibleObjects;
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
