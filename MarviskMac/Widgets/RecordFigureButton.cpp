/*
 * Turns a click into a popover whose content the caller's factory builds, with at most one open
 * per button.
 */
#include "MarviskMac/Widgets/RecordFigureButton.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

namespace mvk {

RecordFigureButton::RecordFigureButton(QString title, const QString &text, QString full, RecordFactory record,
                                       QWidget *parent)
    : PlainButton(text, parent), m_title(std::move(title)), m_full(std::move(full)), m_record(std::move(record))
{
    setFont(MacTheme::font(ThemeFont::figure));
    setThemeTextColor(this, ThemeColor::text);
    setToolTip(QStringLiteral("Show this figure's record"));
    // Reads the members, because the title and full parameters have been moved from by now.
    setAccessibleName(m_title + QStringLiteral(", ") + m_full + QStringLiteral(". Opens its record."));
    connect(this, &QPushButton::clicked, this, &RecordFigureButton::openRecord);
}

void RecordFigureButton::openRecord()
{
    // The QPointer goes null by itself once the frame is destroyed; until then a further click
    // does nothing.
    if (m_popover)
        return;
    m_popover = new PopoverFrame(this);
    m_popover->setContent(m_record(m_title, m_full, m_popover));
    m_popover->popUp();
}

} // namespace mvk
