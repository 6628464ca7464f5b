#include "MarviskMac/Shell/ShortcutHint.h"

namespace mvk {

QString shortcutHintText(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

QString tooltipWithShortcut(const QString &title, const QKeySequence &keys)
{
    const QString hint = shortcutHintText(keys);
    const QString text = hint.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, hint);
    // Tooltips guess rich text from their content; escaping keeps them plain.
    return text.toHtmlEscaped();
}

} // namespace mvk
