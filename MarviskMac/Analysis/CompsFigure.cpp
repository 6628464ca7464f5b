#include "MarviskMac/Analysis/CompsFigure.h"

#include "MarviskMac/Analysis/CompsRecordView.h"
#include "MarviskMac/Widgets/PopoverFrame.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

namespace mvk {

CompsFigure::CompsFigure(QString title, QString text, QString full, CompsRecordContent record, QWidget *parent)
    : PlainButton(text, parent), m_title(std::move(title)), m_full(std::move(full)), m_record(std::move(record))
{
    setObjectName(QStringLiteral("comps-figure"));
    setFont(MacTheme::font(ThemeFont::body));
    setThemeTextColor(this, ThemeColor::text);
    setToolTip(QStringLiteral("Show this figure's record"));
    setAccessibleName(m_title + QStringLiteral(", ") + m_full + QStringLiteral(". Opens its record."));
    connect(this, &QPushButton::clicked, this, &CompsFigure::openRecord);
}

void CompsFigure::openRecord()
{
    if (m_popover)
        return;
    m_popover = new PopoverFrame(this);
    m_popover->setContent(new CompsRecordView(m_title, m_full, m_record, m_popover));
    m_popover->popUp();
}

} // namespace mvk
