/*
 * Puts the workspace window together and keeps it in step with the app's models. Model signals
 * lead to a few methods that compare the wanted state with what is built and change only the
 * difference. Panes are identified by string keys, so a resize moves them while a new deal or
 * panel replaces them. relayout() is the centre: it rebuilds panels, computes the layout and
 * places the children by hand. User actions change the models, and the view follows through their
 * signals. The first show event starts the app model.
 */
#include "MarviskMac/Workspace/WorkspaceView.h"

#include "MarviskKit/Records/Deal.h"
#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/LoginSheet.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/PaletteModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Shell/SheetOverlay.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "MarviskMac/Widgets/ChooserFolder.h"
#include "MarviskMac/Widgets/DropShadow.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workspace/PaletteView.h"
#include "MarviskMac/Workspace/PanelContainer.h"
#include "MarviskMac/Workspace/ReadingPane.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "MarviskMac/Workspace/TitleText.h"
#include "MarviskMac/Workspace/TopBar.h"

#include <QDragEnterEvent>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcWorkspace, "ai.marvisk.mac.workspace")

namespace mvk {

namespace {

// Called on each layout pass, so an existing shadow is left alone rather than built again.
// Clearing the effect also deletes it, as the widget owns it. The offset of -6 throws the shadow
// to the left, over the column that the floating one covers.
void setOverlayShadow(QWidget *widget, bool on)
{
    if (!widget)
        return;
    if (!on) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!hasDropShadow(widget))
        setDropShadow(widget, 0.18, 24, QPointF(-6, 0));
}

} // namespace

QWidget *WorkspaceView::placeholderPanel(PanelView view)
{
    auto *label = new QLabel(panelTitle(view));
    label->setObjectName(QStringLiteral("panel-placeholder-") + panelRawValue(view));
    // Plain text keeps a title that happens to contain markup characters from being read as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

WorkspaceView::WorkspaceView(MacAppModel *app, PEQoEDemoModel *underwriting, OpenWindow openWindow, QWidget *parent)
    : QWidget(parent), m_app(app), m_underwriting(underwriting), m_openWindow(std::move(openWindow))
{
    setObjectName(QStringLiteral("workspace"));
    setAcceptDrops(true);
    // These defaults let the view be built and laid out before its real factories are set. The
    // reading default returns null, which rebuildPanels() takes as no pane to show.
    m_columnFactory = [](PanelView view, const QString &) { return placeholderPanel(view); };
    m_readingFactory = [](PanelView, const QString &) -> QWidget * { return nullptr; };
    m_conversationFactory = [](const Deal &) {
        auto *slot = new QWidget;
        slot->setObjectName(QStringLiteral("conversation-slot"));
        return slot;
    };

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("workspace-content"));
    m_sidebar = new SidebarView(app, m_openWindow, m_content);
    m_sidebarLine = new Hairline(true, m_content);
    m_centre = new QWidget(m_content);
    m_centre->setObjectName(QStringLiteral("workspace-centre"));
    auto *centreStack = new QVBoxLayout(m_centre);
    centreStack->setContentsMargins(0, 0, 0, 0);
    centreStack->setSpacing(0);
    m_topBar = new TopBar(app, m_centre);
    centreStack->addWidget(m_topBar);
    m_conversationSlot = new QWidget(m_centre);
    auto *slotLayout = new QVBoxLayout(m_conversationSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_noDeal = new NoDealView(app, m_conversationSlot);
    slotLayout->addWidget(m_noDeal);
    centreStack->addWidget(m_conversationSlot, 1);
    connect(m_noDeal, &NoDealView::retryRequested, this, [this] { beginSession(); });

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("workspace-notice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setContentsMargins(12, 6, 12, 6);
    setThemeBackground(m_notice, ThemeColor::surface);
    setThemeTextColor(m_notice, ThemeColor::text);
    m_notice->setAutoFillBackground(true);
    m_notice->hide();

    m_sheet = newLoginSheet();
    m_sheetOverlay = new SheetOverlay(this, m_content, m_sheet);

    // Slots run in the order they were connected, so on a change of deal the conversation pane is
    // swapped before relayout() places the columns.
    DealsModel *deals = app->deals();
    connect(deals, &DealsModel::dealsChanged, this, &WorkspaceView::rebuildConversation);
    connect(deals, &DealsModel::selectedDealIDChanged, this, &WorkspaceView::rebuildConversation);
    connect(deals, &DealsModel::dealsChanged, this, &WorkspaceView::relayout);
    connect(deals, &DealsModel::selectedDealIDChanged, this, &WorkspaceView::relayout);
    PanelModel *panel = app->panel();
    // One loop can connect these signals because they share one member function type; a signal
    // with another signature would not fit into the list.
    for (auto signal : {&PanelModel::currentChanged, &PanelModel::readingChanged, &PanelModel::readingInFrontChanged,
                        &PanelModel::roomForBothChanged})
        connect(panel, signal, this, &WorkspaceView::relayout);
    connect(app, &MacAppModel::isSidebarVisibleChanged, this, &WorkspaceView::relayout);
    connect(app, &MacAppModel::readingPaneWidthChanged, this, &WorkspaceView::relayout);
    connect(app->palette(), &PaletteModel::isPresentedChanged, this, &WorkspaceView::followPalette);
    connect(app->auth(), &AuthModel::stateChanged, this, &WorkspaceView::followSignIn);
    connect(app, &MacAppModel::isFileImporterPresentedChanged, this, &WorkspaceView::followFileImporter);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));

    // Signals tell only of changes, so the state the models already have is applied here once.
    rebuildConversation();
    followSignIn();
    followPalette();
    relayout();
}

