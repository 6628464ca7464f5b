/*
 * Draws the sidebar and turns clicks and keys into calls on the app model. The list paints its
 * rows through a delegate and reports clicks and activating keys as one signal with a row and a
 * fold flag; the sidebar looks the row up and selects, folds, opens or loads. Changes come back
 * through the row model, whose rebuild signal restores the keyboard's row, drops stale accessible
 * objects, sets the spinner timer and starts first loads for unfolded deals in view. A call to the
 * app can rebuild the rows, so a row pointer must not be used after one.
 */
#include "MarviskMac/Workspace/SidebarView.h"

#include "MarviskKit/Session/AuthService.h"
#include "MarviskMac/Conversation/ConversationListModel.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workspace/AccountFooter.h"
#include "MarviskMac/Widgets/ProgressSpinner.h"
#include "MarviskMac/Workspace/SidebarListModel.h"
#include "MarviskMac/Workspace/WindowNavButtons.h"
#include "MarviskMac/Workspace/WorkspaceAccessibility.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimerEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace mvk {

namespace {

// Between a row's key and the name of a part of it (a control character: ids never hold one).
const QChar kPartSeparator(0x1F);

// Where a row draws its spinner, from the row's whole rect: a frame of the spinners repaints
// only these.
QRectF spinnerArea(const SidebarItem &item, const QRect &row)
{
    // The same inset as in the delegate's paint; the two must change together, or the arc is drawn
    // and repainted off its row.
    const QRect r = row.adjusted(SidebarDealList::kHorizontalPadding, item.isFirst ? 0 : SidebarListModel::kRowSpacing,
                                 -SidebarDealList::kHorizontalPadding, 0);
    if (item.kind == SidebarItem::Kind::spinner)
        return QRectF(r.center().x() - 7, r.center().y() - 7, 14, 14);
    // The arc starts 22 points from the right edge. Paint ends a running row's text 10 + 12 + 8 =
    // 30 points from it, which leaves a gap of 8.
    return QRectF(r.right() - 10 - 12, r.center().y() - 6, 12, 12);
}

// Draws the rows of the deal list; only the rows on screen are ever asked for.
class SidebarDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Takes the height straight from the model's rowHeight, so the style's own text measuring has
    // no say in the layout.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return index.data(Qt::SizeHintRole).toSize();
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast is unchecked: the delegate works only on a view whose model is a
        // SidebarListModel itself, not a proxy over one.
        const auto *rows = static_cast<const SidebarListModel *>(index.model());
        const SidebarItem *item = rows->item(index.row());
        if (!item)
            return;
        const MacTheme &theme = MacTheme::instance();
        QRect r = option.rect.adjusted(SidebarDealList::kHorizontalPadding, item->isFirst ? 0 : SidebarListModel::kRowSpacing,
                                       -SidebarDealList::kHorizontalPadding, 0);
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        switch (item->kind) {
        case SidebarItem::Kind::dealHeader: {
            // The space above a header belongs to its row but not to its drawing. Moving the top
            // here keeps the chevron, the name, the dot and the focus ring below that space.
            r.setTop(r.top() + SidebarListModel::kHeaderSpaceAbove);
            const QRect toggle(r.left(), r.top(), SidebarDealList::kFoldToggleWidth, r.height());
            p->save();
            // The origin moves to the middle of the toggle so that the rotation turns the chevron
            // in place, from pointing right to pointing down. The inner save and restore keep the
            // turn away from the name.
            p->translate(QRectF(toggle).center());
            if (item->isExpanded)
                p->rotate(90);
            symbolIcon(QStringLiteral("chevron.right"), theme.color(ThemeColor::textMuted), 8)
                .paint(p, QRect(-5, -5, 10, 10));
            p->restore();
            QFont f = MacTheme::font(ThemeFont::captionMedium);
            p->setFont(f);
            p->setPen(theme.color(item->isSelected ? ThemeColor::textSecondary : ThemeColor::textMuted));
            // QRect's right() is the last column inside the rectangle, hence the + 1 to start just
            // after the toggle.
            const int x = toggle.right() + 1;
            // Room for the dot (7) and its gap (6) is taken before the name is elided. With 200
            // points after the toggle, the name gets at most 187, so the dot behind it still ends
            // within the row.
            const int dot = item->approvalsWaiting ? 7 + 6 : 0;
            const int available = qMax(0, r.right() - x - dot);
            const QString name = QFontMetrics(f).elidedText(item->title, Qt::ElideRight, available);
            const int nameWidth = QFontMetrics(f).horizontalAdvance(name);
            p->drawText(QRect(x, r.top(), available, r.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                        name);
            if (item->approvalsWaiting) {
                p->setPen(Qt::NoPen);
                p->setBrush(theme.color(ThemeColor::accent));
                p->drawEllipse(QRectF(x + nameWidth + 6, r.center().y() - 3.5, 7, 7));
            }
            break;
        }
        case SidebarItem::Kind::spinner:
            // Handed the untouched option.rect, because spinnerArea applies the inset itself;
            // passing r would inset twice.
            ProgressSpinner::paintArc(*p, spinnerArea(*item, option.rect), angle(option));
            break;
        default: {
            // A disabled row, such as "Show more" during a load, gets no hover look.
            const ButtonLook look = theme.quietRowLook(item->isSelected, true, hovered && item->isEnabled, false);
            p->setOpacity(look.opacity);
            if (look.fill.isValid()) {
                p->setPen(Qt::NoPen);
                p->setBrush(look.fill);
                p->drawRoundedRect(QRectF(r), 7, 7);
            }
            QFont f = MacTheme::font(ThemeFont::sidebarRow);
            if (look.medium)
                f.setWeight(QFont::Medium);
            p->setFont(f);
            p->setPen(theme.color(item->isEnabled ? ThemeColor::text : ThemeColor::textMuted));
            const int spinner = item->isRunning ? 12 + 8 : 0;
            const QRect text = r.adjusted(10, 0, -10 - spinner, 0);
            p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                        QFontMetrics(f).elidedText(item->title, Qt::ElideRight, text.width()));
            if (item->isRunning)
                ProgressSpinner::paintArc(*p, spinnerArea(*item, option.rect), angle(option));
            break;
        }
        }
        // The keyboard's row, while the list has the focus.
        if (option.state.testFlag(QStyle::State_HasFocus) && item->isActivatable()) {
            // The row's look may have lowered the opacity; the ring is drawn at full strength.
            p->setOpacity(1);
            theme.paintFocusRingInside(*p, r, 7);
        }
        p->restore();
    }

