#include "MarviskMac/Shell/ShortcutHint.h"

#include <QTextDocument>

namespace mvk {

QString shortcutHintText(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

QString plainToolTip(const QString &text)
{
    // A tooltip guesses rich text from its content: escaped text without a tag would show
    // its entities ("&amp;"), so the text is always handed over as converted markup.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

QString tooltipWithShortcut(const QString &title, const QKeySequence &keys)
{
    const QString hint = shortcutHintText(keys);
    return plainToolTip(hint.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, hint));
}

} // namespace mvk
