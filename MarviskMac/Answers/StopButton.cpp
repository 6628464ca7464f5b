/*
 * Dresses a push button as the stop control for a running answer; it connects nothing to its own
 * click, which is left to the code that creates it.
 */
#include "MarviskMac/Answers/StopButton.h"

#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/ChipButtonStyle.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"

namespace mvk {

StopButton::StopButton(QWidget *parent)
    : QPushButton(QStringLiteral("Stop"), parent)
{
    setObjectName(QStringLiteral("stop-turn"));
    setAccessibleName(QStringLiteral("Stop"));
    ChipButtonStyle::apply(this);
    // The icon is made in one fixed colour, so it has to be made again on each theme change.
    auto applyIcon = [this] {
        setIcon(symbolIcon(QStringLiteral("stop.fill"), MacTheme::instance().color(ThemeColor::textSecondary),
                           MacTheme::pointSize(8)));
    };
    applyIcon();
    connect(&MacTheme::instance(), &MacTheme::changed, this, applyIcon);
    setIconSize(QSize(8, 8));
    setShortcut(shortcutKeys());
    // Takes the keys from shortcutKeys() like the shortcut above, so the two agree.
    setToolTip(tooltipWithShortcut(QStringLiteral("Stop waiting for this answer"), shortcutKeys()));
}

QKeySequence StopButton::shortcutKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Period);
}

} // namespace mvk