WorkspaceView::~WorkspaceView()
{
    // An open file dialog goes while this view is still whole: left to QWidget's clean-up of
    // children, its destroyed handler would write to the members of a view already gone.
    delete m_fileDialog;
}

void WorkspaceView::setColumnPanelFactory(PanelFactory factory)
{
    m_columnFactory = std::move(factory);
    // Clearing the key makes an open panel look outdated, so relayout() builds it again with the
    // new factory. With no panel open the keys still match and nothing is built.
    m_panelKey.clear();
    relayout();
}

void WorkspaceView::setReadingPanelFactory(PanelFactory factory)
{
    m_readingFactory = std::move(factory);
    // As for the column, an open reading panel is now rebuilt. This also gives a panel another
    // chance for which the former factory returned null.
    m_readingKey.clear();
    relayout();
}

void WorkspaceView::setConversationPaneFactory(ConversationPaneFactory factory)
{
    m_conversationFactory = std::move(factory);
    // A selected deal no longer matches the cleared key, so its pane is replaced at once by one
    // from the new factory.
    m_conversationKey.clear();
    rebuildConversation();
}

void WorkspaceView::rebuildConversation()
{
    if (!m_app)
        return;
    const std::optional<Deal> deal = m_app->deals()->selectedDeal();
    const QString key = deal ? deal->id : QString();
    // dealsChanged also arrives when the selection stays the same; the pane and what the user has
    // done in it then survive. If the factory gave no pane for the selected deal, the test fails
    // and the next signal tries again.
    if (key == m_conversationKey && (m_conversation || !deal))
        return;
    m_conversationKey = key;
    if (m_conversation) {
        // Deletion waits for the event loop, so a pane whose own action led to this change is not
        // destroyed in the middle of its call.
        m_conversation->deleteLater();
        m_conversation = nullptr;
    }
    if (deal) {
        // Another deal builds a new pane, identified by the deal.
        m_conversation = m_conversationFactory(*deal);
        if (m_conversation) {
            m_conversation->setParent(m_conversationSlot);
            m_conversationSlot->layout()->addWidget(m_conversation);
            m_conversation->show();
        }
    }
    m_noDeal->setVisible(!deal);
}

