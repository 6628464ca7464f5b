/*
 * Builds a caption label whose fixed text says that work already started may still finish.
 */
#include "MarviskMac/Answers/StoppedNote.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

namespace mvk {

StoppedNote::StoppedNote(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("stopped-note"));
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("You stopped waiting for this answer. Work the team had already started may still "
                           "finish; if it does, the answer is here when you reopen this conversation."));
    // Without wrapping, the size hint would ask for the whole text on one line.
    setWordWrap(true);
    setFont(MacTheme::font(ThemeFont::caption));
    setThemeTextColor(this, ThemeColor::textMuted);
}

} // namespace mvk
