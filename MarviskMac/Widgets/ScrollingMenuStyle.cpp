#include "MarviskMac/Widgets/ScrollingMenuStyle.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyleFactory>

namespace mvk {

ScrollingMenuStyle::ScrollingMenuStyle(QObject *parent)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
    setParent(parent);
}

int ScrollingMenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                  QStyleHintReturn *returnData) const
{
    if (hint == SH_Menu_Scrollable)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize ScrollingMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                           const QWidget *widget) const
{
    QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    // Qt opens a popup scrolling only when it is taller than the screen; one that fits the
    // screen but not the room below is moved up whole. Taller than the screen while it pops
    // up, it opens scrolling, and is then put under its point.
    if (type == CT_Menu && m_popping && size.height() > m_popping->below)
        size.setHeight(m_popping->screenHeight + 1);
    return size;
}

int ScrollingMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // Qt grows a scrolled menu shorter than the screen less its frame towards the screen's
    // edge instead of scrolling it; a frame of a screen's height leaves it where it is.
    if (metric == PM_MenuDesktopFrameWidth && m_place && !m_popping && widget && widget->isVisible())
        return m_screenHeight;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

bool ScrollingMenuStyle::eventFilter(QObject *watched, QEvent *event)
{
    auto *menu = qobject_cast<QMenu *>(watched);
    if (menu && m_place) {
        if (event->type() == QEvent::Show && menu->geometry() != *m_place)
            menu->setGeometry(*m_place); // before the window is mapped: no flash up the screen
        else if (event->type() == QEvent::Hide)
            m_place.reset();
    }
    return QProxyStyle::eventFilter(watched, event);
}

void ScrollingMenuStyle::apply(QMenu *menu)
{
    menu->setStyle(new ScrollingMenuStyle(menu));
}

void ScrollingMenuStyle::popUpBelow(QMenu *menu, const QPoint &at, int minimumRoom)
{
    auto *style = qobject_cast<ScrollingMenuStyle *>(menu->style());
    QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = menu->screen();
    const QRect area = screen->availableGeometry();
    const int below = area.bottom() + 1 - at.y();
    if (!style || below < minimumRoom || !area.contains(at)) {
        menu->popup(at);
        return;
    }
    style->m_place.reset();
    style->m_popping.reset();
    style->m_screenHeight = std::max(area.height(), screen->geometry().height());
    const QSize content = menu->sizeHint();
    if (content.height() <= below) {
        menu->popup(at); // fits: Qt keeps it there
        return;
    }
    // Qt's own placement keeps it inside the screen's left and right edges.
    const int x = std::max(area.left(), std::min(at.x(), area.right() + 1 - content.width()));
    style->m_place = QRect(QPoint(x, at.y()), QSize(content.width(), below));
    menu->removeEventFilter(style);
    menu->installEventFilter(style);
    style->m_popping = Room{below, style->m_screenHeight};
    menu->popup(at);
    style->m_popping.reset();
    if (style->m_place && menu->geometry() != *style->m_place)
        menu->setGeometry(*style->m_place);
}

} // namespace mvk