void WorkspaceView::rebuildPanels()
{
    // Expects a live app model; relayout() checks that before it calls this.
    MacAppModel &app = *m_app;
    PanelModel *panel = app.panel();
    const std::optional<Deal> deal = app.deals()->selectedDeal();

    // The panel column, identified by the deal and the panel.
    const std::optional<PanelView> current = deal ? panel->current() : std::nullopt;
    // The key joins the deal's id and the panel's raw value, so the same panel for another deal is
    // a new column. It is empty when there is no deal or no current panel.
    const QString panelKey = current ? deal->id + QLatin1Char('-') + panelRawValue(*current) : QString();
    if (panelKey != m_panelKey) {
        m_panelKey = panelKey;
        // The container is a child of the column and is deleted with it, which is why both
        // pointers are reset.
        delete m_panelColumn;
        m_panelColumn = nullptr;
        m_container = nullptr;
        // A panel of the reading kind gets no column, and m_panelColumn stays null. The code that
        // places the columns has to allow for that.
        if (current && !isReadingPanel(*current)) {
            m_panelColumn = new QWidget(m_content);
            m_panelColumn->setObjectName(QStringLiteral("panel-column"));
            auto *row = new QHBoxLayout(m_panelColumn);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            row->addWidget(new Hairline(true, m_panelColumn));
            const bool overview = *current == PanelView::overview;
            // The overview is the one panel without a title and without a way back; any other
            // names its back target in running-text form.
            m_container = new PanelContainer(overview ? std::nullopt : std::optional<QString>(panelTitle(*current)),
                                             !overview, midSentenceTitle(panelTitle(panel->backTarget())),
                                             m_columnFactory(*current, deal->id), m_panelColumn);
            m_container->setObjectName(QStringLiteral("panel-container-") + panelKey);
            row->addWidget(m_container);
            m_panelColumn->setFixedWidth(static_cast<int>(layout::kPanelColumnWidth));
            connect(m_container, &PanelContainer::backRequested, this, [this] {
                if (m_app)
                    m_app->panel()->openBackTarget();
            });
            connect(m_container, &PanelContainer::closeRequested, this, [this] {
                if (!m_app)
                    return;
                // Closes the column only: the reading panel and the last opened stay.
                PanelModel *p = m_app->panel();
                p->setCurrent(std::nullopt);
                p->setSource(std::nullopt);
                p->setSourceOrigin(std::nullopt);
            });
        }
    }

    // The reading pane, identified by the deal and the reading panel.
    const std::optional<PanelView> reading = deal ? panel->reading() : std::nullopt;
    const QString readingKey = reading ? deal->id + QStringLiteral("-reading-") + panelRawValue(*reading) : QString();
    if (readingKey != m_readingKey) {
        m_readingKey = readingKey;
        delete m_reading;
        m_reading = nullptr;
        if (reading) {
            QWidget *content = m_readingFactory(*reading, deal->id);
            // When the factory gives nothing, the key is still kept, so it is not asked again on
            // every layout pass, only once the deal, the reading panel or the factory changes.
            if (content) {
                m_reading = new ReadingPane(panelTitle(*reading), content, m_content);
                m_reading->setObjectName(QStringLiteral("reading-pane"));
                connect(m_reading, &ReadingPane::resizeRequested, this, &WorkspaceView::resizeReadingPane);
                connect(m_reading, &ReadingPane::resetWidthRequested, this, &WorkspaceView::resetReadingPaneWidth);
                connect(m_reading, &ReadingPane::closeRequested, this, [this] {
                    if (m_app)
                        m_app->panel()->closeReading();
                });
            }
        }
    }
}