private:
    // The angle lives in the list, so all arcs turn together. Painted for any other widget, they
    // stand still at 0.
    static int angle(const QStyleOptionViewItem &option)
    {
        const auto *list = qobject_cast<const SidebarDealList *>(option.widget);
        return list ? list->spinnerAngle() : 0;
    }
};

} // namespace

// SidebarDealList ----------------------------------------------------------------------

SidebarDealList::SidebarDealList(QWidget *parent) : QListView(parent)
{
    installWorkspaceAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // The keyboard scrolls to the row it moves to; a current row set otherwise (the focus
    // coming in) leaves the list where it is.
    setAutoScroll(false);
    setAccessibleName(QStringLiteral("Deals"));
    setObjectName(QStringLiteral("sidebar-deals"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The highlighted row comes from the item's isSelected, not from Qt's selection. The view's
    // current index serves only as the keyboard's row.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // Row heights differ by kind and position, from 28 for the spinner row to 36 for a later
    // header; uniform sizes would give them all the height of one.
    setUniformItemSizes(false);
    // Lays out in batches, so a long deal list shows its first screen at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setItemDelegate(new SidebarDelegate(this));
    // Neither the viewport nor the list fills itself, so the background painted by SidebarView
    // shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setViewportMargins(0, 6, 0, 10);
}

SidebarListModel *SidebarDealList::rows() const
{
    return qobject_cast<SidebarListModel *>(model());
}

void SidebarDealList::setRows(SidebarListModel *rows)
{
    setModel(rows);
    // A rebuild that resets the model loses the current index: it is found again by its key.
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Runs inside beginResetModel, while the model still holds the old rows, so the current
        // row's key can still be read. With no current row the key stays empty and nothing is
        // restored later.
        const SidebarItem *item = this->rows()->item(currentRow());
        m_currentKey = item ? item->key() : QString();
    });
    connect(rows, &SidebarListModel::rowsRebuilt, this, &SidebarDealList::rowsChanged);
    rowsChanged();
}

