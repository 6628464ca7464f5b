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
    // Tooltips guess rich text from their content. Text with nothing to escape is shown
    // as it is; anything else is escaped inside an element, so the guess is rich text and
    // "M&A" shows as "M&A", not "M&amp;A".
    const QString escaped = text.toHtmlEscaped();
    return escaped == text ? text : QStringLiteral("<qt>%1</qt>").arg(escaped);
}

} // namespace mvk
