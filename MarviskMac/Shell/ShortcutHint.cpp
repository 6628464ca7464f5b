#include "MarviskMac/Shell/ShortcutHint.h"

#include <QTextDocument>

namespace mvk {

QString shortcutHintText(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

QString plainToolTip(const QString &text)
{
    // A tooltip guesses rich text from its content. Text with nothing to escape is shown
    // as it is; anything else goes as converted markup (escaped text alone would not look
    // like markup and show "M&amp;A"), keeping its line breaks.
    if (text.toHtmlEscaped() == text)
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

QString tooltipWithShortcut(const QString &title, const QKeySequence &keys)
{
    const QString hint = shortcutHintText(keys);
    return plainToolTip(hint.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, hint));
}

} // namespace mvk
