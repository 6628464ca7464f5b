#pragma once
// A long pop-up menu in one column that scrolls, as a native menu does: the desktop styles
// lay a menu taller than the screen out in several columns, which run off its edges.
// Everything else is the application style's, the check mark included.
#include <QProxyStyle>

class QMenu;

namespace mvk {

class ScrollingMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Over a fresh instance of the application's current style.
    explicit ScrollingMenuStyle(QObject *parent = nullptr);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

    // Gives `menu` the style (owned by the menu).
    static void apply(QMenu *menu);
};

} // namespace mvk
