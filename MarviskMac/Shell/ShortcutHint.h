#pragma once
// The one builder of shortcut hints shown in tooltips and the palette, so a hint always
// reads the same as the menu that owns the key.
#include <QKeySequence>
#include <QString>

namespace mvk {

// The desktop's own spelling of the chord ("Ctrl+N"); empty for no key.
QString shortcutHintText(const QKeySequence &keys);
// "Title (Ctrl+N)", or the title alone without a key; a tooltip shows it exactly as given.
QString tooltipWithShortcut(const QString &title, const QKeySequence &keys);

} // namespace mvk
