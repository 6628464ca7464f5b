#pragma once
// The one builder of tooltips and shortcut hints, so a hint always reads the same as the
// menu that owns the key and a tooltip always shows its text exactly as written.
#include <QKeySequence>
#include <QString>

namespace mvk {

// The desktop's own spelling of the chord ("Ctrl+N"); empty for no key.
QString shortcutHintText(const QKeySequence &keys);
// A tooltip that shows `text` exactly as written: "&", "<b>" and line breaks included.
QString plainToolTip(const QString &text);
// "Title (Ctrl+N)", or the title alone without a key, as a plain tooltip.
QString tooltipWithShortcut(const QString &title, const QKeySequence &keys);

} // namespace mvk