// Runs after every rebuild that changed the rows, and once from setRows. The saved key is set only
// around a reset; after a plain dataChanged the current index is still there and this step is
// skipped.
void SidebarDealList::rowsChanged()
{
    SidebarListModel *model = rows();
    if (!model)
        return;
    if (!m_currentKey.isEmpty() && currentRow() < 0) {
        const int row = model->rowOfKey(m_currentKey);
        if (row >= 0)
            setCurrentIndex(model->index(row));
    }
    // Cleared even when the row was not found, so a row that returns in a later rebuild does not
    // pull the keyboard back to it.
    m_currentKey.clear();
    // Objects of rows that are gone go with them (their accessible elements too).
    for (auto it = m_accessibleObjects.begin(); it != m_accessibleObjects.end();) {
        // Cuts off the part name, so a fold toggle's object lives as long as its header row. The
        // row key's own separator is a different character and survives the cut.
        const QString rowKey = it.key().section(kPartSeparator, 0, 0);
        if (model->rowOfKey(rowKey) < 0) {
            delete it.value();
            it = m_accessibleObjects.erase(it);
        } else {
            ++it;
        }
    }
    followSpinners();
}

// Ignores a row out of range, so the −1 of a failed search leaves the current row as it is.
void SidebarDealList::setCurrentRow(int row)
{
    if (SidebarListModel *model = rows(); model && row >= 0 && row < model->rowCount())
        setCurrentIndex(model->index(row));
}

// The search starts one step past from and does not wrap. From −1 with step +1 it tests row 0
// first; from rowCount with step −1, the last row. A disabled "Show more" still counts as a stop,
// since isActivatable looks at the kind alone.
int SidebarDealList::nextActivatable(int from, int step) const
{
    const SidebarListModel *model = rows();
    for (int row = from + step; model && row >= 0 && row < model->rowCount(); row += step)
        if (model->item(row)->isActivatable())
            return row;
    return -1;
}

void SidebarDealList::keyPressEvent(QKeyEvent *event)
{
    SidebarListModel *model = rows();
    const int current = currentRow();
    const SidebarItem *item = model ? model->item(current) : nullptr;
    // A search that found nothing moves neither the row nor the view. The scroll is explicit
    // because autoscroll is off.
    const auto moveTo = [this](int row) {
        if (row >= 0) {
            setCurrentRow(row);
            scrollTo(currentIndex());
        }
    };
    // With any modifier other than the keypad's, the key goes to the base class, so combinations
    // such as Shift with an arrow are not taken as plain moves.
    if (!model || event->modifiers() & ~Qt::KeypadModifier)
        return QListView::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Down:
        moveTo(item ? nextActivatable(current, +1) : nextActivatable(-1, +1));
        break;
    case Qt::Key_Up:
        moveTo(item ? nextActivatable(current, -1) : nextActivatable(model->rowCount(), -1));
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The list pages the current row; the view follows it (autoscroll is off).
        QListView::keyPressEvent(event);
        // Paging can land on the spinner row, which the keyboard must not stop on. Page Down then
        // looks back up, where the spinner's deal header always is; Page Up looks further down.
        const SidebarItem *paged = model->item(currentRow());
        if (paged && !paged->isActivatable())
            setCurrentRow(nextActivatable(currentRow(), event->key() == Qt::Key_PageDown ? -1 : +1));
        if (currentIndex().isValid())
            scrollTo(currentIndex());
        return;
    }
    case Qt::Key_Home:
        moveTo(nextActivatable(-1, +1));
        break;
    case Qt::Key_End:
        moveTo(nextActivatable(model->rowCount(), -1));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Sent without the fold flag, so Return acts like a click on the row's text: it selects a
        // deal, or folds or unfolds the one already selected. The slot may rebuild the rows, so
        // item is not read after the signal.
        if (item && item->isActivatable())
            Q_EMIT rowClicked(current, false);
        break;
    case Qt::Key_Right:
        // Unfolds a folded deal; on an unfolded one, steps into its conversations.
        if (item && item->kind == SidebarItem::Kind::dealHeader) {
            if (!item->isExpanded)
                Q_EMIT rowClicked(current, true);
            else
                moveTo(nextActivatable(current, +1));
        }
        break;
    case Qt::Key_Left:
        // Folds an unfolded deal; from a conversation row, goes back to its deal.
        if (item && item->kind == SidebarItem::Kind::dealHeader) {
            if (item->isExpanded)
                Q_EMIT rowClicked(current, true);
        } else if (item) {
            // A blank item is a dealHeader by default, so the deal's id is enough to make the
            // header's key.
            SidebarItem header;
            header.dealId = item->dealId;
            moveTo(model->rowOfKey(header.key()));
        }
        break;
    default:
        return QListView::keyPressEvent(event);
    }
    // Accepted even when nothing moved, so an arrow at either end of the list does not travel on
    // to the parent widget.
    event->accept();
}

