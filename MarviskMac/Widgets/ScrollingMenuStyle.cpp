#include "MarviskMac/Widgets/ScrollingMenuStyle.h"

#include <QApplication>
#include <QMenu>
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

void ScrollingMenuStyle::apply(QMenu *menu)
{
    menu->setStyle(new ScrollingMenuStyle(menu));
}

} // namespace mvk
