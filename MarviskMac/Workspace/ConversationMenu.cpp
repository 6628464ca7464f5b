/*
 * Shows the selected deal's conversation title as a button with a chevron and builds a fresh menu
 * for each click. refresh recomputes the title when the deal selection, the deal list or a
 * conversation's first question changes, and goes on to announce and repaint only if the text
 * differs. The title comes from the deal selected in the app, while the menu lists the deal last
 * given to setDeal, so the owner has to keep the two in step. Choosing an item calls back into the
 * app model through a weak pointer.
 */
#include "MarviskMac/Workspace/ConversationMenu.h"


#include "MarviskMac/Conversation/ConversationListModel.h"
#include "MarviskMac/Shell/ConversationModelBase.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ScrollingMenuStyle.h"
#include "MarviskMac/Workspace/TitleText.h"
#include "MarviskMac/Workspace/WorkspaceAccessibility.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QMenu>
#include <QtMath>
#include <QPainter>

namespace mvk {

namespace {
constexpr int kChevron = 9;
constexpr int kSpacing = 6;
} // namespace

ConversationMenu::ConversationMenu(MacAppModel *app, QWidget *parent) : QAbstractButton(parent), m_app(app)
{
    installWorkspaceAccessibility(); // the title is the button's value
    setObjectName(QStringLiteral("conversation-menu"));
    setAccessibleName(QStringLiteral("Conversation"));
    setFont(MacTheme::font(ThemeFont::toolbarTitle));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &ConversationMenu::popUp);
    connect(app->deals(), &DealsModel::selectedDealIDChanged, this, &ConversationMenu::refresh);
    connect(app->deals(), &DealsModel::dealsChanged, this, &ConversationMenu::refresh);
    refresh();
}

void ConversationMenu::setDeal(const QString &dealId, const QString &dealName)
{
    m_dealId = dealId;
    m_dealName = dealName;
    setToolTip(plainToolTip(QStringLiteral("Conversations in ") + dealName));
    refresh();
}

QString ConversationMenu::currentTitle() const
{
    if (m_app) {
        if (const std::optional<Deal> deal = m_app->deals()->selectedDeal()) {
            if (ConversationModelBase *model = m_app->conversationModel(deal->id)) {
                if (const std::optional<QString> title = model->firstQuestionTitle())
                    return *title;
            }
        }
    }
    return QStringLiteral("New conversation");
}

void ConversationMenu::refresh()
{
    if (m_app) {
        if (const std::optional<Deal> deal = m_app->deals()->selectedDeal()) {
            // refresh runs many times for the same model; without the unique flag each run would
            // add a connection, and one title change would call it again and again.
            if (ConversationModelBase *model = m_app->conversationModel(deal->id))
                connect(model, &ConversationModelBase::firstQuestionTitleChanged, this, &ConversationMenu::refresh,
                        Qt::UniqueConnection);
        }
    }
    const QString title = currentTitle();
    // Signals that leave the title as it was stop here, with no announcement, layout or repaint.
    if (title == m_title)
        return;
    m_title = title;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, title);
        QAccessible::updateAccessibility(&changed);
    }
    // sizeHint depends on m_title, so the layout has to ask again.
    updateGeometry();
    update();
}

QMenu *ConversationMenu::buildConversationMenu(MacAppModel *app, const QString &dealId, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // One column that scrolls, whatever the number of conversations (57 and more).
    ScrollingMenuStyle::apply(menu);
    menu->setObjectName(QStringLiteral("conversation-menu-items"));
    // A null app gives an empty menu, not a null pointer, so popUp can use the result unchecked.
    if (!app)
        return menu;
    const QPointer<MacAppModel> weakApp(app);
    std::optional<QString> current;
    // The check mark follows the selected deal's session; without one, no row is checked.
    if (const std::optional<Deal> deal = app->deals()->selectedDeal()) {
        if (ConversationModelBase *model = app->conversationModel(deal->id))
            current = model->sessionId();
    }
    const ConversationListModelBase *list = app->conversationListModel(dealId);
    const QList<Conversation> conversations = list ? list->conversations() : QList<Conversation>();
    for (const Conversation &conversation : conversations) {
        const QString title = truncatedTitle(displayTitle(conversation), kMaxTitleCharacters);
        QAction *action = menu->addAction(plainActionText(title));
        // Only the shown one is checkable: the style draws an empty box on every other
        // checkable row.
        if (current && *current == conversation.sessionId) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const QString sessionId = conversation.sessionId;
        // The menu as context ends the connection with it. The ids are copied, as the loop's
        // conversation is gone by the time of a click.
        QObject::connect(action, &QAction::triggered, menu,
                         [weakApp, dealId, sessionId] { openConversation(weakApp, dealId, sessionId); });
    }
    // With no conversations the menu is just the one item, with no line above it.
    if (!conversations.isEmpty())
        menu->addSeparator();
    QAction *fresh = menu->addAction(QStringLiteral("New conversation"));
    QObject::connect(fresh, &QAction::triggered, menu, [weakApp] {
        if (weakApp)
            weakApp->newConversation();
    });
    return menu;
}

// Parameters taken by value live on in the coroutine while it is suspended; the menu and the
// lambda's captures may be deleted before showConversation finishes.
QCoro::Task<void> ConversationMenu::openConversation(QPointer<MacAppModel> app, QString dealId, QString sessionId)
{
    if (app)
        co_await app->showConversation(std::move(dealId), std::move(sessionId));
}

void ConversationMenu::popUp()
{
    QMenu *menu = buildConversationMenu(m_app, m_dealId, this);
    // Without this each click would leave another menu behind as a child of the button.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    Q_EMIT menuAboutToShow(menu);
    // Its top-left corner sits 4 points below the button's bottom-left corner, a long menu
    // scrolling in the room below.
    ScrollingMenuStyle::popUpBelow(menu, mapToGlobal(QPoint(0, height() + 4)));
}

QSize ConversationMenu::sizeHint() const
{
    // Rounded up from the fractional advance, so the title is not cut at its own width.
    const int title = qCeil(QFontMetricsF(font()).horizontalAdvance(m_title));
    // Text, gap, chevron and 2 spare points: a title 100 wide asks for 117. shownTitle and
    // paintEvent take the same 17 off again, which leaves 100 for the text.
    return {title + kSpacing + kChevron + 2, 28};
}

QSize ConversationMenu::minimumSizeHint() const
{
    // 39 wide, which leaves 22 for the cut title.
    return {kSpacing + kChevron + 24, 28};
}

QString ConversationMenu::shownTitle() const
{
    // Below 17 points of width the difference is negative, so it is held at 0.
    const int textWidth = qMax(0, width() - kSpacing - kChevron - 2);
    return QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight, textWidth);
}

void ConversationMenu::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    p.setPen(theme.color(ThemeColor::text));
    const int textWidth = qMax(0, width() - kSpacing - kChevron - 2);
    const QString shown = shownTitle();
    p.drawText(QRect(0, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    // The chevron follows the drawn text, not the button's right edge. Its box is 11 wide: the 9
    // of kChevron and the 2 spare points.
    const int x = qCeil(QFontMetricsF(font()).horizontalAdvance(shown)) + kSpacing;
    symbolIcon(QStringLiteral("chevron.down"), theme.color(ThemeColor::textMuted), kChevron)
        .paint(&p, QRect(x, (height() - 11) / 2, 11, 11));
}

} // namespace mvk
