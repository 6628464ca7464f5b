/*
 * Shows one muted caption line where a row's figures would stand. The visible text names no row,
 * so the accessible name adds the subject in front.
 */
#include "MarviskMac/Analysis/FiguresWithheld.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

namespace mvk {

FiguresWithheld::FiguresWithheld(const QString &subject, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("comps-figures-withheld"));
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("Figures withheld: no data source named."));
    setFont(MacTheme::font(ThemeFont::caption));
    setThemeTextColor(this, ThemeColor::textMuted);
    setAccessibleName(subject + QStringLiteral(", figures withheld, no data source named"));
}

} // namespace mvk