void WorkspaceView::relayout()
{
    // Writing roomForBoth below can emit roomForBothChanged, which is connected to this method.
    // The flag stops that nested pass; the layout it would react to is already stored in m_layout.
    if (!m_app || m_layingOut)
        return;
    m_layingOut = true;
    // Panels come first because the placement below depends on which of them exist.
    rebuildPanels();
    MacAppModel &app = *m_app;
    PanelModel *panel = app.panel();
    const bool sidebar = app.isSidebarVisible();
    WorkspaceLayoutInput input;
    input.width = width();
    input.isSidebarVisible = sidebar;
    // From the panel model, as the panel buttons and the menu read it, whether or not a view
    // has been built for a panel yet: a reading panel without its view still covers the column.
    const bool hasDeal = app.deals()->selectedDeal().has_value();
    input.hasColumnPanel = hasDeal && panel->current().has_value();
    input.hasReadingPanel = hasDeal && panel->reading().has_value();
    input.readingInFront = panel->readingInFront();
    input.storedReadingWidth = app.readingPaneWidth();
    m_layout = computeWorkspaceLayout(input);
    // Written on every pass; the model stays silent while it does not change.
    panel->setRoomForBoth(m_layout.roomForBoth);

    const int h = height();
    m_content->setGeometry(rect());
    int x = 0;
    m_sidebar->setVisible(sidebar);
    m_sidebarLine->setVisible(sidebar);
    if (sidebar) {
        m_sidebar->setGeometry(0, 0, SidebarView::kWidth, h);
        m_sidebarLine->setGeometry(SidebarView::kWidth, 0, 1, h);
        x = static_cast<int>(layout::kSidebarColumn);
    }
    const int panelWidth = static_cast<int>(layout::kPanelColumnWidth);
    // The extra point is the divider that the layout calculation reserves beside the pane.
    const int readingWidth = m_reading ? qRound(m_layout.readingWidth) + 1 : 0;
    // This becomes the right edge of the centre column once the columns beside it are taken off.
    // With a 1500 point window, the sidebar, both columns open and no stored width, the pane gets
    // half of 870, which is 435, and so takes 436. The edge is then 1500 - 436 - 373 = 691, and
    // the centre runs from 257 to 691.
    int right = width();
    if (m_reading && m_layout.readingPlacement == Placement::beside)
        right -= readingWidth;
    if (m_panelColumn && m_layout.panelPlacement == Placement::beside)
        right -= panelWidth;
    // A very narrow window can leave less than nothing for the centre, so its width stops at 0.
    m_centre->setGeometry(x, 0, qMax(0, right - x), h);

    // Columns are placed from the right edge inwards: the reading pane is outermost and the panel
    // column lies between it and the centre. In the example above the pane starts at 1064 and the
    // panel column at 691.
    int trailing = width();
    if (m_reading) {
        m_reading->setWidth(m_layout.readingWidth);
        m_reading->setMaximumWidthHint(m_layout.maxReadingWidth);
        m_reading->setVisible(m_layout.readingPlacement != Placement::hidden);
        setOverlayShadow(m_reading, m_layout.readingPlacement == Placement::overlay);
        if (m_layout.readingPlacement == Placement::beside) {
            m_reading->setGeometry(trailing - readingWidth, 0, readingWidth, h);
            trailing -= readingWidth;
        } else {
            // An overlay takes no room from the centre column and ends at its right edge. A hidden
            // pane gets the same geometry, which has no visible effect.
            m_reading->setGeometry(right - readingWidth, 0, readingWidth, h);
        }
    }
    if (m_panelColumn) {
        m_panelColumn->setVisible(m_layout.panelPlacement != Placement::hidden);
        setOverlayShadow(m_panelColumn, m_layout.panelPlacement == Placement::overlay);
        const int px = m_layout.panelPlacement == Placement::beside ? trailing - panelWidth : right - panelWidth;
        m_panelColumn->setGeometry(px, 0, panelWidth, h);
    }
    // Floating columns lie over the conversation.
    if (m_panelColumn && m_layout.panelPlacement == Placement::overlay)
        m_panelColumn->raise();
    if (m_reading && m_layout.readingPlacement == Placement::overlay)
        m_reading->raise();
    // The palette is raised after the floating columns so that it covers them too.
    if (m_palette) {
        m_palette->setGeometry(rect());
        m_palette->raise();
    }
    placeNotice();
    m_layingOut = false;
}

void WorkspaceView::resizeReadingPane(double proposed)
{
    if (!m_app)
        return;
    // The limit is the one from the last layout pass. With a maximum of 489, a proposal of 300 is
    // kept as 420 and one of 600 as 489.
    const double kept = clampReadingWidth(proposed, m_layout.maxReadingWidth);
    // The pane is not resized here: the model's readingPaneWidthChanged leads to relayout(), which
    // sets the new width. The same clamped value goes into the user defaults, never the raw
    // proposal.
    m_app->setReadingPaneWidth(kept);
    if (const auto &defaults = m_app->defaults())
        defaults->setValue(MacAppModel::kReadingPaneWidthKey, kept);
}