void SidebarDealList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Gives the keyboard a starting row if the base class left none; an earlier current row is
    // kept when the focus returns.
    if (currentRow() < 0)
        setCurrentRow(nextActivatable(-1, +1));
}

// The timer runs only while the list is visible and some row has a spinner. It is not started
// again when already active, because frequent rebuilds would keep putting off the next tick.
void SidebarDealList::followSpinners()
{
    const SidebarListModel *model = rows();
    const bool spin = model && model->hasSpinners() && isVisible();
    if (spin && !m_spinnerTimer.isActive())
        m_spinnerTimer.start(kSpinnerInterval, this);
    else if (!spin)
        m_spinnerTimer.stop();
}

void SidebarDealList::advanceSpinners()
{
    m_spinnerAngle = (m_spinnerAngle + kSpinnerStep) % 360;
    // Only the spinners of the rows on screen.
    const SidebarListModel *model = rows();
    if (!model)
        return;
    const QRect area = viewport()->rect();
    // Starts at the topmost visible row and stops at the first one below the viewport, so a long
    // list costs no more per tick than a short one. When no row lies at the corner, the walk
    // starts at row 0.
    const QModelIndex first = indexAt(area.topLeft());
    for (int row = first.isValid() ? first.row() : 0; row < model->rowCount(); ++row) {
        const QRect rect = visualRect(model->index(row));
        if (rect.top() > area.bottom())
            break;
        // The area is rounded outwards and widened by one pixel on each side, which leaves room
        // for the arc's antialiased edge.
        if (const SidebarItem *item = model->item(row); item->hasSpinner())
            viewport()->update(spinnerArea(*item, rect).toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void SidebarDealList::timerEvent(QTimerEvent *event)
{
    // QListView has timers of its own, for delayed layout among others, so foreign ids must reach
    // the base class.
    if (event->timerId() == m_spinnerTimer.timerId())
        advanceSpinners();
    else
        QListView::timerEvent(event);
}

void SidebarDealList::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    followSpinners();
}

void SidebarDealList::hideEvent(QHideEvent *event)
{
    // showEvent starts the timer again if a row still needs it.
    m_spinnerTimer.stop();
    QListView::hideEvent(event);
}

// Keeps the row's key rather than its number, so the handle still names the same row after others
// are added above it. The list is its parent and destroys it at the latest when it is destroyed
// itself.
SidebarRowHandle::SidebarRowHandle(SidebarDealList *list, QString rowKey, QString part)
    : QObject(list), m_rowKey(std::move(rowKey)), m_part(std::move(part))
{
}

SidebarDealList *SidebarRowHandle::list() const
{
    // Relies on the parent set in the constructor; a handle must not be given another parent.
    return static_cast<SidebarDealList *>(parent());
}

SidebarRowHandle *SidebarDealList::accessibleRowObject(int row)
{
    return accessiblePartObject(row, QString());
}

// Returns the same object for the same row and part until a rebuild drops the row, when
// rowsChanged deletes it; callers must not keep the pointer beyond that. A row out of range gives
// null.
SidebarRowHandle *SidebarDealList::accessiblePartObject(int row, const QString &part)
{
    const SidebarListModel *model = rows();
    const SidebarItem *item = model ? model->item(row) : nullptr;
    if (!item)
        return nullptr;
    const QString key = part.isEmpty() ? item->key() : item->key() + kPartSeparator + part;
    // The lookup inserts a null entry for a new key, and the reference lets the new handle fill
    // that entry directly.
    SidebarRowHandle *&handle = m_accessibleObjects[key];
    if (!handle) {
        handle = new SidebarRowHandle(this, item->key(), part);
        if (part.isEmpty())
            handle->setObjectName(item->identifier());
        else if (part == QLatin1String("toggle"))
            handle->setObjectName(QStringLiteral("deal-toggle-") + item->dealId);
    }
    return handle;
}

void SidebarDealList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && visualRect(index).contains(event->position().toPoint())) {
            // The fold flag depends on the horizontal position alone and may be set for any kind
            // of row; activateRow heeds it for headers only. The release does not go on to
            // QListView, so its own clicked signal is not sent for a row.
            Q_EMIT rowClicked(index.row(), isOnFoldToggle(event->position().toPoint().x()));
            event->accept();
            return;
        }
    }
    QListView::mouseReleaseEvent(event);
}

