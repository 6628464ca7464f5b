/*
 * Sets up a muted, wrapping caption label whose plain-text format shows any markup in the text
 * literally instead of interpreting it.
 */
#include "MarviskMac/Published/ValuationNote.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

namespace mvk {

ValuationNote::ValuationNote(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(MacTheme::font(ThemeFont::caption));
    setThemeTextColor(this, ThemeColor::textMuted);
    setWordWrap(true);
    setContentsMargins(0, 6, 0, 6);
}

} // namespace mvk