void WorkspaceView::resetReadingPaneWidth()
{
    if (!m_app)
        return;
    // No width at all, rather than some default number, lets the layout go back to its own choice
    // of half the room up to 720. The stored value is removed for the same reason.
    m_app->setReadingPaneWidth(std::nullopt);
    if (const auto &defaults = m_app->defaults())
        defaults->remove(MacAppModel::kReadingPaneWidthKey);
}

bool WorkspaceView::handleDrop(const QList<QUrl> &urls)
{
    if (!m_app)
        return false;
    // The decision itself is made by decideDrop() from these three facts and the URLs; this method
    // only carries it out and reports whether the drop was taken.
    DropContext context;
    context.isSignedIn = m_app->auth()->isSignedIn();
    context.hasListedSelectedDeal = m_app->deals()->selectedDeal().has_value();
    context.hasUnderwriting = !m_underwriting.isNull();
    const DropDecision decision = decideDrop(urls, context);
    switch (decision.action) {
    case DropDecision::Action::refuse:
        break;
    case DropDecision::Action::refuseNotice:
        showNotice(decision.notice);
        break;
    case DropDecision::Action::openCase:
        // The window is asked for first and the case loads afterwards. openCase() is not awaited,
        // so the drop is answered without waiting for the file to be opened.
        if (m_openWindow)
            m_openWindow(kUnderwritingWindowId);
        openCase(decision.caseFile);
        break;
    case DropDecision::Action::upload:
        m_app->importFiles(decision.files);
        break;
    }
    return decision.accepted();
}

QCoro::Task<void> WorkspaceView::openCase(QUrl url)
{
    // The URL comes in by value because the caller's decision is gone by the time a suspended
    // coroutine resumes. The model is copied to the frame so that no member is needed after the
    // await.
    QPointer<PEQoEDemoModel> underwriting = m_underwriting;
    if (underwriting)
        co_await underwriting->openUnderwritingURL(std::move(url));
}

void WorkspaceView::showNotice(const QString &text)
{
    m_notice->setText(text);
    // The label takes the size of its new text before placeNotice() centres it by that size.
    m_notice->adjustSize();
    m_notice->show();
    m_notice->raise();
    placeNotice();
    // With the label as the timer's context, the call is dropped if the label is destroyed within
    // the four seconds.
    QTimer::singleShot(4000, m_notice, &QWidget::hide);
}

void WorkspaceView::placeNotice()
{
    // isVisibleTo() ignores whether the window itself is showing, so a notice raised before the
    // window appears is placed as well.
    if (!m_notice->isVisibleTo(this))
        return;
    m_notice->move((width() - m_notice->width()) / 2, height() - m_notice->height() - 24);
}

void WorkspaceView::followPalette()
{
    if (!m_app)
        return;
    const bool presented = m_app->palette()->isPresented();
    // Both branches compare the model with what exists, so a repeated signal neither builds a
    // second palette nor closes one twice.
    if (presented && !m_palette) {
        QWidget *focused = QApplication::focusWidget();
        // Only focus inside this view is remembered; a focused widget in another window is left
        // out and gets nothing back later.
        m_focusBeforePalette = focused && isAncestorOf(focused) ? focused : nullptr;
        // Each appearance starts with fresh view state.
        m_palette = new PaletteView(m_app, this);
        m_palette->setGeometry(rect());
        m_palette->show();
        m_palette->raise();
    } else if (!presented && m_palette) {
        // Hiding takes effect at once, while deletion waits for the event loop, as the palette's
        // own key or click handler may still be running.
        m_palette->hide();
        m_palette->deleteLater();
        m_palette = nullptr;
        // The keyboard goes back where it was, as an overlay leaves it; a chosen entry's
        // effect (a new conversation focuses its composer) moves it on from there.
        const QPointer<QWidget> before = std::exchange(m_focusBeforePalette, nullptr);
        // The remembered widget may have been deleted, hidden or disabled while the palette was
        // open; the focus is then not restored.
        if (before && before->isVisible() && before->isEnabled())
            before->setFocus(Qt::PopupFocusReason);
    }
}