bool SidebarDealList::viewportEvent(QEvent *event)
{
    // A header has a tip only over its fold toggle. Other rows show their full title, which may be
    // elided in the row; the spinner row has none.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const auto *rows = qobject_cast<SidebarListModel *>(model());
        const SidebarItem *item = rows && index.isValid() ? rows->item(index.row()) : nullptr;
        QString tip;
        if (item && item->kind == SidebarItem::Kind::dealHeader && isOnFoldToggle(help->pos().x()))
            tip = item->foldLabel();
        else if (item && item->kind != SidebarItem::Kind::dealHeader && item->kind != SidebarItem::Kind::spinner)
            tip = item->title;
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(tip), viewport(), visualRect(index));
        // Reports the event as handled even without a tip, so the base class does not ask the
        // delegate for one.
        return true;
    }
    return QListView::viewportEvent(event);
}

// SidebarView --------------------------------------------------------------------------

SidebarView::SidebarView(MacAppModel *app, std::function<void(const QString &)> openWindow, QWidget *parent)
    : QWidget(parent), m_app(app), m_openWindow(std::move(openWindow))
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);
    setFont(MacTheme::font(ThemeFont::sidebarRow));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(46);
    auto *headerRow = new QHBoxLayout(header);
    // The window manager draws its own title bar here, so no room is kept for buttons.
    headerRow->setContentsMargins(10, 0, 0, 0);
    headerRow->setSpacing(0);
    m_nav = new WindowNavButtons(app, header);
    headerRow->addWidget(m_nav);
    headerRow->addStretch(1);
    stack->addWidget(header);

    auto *commands = new QWidget(this);
    auto *commandStack = new QVBoxLayout(commands);
    commandStack->setContentsMargins(10, 0, 10, 4);
    commandStack->setSpacing(2);
    const auto makeRow = [&](const char *id, const QString &title, const QString &hint) {
        auto *row = new QuietRowButton(32, false, commands);
        row->setObjectName(QString::fromLatin1(id));
        row->setTitle(title);
        row->setTrailingText(hint);
        row->setTint(MacTheme::instance().color(ThemeColor::text));
        commandStack->addWidget(row);
        return row;
    };
    m_newConversation = makeRow("sidebar-new-conversation", QStringLiteral("New conversation"),
                                shortcutHintText(MarviskCommands::shortcut(MenuCommand::newConversation)));
    m_newConversation->setSymbol(QStringLiteral("plus"), 13, 16);
    m_search = makeRow("sidebar-search", QStringLiteral("Search"),
                       shortcutHintText(MarviskCommands::shortcut(MenuCommand::search)));
    m_search->setSymbol(QStringLiteral("magnifyingglass"), 13, 16);
    m_underwriting = makeRow("sidebar-local-underwriting", QStringLiteral("Local underwriting"), QString());
    m_underwriting->setSymbol(QStringLiteral("chart.xyaxis.line"), 13, 16);
    stack->addWidget(commands);
    connect(m_newConversation, &QAbstractButton::clicked, this, [this] {
        if (m_app)
            m_app->newConversation();
    });
    connect(m_search, &QAbstractButton::clicked, this, [this] {
        if (m_app)
            m_app->openPalette();
    });
    connect(m_underwriting, &QAbstractButton::clicked, this, [this] {
        if (m_openWindow)
            m_openWindow(kUnderwritingWindowId);
    });

    m_rows = new SidebarListModel(app, this);
    m_list = new SidebarDealList(this);
    // The model made its first build in its constructor, before anything was connected to it. The
    // first loads therefore start from showEvent or resizeEvent, not from that build.
    m_list->setRows(m_rows);
    stack->addWidget(m_list, 1);
    connect(m_list, &SidebarDealList::rowClicked, this, &SidebarView::activateRow);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &SidebarView::startVisibleLoads);
    connect(m_rows, &SidebarListModel::rowsRebuilt, this, &SidebarView::startVisibleLoads);

    // Both state widgets are children of the list, outside any layout, so they float over its
    // middle and placeListState has to position them.
    m_spinner = new ProgressSpinner(16, m_list);
    m_spinner->setObjectName(QStringLiteral("sidebar-deals-loading"));
    m_empty = new QLabel(QStringLiteral("No deals yet"), m_list);
    m_empty->setObjectName(QStringLiteral("sidebar-deals-empty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(MacTheme::font(ThemeFont::caption));
    setThemeTextColor(m_empty, ThemeColor::textMuted);

    stack->addWidget(new Hairline(false, this));
    m_footer = new AccountFooter(this);
    stack->addWidget(m_footer);
    connect(m_footer, &AccountFooter::settingsRequested, this, [this] {
        if (m_openWindow)
            m_openWindow(kSettingsWindowId);
    });

    DealsModel *deals = app->deals();
    // The loop needs all four signals to have the same signature. Each one can change both whether
    // a new conversation is possible and what an empty list shows.
    for (auto signal : {&DealsModel::dealsChanged, &DealsModel::isLoadingChanged, &DealsModel::hasLoadedChanged,
                        &DealsModel::selectedDealIDChanged}) {
        connect(deals, signal, this, &SidebarView::updateCommandRows);
        connect(deals, signal, this, &SidebarView::updateListState);
    }
    connect(app->auth(), &AuthModel::stateChanged, this, &SidebarView::updateFooter);
    connect(app->auth(), &AuthModel::displayNameChanged, this, &SidebarView::updateFooter);
    connect(app->auth()->authService(), &AuthService::currentUserChanged, this, &SidebarView::updateFooter);
    // The tints were handed over as plain colours and must be set again; the background is looked
    // up at each paint and needs just a repaint.
    connect(&MacTheme::instance(), &MacTheme::changed, this, [this] {
        m_newConversation->setTint(MacTheme::instance().color(ThemeColor::text));
        m_search->setTint(MacTheme::instance().color(ThemeColor::text));
        m_underwriting->setTint(MacTheme::instance().color(ThemeColor::text));
        update();
    });
    // The signals report later changes only, so the present state is applied once by hand.
    updateCommandRows();
    updateListState();
    updateFooter();
}

void SidebarView::updateCommandRows()
{
    // Acts only on a deal the list holds, never on a remembered id the server did not return.
    m_newConversation->setEnabled(m_app && m_app->deals()->selectedDeal().has_value());
}

void SidebarView::updateListState()
{
    if (!m_app)
        return;
    const DealsModel *deals = m_app->deals();
    m_spinner->setVisible(deals->isLoading() && deals->deals().isEmpty());
    // isVisibleTo asks whether the spinner would show along with the list. Plain isVisible is
    // false until the window is shown, and the label could then appear beside a spinner about to
    // show. hasLoaded keeps "No deals yet" away until a load has finished.
    m_empty->setVisible(!m_spinner->isVisibleTo(m_list) && deals->hasLoaded() && deals->deals().isEmpty());
    placeListState();
}

void SidebarView::placeListState()
{
    const QRect area = m_list->rect();
    m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
    // No layout sizes the label, so it takes its text's size before it is centred.
    m_empty->adjustSize();
    m_empty->move(area.center() - QPoint(m_empty->width() / 2, m_empty->height() / 2));
}

void SidebarView::updateFooter()
{
    if (!m_app)
        return;
    AuthModel *auth = m_app->auth();
    std::optional<QString> name = auth->displayName();
    // Falls back to the user's email only when no name is set. Without either, the footer receives
    // an empty optional.
    if (!name) {
        if (const auto &user = auth->authService()->currentUser())
            name = user->email;
    }
    m_footer->setAccount(name, auth->isSignedIn(),
                         m_app->environment().displayName());
}

void SidebarView::activateRow(int row, bool onFoldToggle)
{
    const SidebarItem *item = m_rows->item(row);
    if (!item || !m_app)
        return;
    // Copied because the calls below can rebuild the rows, which would leave item dangling while
    // its ids are still in use.
    const SidebarItem clicked = *item;
    switch (clicked.kind) {
    case SidebarItem::Kind::dealHeader:
        if (onFoldToggle)
            m_app->toggleExpanded(clicked.dealId);
        else
            chooseDeal(clicked.dealId);
        break;
    case SidebarItem::Kind::unsavedConversation:
        // For the selected deal this row is already the open conversation, and chooseDeal would
        // fold the deal instead.
        if (!clicked.dealWasSelected)
            chooseDeal(clicked.dealId);
        break;
    case SidebarItem::Kind::conversation:
        showConversation(clicked.dealId, clicked.sessionId);
        break;
    case SidebarItem::Kind::showMore:
        // While a page loads, the row is disabled and a click or Return on it ends here.
        if (clicked.isEnabled)
            loadMore(clicked.dealId);
        break;
    case SidebarItem::Kind::spinner:
        break;
    }
}

// Choosing the deal that is already selected folds or unfolds it, so a second click on a header's
// name acts like its toggle.
void SidebarView::chooseDeal(const QString &dealId)
{
    MacAppModel &app = *m_app;
    const std::optional<QString> &selected = app.deals()->selectedDealID();
    if (selected && *selected == dealId) {
        app.toggleExpanded(dealId);
        return;
    }
    app.selectAnotherDeal(dealId);
}

void SidebarView::startVisibleLoads()
{
    // Without a token a load can only meet the 401. During a sign-out's teardown (the service
    // is already signed out, the deals still listed) a restarted load would fail at once and
    // its failure would rebuild the rows and restart it again, without end.
    if (!m_app || !m_list->isVisible() || !m_app->auth()->authService()->isAuthenticated())
        return;
    const QRect area = m_list->viewport()->rect();
    const QModelIndex first = m_list->indexAt(area.topLeft());
    // Nothing lies at the top of the viewport, as with an empty list, so there is nothing to load.
    if (!first.isValid())
        return;
    for (int row = first.row(); row < m_rows->rowCount(); ++row) {
        const QModelIndex index = m_rows->index(row);
        if (m_list->visualRect(index).top() > area.bottom())
            break;
        // Fetched anew for each row, because starting a load can rebuild the rows and come back
        // into this method through rowsRebuilt.
        const SidebarItem *item = m_rows->item(row);
        if (item->kind != SidebarItem::Kind::dealHeader || !item->isExpanded)
            continue;
        ConversationListModelBase *list = m_app->conversationListModel(item->dealId);
        if (list && !list->hasLoaded()) {
            const auto *paged = qobject_cast<ConversationListModel *>(list);
            // Every scroll step leads here, so a list that is already loading must be passed over
            // or it would be asked again each time.
            if (!paged || !paged->isLoading())
                loadFirstPage(item->dealId);
        }
    }
}

// The id is taken by value, as the row it came from may be gone before the load ends. Nothing of
// the sidebar is touched after the wait, so the coroutine can outlast it.
QCoro::Task<void> SidebarView::loadFirstPage(QString dealId)
{
    QPointer<MacAppModel> app = m_app;
    if (!app)
        co_return;
    if (ConversationListModelBase *list = app->conversationListModel(dealId); list && !list->hasLoaded())
        co_await list->refresh();
}

QCoro::Task<void> SidebarView::showConversation(QString dealId, QString sessionId)
{
    // A guarded copy, so the app is reached through the coroutine's own frame and not through a
    // sidebar that may be gone.
    QPointer<MacAppModel> app = m_app;
    if (app)
        co_await app->showConversation(std::move(dealId), std::move(sessionId));
}

QCoro::Task<void> SidebarView::loadMore(QString dealId)
{
    QPointer<MacAppModel> app = m_app;
    if (!app)
        co_return;
    // A list model of another type has no further pages to ask for here, and the request ends
    // quietly.
    if (auto *list = qobject_cast<ConversationListModel *>(app->conversationListModel(dealId)))
        co_await list->loadMore();
}

void SidebarView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), MacTheme::instance().color(ThemeColor::sidebarBackground));
}

void SidebarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeListState();
    // A taller list can bring further unfolded deals into view.
    startVisibleLoads();
}

void SidebarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeListState();
    // startVisibleLoads gives up while the list is hidden; whatever it passed over then is started
    // here.
    startVisibleLoads();
}

} // namespace mvk
