/*
 * Keeps the whole text in m_full and shows a cut copy through QLabel, made anew when the size or
 * the font changes.
 */
#include "MarviskMac/Widgets/ElidedLabel.h"

#include <QEvent>

namespace mvk {

ElidedLabel::ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent), m_full(text), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAccessibleName(text);
    // The whole text stands until a resize gives a width to cut to.
    QLabel::setText(text);
}

void ElidedLabel::reshorten()
{
    // Cut from m_full and not from text(), so a label that widens gets its letters back.
    const QString shown = fontMetrics().elidedText(m_full, m_mode, contentsRect().width());
    if (shown != text())
        QLabel::setText(shown);
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    reshorten();
    QLabel::resizeEvent(event);
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        reshorten();
}

} // namespace mvk
