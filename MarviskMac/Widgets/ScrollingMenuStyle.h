#pragma once
// A long pop-up menu in one column that scrolls, as a native menu does: the desktop styles
// lay a menu taller than the screen out in several columns, which run off its edges.
// Everything else is the application style's, the check mark included.
#include <QProxyStyle>
#include <QRect>

#include <optional>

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
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

    // Gives `menu` the style (owned by the menu).
    static void apply(QMenu *menu);

    // Pops `menu` (styled by `apply`) up with its top-left corner at `at`, no taller than the
    // room below that point on its screen; a longer menu scrolls there and stays there.
    // Qt instead moves a popup that does not fit below its point up the screen, over what
    // is above it, and grows a scrolled menu shorter than the screen upwards. With less
    // room below than `minimumRoom`, Qt places it.
    static void popUpBelow(QMenu *menu, const QPoint &at, int minimumRoom = 120);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // While popping up below a point: the room there and the screen's height.
    struct Room
    {
        int below;
        int screenHeight;
    };
    std::optional<Room> m_popping;
    // The place it is being shown in, then kept while it is shown.
    std::optional<QRect> m_place;
    int m_screenHeight = 0;
};

} // namespace mvk
