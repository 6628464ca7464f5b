/*
 * Draws the strip above the workspace and the centred message that stands in while there are no
 * deals. Both widgets keep little state: model signals lead to a refresh() that reads the models
 * again and resets what is visible, lit and worded. The bar's refresh() also fits the title to the
 * width and starts the selected deal's loads, which run as coroutines and end in another
 * refresh(). The deal id last loaded for stops that circle, and a run counter silences loads
 * overtaken by a later selection.
 */
#include "MarviskMac/Workspace/TopBar.h"

#include "MarviskMac/Shell/ApprovalsModelBase.h"
#include "MarviskMac/Shell/ConversationListModelBase.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workspace/ConversationMenu.h"
#include "MarviskMac/Widgets/ProgressSpinner.h"
#include "MarviskMac/Workspace/TitleText.h"
#include "MarviskMac/Workspace/WindowNavButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace mvk {

// The order here is the order of the buttons from left to right, and refresh() walks the same list
// to look each button up, so a view added here gets both its button and its updates.
const QList<PanelView> &TopBar::panelList()
{
    static const QList<PanelView> panels{PanelView::documents, PanelView::deliverables, PanelView::risks,
                                         PanelView::approvals, PanelView::deal};
    return panels;
}

// Builds the three groups once; later changes only show, hide or relabel them. The closing
// refresh() needs every child widget to exist, so it stays last.
TopBar::TopBar(MacAppModel *app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("top-bar"));
    setFixedHeight(kHeight);
    setFont(MacTheme::font(ThemeFont::body));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(22, 0, 14, 0);
    row->setSpacing(8);

    m_navGroup = new QWidget(this);
    auto *navRow = new QHBoxLayout(m_navGroup);
    navRow->setContentsMargins(0, 0, 0, 0);
    navRow->setSpacing(0);
    // The window manager's title bar holds the window buttons, so only a small lead is kept.
    m_nav = new WindowNavButtons(app, m_navGroup);
    navRow->addWidget(m_nav);
    row->addWidget(m_navGroup);

    m_titleGroup = new QWidget(this);
    m_titleGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *titleRow = new QHBoxLayout(m_titleGroup);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    m_menu = new ConversationMenu(app, m_titleGroup);
    titleRow->addWidget(m_menu);
    m_dealName = new QLabel(m_titleGroup);
    setThemeTextColor(m_dealName, ThemeColor::textMuted);
    m_dealName->setObjectName(QStringLiteral("top-bar-deal-name"));
    // Plain text keeps a deal name containing markup characters from being rendered as rich text.
    m_dealName->setTextFormat(Qt::PlainText);
    titleRow->addWidget(m_dealName);
    // The name stays next to the menu; the group's spare width lies after it.
    titleRow->addStretch(1);
    // The stretch factor gives this group the spare width, which pushes the panel buttons to the
    // right edge.
    row->addWidget(m_titleGroup, 1);
    row->addStretch(0);
    row->addSpacing(12);

    m_panelGroup = new QWidget(this);
    auto *panelRow = new QHBoxLayout(m_panelGroup);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->setSpacing(4);
    for (PanelView view : panelList()) {
        auto *button = new IconButton(panelSymbol(view), 14, QSize(30, 28), m_panelGroup);
        button->setObjectName(QStringLiteral("panel-") + panelRawValue(view));
        button->setAccessibleName(panelTitle(view));
        // The view is captured by value because the loop variable is gone by the time of a click;
        // the model is checked at the click for the same reason of timing.
        connect(button, &QAbstractButton::clicked, this, [this, view] {
            if (m_app)
                m_app->panel()->togglePanel(view);
        });
        m_panelButtons.insert(view, button);
        panelRow->addWidget(button);
    }
    m_panelToggle = new IconButton(QStringLiteral("sidebar.right"), 14, QSize(30, 28), m_panelGroup);
    m_panelToggle->setObjectName(QStringLiteral("panel-toggle"));
    m_panelToggle->setAccessibleName(QStringLiteral("Show or hide panel"));
    connect(m_panelToggle, &QAbstractButton::clicked, this, [this] {
        if (m_app)
            m_app->panel()->togglePanelColumn();
    });
    panelRow->addWidget(m_panelToggle);
    row->addWidget(m_panelGroup);

    connect(app, &MacAppModel::isSidebarVisibleChanged, this, &TopBar::refresh);
    connect(app->deals(), &DealsModel::dealsChanged, this, &TopBar::refresh);
    connect(app->deals(), &DealsModel::selectedDealIDChanged, this, &TopBar::refresh);
    PanelModel *panel = app->panel();
    for (auto signal : {&PanelModel::currentChanged, &PanelModel::readingChanged, &PanelModel::readingInFrontChanged,
                        &PanelModel::roomForBothChanged})
        connect(panel, signal, this, &TopBar::refresh);
    connect(&MacTheme::instance(), &MacTheme::changed, this, &TopBar::refresh);
    refresh();
}

