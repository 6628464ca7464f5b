#include "MarviskMac/Valuation/RunFigure.h"

#include "MarviskMac/Valuation/RunRecord.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

namespace mvk {

RunFigure::RunFigure(QString title, const QString &text, QString full, ValuationRun run, QWidget *parent)
    : PlainButton(text, parent), m_title(std::move(title)), m_full(std::move(full)), m_run(std::move(run))
{
    setObjectName(QStringLiteral("run-figure"));
    setFont(MacTheme::font(ThemeFont::body));
    setThemeTextColor(this, ThemeColor::text);
    setToolTip(QStringLiteral("Show this figure's record"));
    setAccessibleName(m_title + QStringLiteral(", ") + m_full + QStringLiteral(". Opens its record."));
    connect(this, &QPushButton::clicked, this, &RunFigure::openRecord);
}

void RunFigure::openRecord()
{
    if (m_popover)
        return;
    m_popover = new PopoverFrame(this);
    m_popover->setContent(new RunRecord(m_title, m_full, m_run, m_popover));
    m_popover->popUp();
}

} // namespace mvk
