#pragma once
// The content of the main window: the deals sidebar, the centre column (top bar above the
// selected deal's conversation), the panel column and the reading pane, placed beside the
// conversation, floating over it or hidden by the window's width. It also hosts the
// palette overlay, the sign-in sheet, the file chooser and the window-wide drop of files,
// and starts the root model when first shown. It is a layout shell: state stays in the
// models.
#include "MarviskMac/Shell/PanelView.h"
#include "MarviskMac/Workspace/DropDecision.h"
#include "MarviskMac/Workspace/WorkspaceLayout.h"

#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

#include <functional>

class QFileDialog;
class QLabel;

namespace mvk {

class LoginSheet;
class MacAppModel;
class NoDealView;
class PEQoEDemoModel;
class PaletteView;
class PanelContainer;
class ReadingPane;
class SheetOverlay;
class SidebarView;
class TopBar;
struct Deal;

class WorkspaceView : public QWidget
{
    Q_OBJECT
public:
    using Placement = mvk::Placement;
    using OpenWindow = std::function<void(const QString &)>;
    // Builds a panel's content for a deal; null shows nothing. The panels' own issues
    // install theirs; until then a column panel shows a plain placeholder.
    using PanelFactory = std::function<QWidget *(PanelView view, const QString &dealId)>;
    // Builds the selected deal's conversation pane.
    using ConversationPaneFactory = std::function<QWidget *(const Deal &deal)>;

    WorkspaceView(MacAppModel *app, PEQoEDemoModel *underwriting, OpenWindow openWindow, QWidget *parent = nullptr);
    ~WorkspaceView() override;

    // Stands in for a column panel whose view has not been built yet.
    static QWidget *placeholderPanel(PanelView view);

    void setColumnPanelFactory(PanelFactory factory);
    void setReadingPanelFactory(PanelFactory factory);
    void setConversationPaneFactory(ConversationPaneFactory factory);

    // The last layout pass.
    const WorkspaceLayout &currentLayout() const { return m_layout; }
    SidebarView *sidebar() const { return m_sidebar; }
    TopBar *topBar() const { return m_topBar; }
    QWidget *conversationArea() const { return m_conversation; }
    NoDealView *noDealView() const { return m_noDeal; }
    QWidget *panelColumn() const { return m_panelColumn; }
    PanelContainer *panelContainer() const { return m_container; }
    ReadingPane *readingPane() const { return m_reading; }
    PaletteView *paletteView() const { return m_palette; }
    SheetOverlay *sheetOverlay() const { return m_sheetOverlay; }
    // The sheet of the current (or the last) presentation.
    LoginSheet *loginSheet() const { return m_sheet; }
    // The root model's start, run at the first show, has returned (the stored sign-in was
    // restored or not).
    bool hasFinishedStart() const { return m_startFinished; }
    QLabel *noticeLabel() const { return m_notice; }

    // The reading pane's resize handlers: the width kept is clamped by the last layout and
    // stored; the reset removes the stored width.
    void resizeReadingPane(double proposed);
    void resetReadingPaneWidth();
    // The window-wide drop of URLs; true when accepted.
    bool handleDrop(const QList<QUrl> &urls);
    // Shows a short notice at the foot of the window.
    void showNotice(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void relayout();
    void rebuildConversation();
    void rebuildPanels();
    void followPalette();
    void followSignIn();
    LoginSheet *newLoginSheet();
    void followFileImporter();
    void placeNotice();
    QCoro::Task<void> startOnce();
    QCoro::Task<void> beginSession();
    QCoro::Task<void> openCase(QUrl url);

    QPointer<MacAppModel> m_app;
    QPointer<PEQoEDemoModel> m_underwriting;
    OpenWindow m_openWindow;
    PanelFactory m_columnFactory;
    PanelFactory m_readingFactory;
    ConversationPaneFactory m_conversationFactory;

    QWidget *m_content = nullptr; // everything under the palette and the sheet
    SidebarView *m_sidebar = nullptr;
    QWidget *m_sidebarLine = nullptr;
    QWidget *m_centre = nullptr;
    TopBar *m_topBar = nullptr;
    QWidget *m_conversationSlot = nullptr;
    QWidget *m_conversation = nullptr;
    NoDealView *m_noDeal = nullptr;
    QWidget *m_panelColumn = nullptr;
    PanelContainer *m_container = nullptr;
    ReadingPane *m_reading = nullptr;
    PaletteView *m_palette = nullptr;
    QPointer<QWidget> m_focusBeforePalette; // given the focus back when the palette closes
    LoginSheet *m_sheet = nullptr;
    SheetOverlay *m_sheetOverlay = nullptr;
    bool m_sheetWasPresented = false;
    QFileDialog *m_fileDialog = nullptr;
    QLabel *m_notice = nullptr;

    QString m_conversationKey; // the deal the conversation pane was built for
    QString m_panelKey;        // deal id "-" panel
    QString m_readingKey;      // deal id "-reading-" panel
    WorkspaceLayout m_layout;
    bool m_started = false;
    bool m_startFinished = false;
    bool m_layingOut = false;
};

} // namespace mvk