bool TopBar::showsDealName() const
{
    // Visibility is asked relative to the bar, so the answer holds even while the bar itself is
    // not on screen.
    return m_dealName->isVisibleTo(const_cast<TopBar *>(this));
}

// Safe to call repeatedly from any signal, since it derives everything from the models' present
// state. Without a selected deal the title and panel groups are hidden and their contents left as
// they were.
void TopBar::refresh()
{
    if (!m_app)
        return;
    // The navigation buttons appear here only while the sidebar, which has its own set, is hidden.
    m_navGroup->setVisible(!m_app->isSidebarVisible());
    const std::optional<Deal> deal = m_app->deals()->selectedDeal();
    m_titleGroup->setVisible(deal.has_value());
    m_panelGroup->setVisible(deal.has_value());
    if (deal) {
        m_menu->setDeal(deal->id, deal->name);
        m_dealName->setText(QStringLiteral("\u00B7 ") + deal->name);
        PanelModel *panel = m_app->panel();
        const bool covered = panel->isCurrentCovered();
        // There may be no approvals model for this deal yet; the button then simply shows no dot
        // until a later refresh finds one.
        auto *approvals = m_app->existingPerDealModelAs<ApprovalsModelBase>(PerDealRow::approvals, deal->id);
        // This runs on every refresh, so the connection must be unique; otherwise duplicates would
        // pile up and one change would trigger many refreshes.
        if (approvals)
            connect(approvals, &ApprovalsModelBase::hasPendingItemsChanged, this, &TopBar::refresh,
                    Qt::UniqueConnection);
        for (PanelView view : panelList()) {
            IconButton *button = m_panelButtons.value(view);
            // A current panel that is covered counts as off, so its button is unlit and its
            // tooltip offers "Show" rather than "Hide".
            const bool on = panel->current() == view && !covered;
            const bool dot = view == PanelView::approvals && approvals && approvals->hasPendingItems();
            button->setOn(on);
            button->setShowsDot(dot);
            button->setAccessibleDescription(dot ? QStringLiteral("items waiting") : QString());
            button->setToolTip(plainToolTip((on ? QStringLiteral("Hide ") : QStringLiteral("Show ")) +
                                            midSentenceTitle(panelTitle(view))));
        }
        const bool shown = panel->current().has_value() && !covered;
        m_panelToggle->setOn(shown);
        m_panelToggle->setAccessibleDescription(shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
        m_panelToggle->setToolTip(tooltipWithShortcut(shown ? QStringLiteral("Hide panel") : QStringLiteral("Show panel"),
                                                      MarviskCommands::shortcut(MenuCommand::togglePanel)));
    }
    // Comes after the texts are set, because the fit is measured from the new deal name.
    layoutTitleGroup();
    restartDealLoads();
}

// Decides only whether the deal name is shown. With a width of 900, no navigation group and a
// panel group 200 wide, 56 + 208 is used and 636 remains; a menu of 300 and a name of 100 want
// 408, so the name stays.
void TopBar::layoutTitleGroup()
{
    if (!m_titleGroup->isVisibleTo(this))
        return;
    // The first layout that fits: the menu at its natural width with the deal's name,
    // else the menu alone.
    int used = 22 + 14 + 12 + 8;
    if (m_navGroup->isVisibleTo(this))
        used += m_navGroup->sizeHint().width() + 8;
    if (m_panelGroup->isVisibleTo(this))
        used += m_panelGroup->sizeHint().width() + 8;
    const int available = width() - used;
    // The name is measured from its text, not from its present visibility, so a hidden name can
    // return when the bar widens.
    const int wanted =
        m_menu->sizeHint().width() + 8 + m_dealName->fontMetrics().horizontalAdvance(m_dealName->text());
    m_dealName->setVisible(wanted <= available);
}

// Called from every refresh, but acts only when the selected deal's id differs from the last one,
// including a change to or from no deal.
void TopBar::restartDealLoads()
{
    std::optional<QString> key;
    if (m_app)
        if (const std::optional<Deal> deal = m_app->deals()->selectedDeal())
            key = deal->id;
    if (key == m_loadedFor)
        return;
    // Recorded before the load starts: a QCoro task runs at once up to its first suspension, and
    // the refresh() that ends it comes back here and must find the key unchanged, or loading would
    // never stop.
    m_loadedFor = key;
    ++m_loadRun; // a run for another deal writes nothing more
    if (key)
        loadDeal(*key, m_loadRun);
}

// The id is taken by value because the coroutine outlives the caller's string. Going from deal A
// to B and back to A gives runs 1, 2 and 3, so run 1 is recognised as stale even though its id
// matches again.
QCoro::Task<void> TopBar::loadDeal(QString dealId, quint64 run)
{
    // The bar can be destroyed while this is suspended; the guarded pointer then turns null and is
    // tested before any member is read.
    QPointer<TopBar> self(this);
    QPointer<MacAppModel> app = m_app;
    if (!app)
        co_return;
    // The conversation list runs beside the approvals.
    QCoro::Task<void> conversations = loadConversations(dealId);
    if (PerDealModel *approvals = app->perDealModel(PerDealRow::approvals, dealId))
        co_await approvals->refresh();
    // Awaited after the approvals so that the closing refresh() sees both results.
    co_await std::move(conversations);
    if (self && self->m_loadRun == run)
        self->refresh();
}

QCoro::Task<void> TopBar::loadConversations(QString dealId)
{
    QPointer<MacAppModel> app = m_app;
    if (!app)
        co_return;
    ConversationListModelBase *list = app->conversationListModel(dealId);
    // Only a first load happens here, so returning to a deal refreshes its approvals but leaves an
    // already loaded list alone.
    if (list && !list->hasLoaded())
        co_await list->refresh();
}

void TopBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTitleGroup();
}

void TopBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), MacTheme::instance().color(ThemeColor::background));
}

// NoDealView ---------------------------------------------------------------------------

NoDealView::NoDealView(MacAppModel *app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("no-deal"));
    setFont(MacTheme::font(ThemeFont::body));
    auto *stack = new QVBoxLayout(this);
    stack->setSpacing(12);
    stack->addStretch(1);
    m_spinner = new ProgressSpinner(20, this);
    stack->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_title = new QLabel(this);
    setThemeTextColor(m_title, ThemeColor::text);
    m_title->setObjectName(QStringLiteral("no-deal-title"));
    m_title->setTextFormat(Qt::PlainText);
    QFont serif = MacTheme::font(ThemeFont::serifHeading);
    serif.setPointSizeF(MacTheme::pointSize(24));
    m_title->setFont(serif);
    stack->addWidget(m_title, 0, Qt::AlignHCenter);
    m_detail = new QLabel(this);
    setThemeTextColor(m_detail, ThemeColor::textSecondary);
    m_detail->setObjectName(QStringLiteral("no-deal-detail"));
    m_detail->setTextFormat(Qt::PlainText);
    // Wrapping matters because this label also carries error messages of any length.
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignHCenter);
    stack->addWidget(m_detail, 0, Qt::AlignHCenter);
    auto *retry = new QPushButton(QStringLiteral("Try Again"), this);
    retry->setObjectName(QStringLiteral("no-deal-retry"));
    // The click is only passed on as a signal; this view starts no load itself.
    connect(retry, &QPushButton::clicked, this, &NoDealView::retryRequested);
    m_retry = retry;
    stack->addWidget(retry, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    DealsModel *deals = app->deals();
    for (auto signal : {&DealsModel::dealsChanged, &DealsModel::isLoadingChanged, &DealsModel::hasLoadedChanged,
                        &DealsModel::errorMessageChanged})
        connect(deals, signal, this, &NoDealView::refresh);
    refresh();
}

// Picks one state, and the order of the tests decides: a reload after a failure shows the spinner
// even if the old error is still set. Any existing deal, or a list that has not begun loading,
// gives the blank state.
void NoDealView::refresh()
{
    if (!m_app)
        return;
    const DealsModel *deals = m_app->deals();
    const bool empty = deals->deals().isEmpty();
    if (deals->isLoading() && empty)
        m_content = Content::loading;
    else if (deals->errorMessage() && empty)
        m_content = Content::failed;
    else if (deals->hasLoaded() && empty)
        m_content = Content::noDeals;
    else
        m_content = Content::nothing;
    m_spinner->setVisible(m_content == Content::loading);
    m_title->setVisible(m_content == Content::failed || m_content == Content::noDeals);
    // Follows the title's visibility just set above, so the two lines appear and vanish together.
    m_detail->setVisible(m_title->isVisibleTo(this));
    m_retry->setVisible(m_content == Content::failed);
    if (m_content == Content::failed) {
        m_title->setText(QStringLiteral("Deals unavailable"));
        // The message can be dereferenced because the failed state is chosen only when one is
        // present.
        m_detail->setText(*deals->errorMessage());
    } else if (m_content == Content::noDeals) {
        m_title->setText(QStringLiteral("No deals yet"));
        m_detail->setText(QStringLiteral("Create a deal on the web or iPhone; it appears here."));
    }
}

} // namespace mvk
