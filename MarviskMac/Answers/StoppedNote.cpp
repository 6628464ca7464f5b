#include "MarviskMac/Answers/StoppedNote.h"

#include "MarviskMac/Shell/MacTheme.h"

namespace mvk {

StoppedNote::StoppedNote(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("stopped-note"));
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("You stopped waiting for this answer. Work the team had already started may still "
                           "finish; if it does, the answer is here when you reopen this conversation."));
    setWordWrap(true);
    setFont(MacTheme::font(ThemeFont::caption));
    auto apply = [this] {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, MacTheme::instance().color(ThemeColor::textMuted));
        setPalette(p);
    };
    apply();
    connect(&MacTheme::instance(), &MacTheme::changed, this, apply);
}

} // namespace mvk