void WorkspaceView::followSignIn()
{
    if (!m_app)
        return;
    // Presented whenever the state is anything but signed in; only signing in closes it.
    const bool present = !m_app->auth()->isSignedIn();
    // Each presentation after the first shows a new sheet: empty fields, none focused until
    // it is shown, nothing kept from the last session's typing.
    if (present && !m_sheetOverlay->isPresented() && m_sheetWasPresented) {
        m_sheet = newLoginSheet();
        m_sheetOverlay->setSheet(m_sheet);
    }
    // Once set, the flag stays set. The first presentation uses the sheet made in the constructor.
    // After a sign-in and a later sign-out the overlay is closed and the flag is true, so a new
    // sheet is built. A change between two states that are both not signed in keeps the open sheet
    // and its typing.
    m_sheetWasPresented = m_sheetWasPresented || present;
    m_sheetOverlay->setPresented(present);
}

LoginSheet *WorkspaceView::newLoginSheet()
{
    // The sheet gets the same way into a session that the "Try Again" button of the empty view
    // uses.
    return new LoginSheet(
        m_app->auth(), m_app->environment(), [this] { beginSession(); }, m_openWindow);
}

void WorkspaceView::followFileImporter()
{
    // The dialog's pointer also serves as the mark that one is open, so a further signal while the
    // user is choosing does not open a second.
    if (!m_app || !m_app->isFileImporterPresented() || m_fileDialog)
        return;
    m_fileDialog = new QFileDialog(this, QStringLiteral("Add Documents"));
    m_fileDialog->setFileMode(QFileDialog::ExistingFiles);
    m_fileDialog->setDirectory(documentChooserFolder());
    // Gone once answered: Qt 6.4 only hides an accepted or rejected dialog, even one marked
    // delete-on-close, which would leave the importer presented and the next chooser unopened.
    connect(m_fileDialog, &QDialog::finished, m_fileDialog, &QObject::deleteLater);
    // filesSelected, not urlsSelected: Qt 6.4's own (non-native) dialog never emits the
    // latter when it is accepted.
    connect(m_fileDialog, &QFileDialog::filesSelected, this, [this](const QStringList &paths) {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        if (!paths.isEmpty())
            rememberDocumentChooserFolder(paths.first());
        // The upload goes only to a listed, selected deal; importFiles checks it again.
        if (m_app)
            m_app->importFiles(urls);
    });
    // Clearing up hangs on the destruction of the dialog, so accepting, cancelling and any other
    // end take the same path. The pointer is cleared before the model's flag, so whatever reacts
    // to the flag already finds no dialog.
    connect(m_fileDialog, &QObject::destroyed, this, [this] {
        m_fileDialog = nullptr;
        if (m_app)
            m_app->setFileImporterPresented(false);
    });
    // open() returns at once; the answer arrives through the connections above, which therefore
    // have to be made first.
    m_fileDialog->open();
}

QCoro::Task<void> WorkspaceView::startOnce()
{
    // The view can be closed while the model starts, so the coroutine watches itself through a
    // guarded pointer and writes the flag only if the view still exists.
    QPointer<WorkspaceView> self(this);
    QPointer<MacAppModel> app = m_app;
    if (app)
        co_await app->start();
    if (self)
        m_startFinished = true;
}

QCoro::Task<void> WorkspaceView::beginSession()
{
    // Uses nothing of the view after the await, so it may finish after the view has gone.
    QPointer<MacAppModel> app = m_app;
    if (app)
        co_await app->beginSession();
}

void WorkspaceView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WorkspaceView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
    // Show events come again whenever the window is shown anew, but the model must start only
    // once. The flag is set before the call, so a show event arriving during the start cannot
    // start it again.
    if (!m_started) {
        m_started = true;
        startOnce();
    }
}

void WorkspaceView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), MacTheme::instance().color(ThemeColor::background));
}

void WorkspaceView::dragEnterEvent(QDragEnterEvent *event)
{
    // While dragging, any URLs are welcomed without a closer look; handleDrop() judges the actual
    // files when they are dropped.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WorkspaceView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WorkspaceView::dropEvent(QDropEvent *event)
{
    // A refused drop is ignored explicitly, so the drag's source is not told that its files were
    // taken.
    if (handleDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace mvk
