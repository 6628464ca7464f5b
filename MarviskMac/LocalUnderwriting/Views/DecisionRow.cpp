/*
 * Presents an adopted decision as a wide button showing its revised EBITDA. The row holds its own
 * copy of the decision, from which it writes the amount, builds the accessible name and answers a
 * click, so one signal tells the owner which decision was chosen.
 */
#include "MarviskMac/LocalUnderwriting/Views/DecisionRow.h"

#include "MarviskMac/LocalUnderwriting/Views/AmountCell.h"
#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

#include <QHBoxLayout>

namespace mvk {

DecisionRow::DecisionRow(const PEQoEDecision &decision, QWidget *parent)
    : TintedButton(12, parent), m_decision(decision), m_cell(new AmountCell(QStringLiteral("Adopted EBITDA")))
{
    // The id is written in upper case without braces; code that finds a row by object name must
    // use the same form.
    setObjectName(QStringLiteral("decision-row-") + decision.id.toString(QUuid::WithoutBraces).toUpper());
    setThemeTextColor(this, ThemeColor::accentStrong); // the caption keeps its own shade
    addContent(m_cell, 1, Qt::AlignVCenter);
    addContent(plainLabel(QStringLiteral("View decision and evidence"), MacTheme::font(ThemeFont::body)), 0,
               Qt::AlignVCenter);
    addContent(plainLabel(QStringLiteral("›"), MacTheme::font(ThemeFont::bodyMedium)), 0, Qt::AlignVCenter);
    // Also does the first fill: until this call the cell has no amount and the button no
    // accessible name.
    refreshLocale();
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT chosen(m_decision); });
}

void DecisionRow::refreshLocale()
{
    m_cell->setAmount(m_decision.revisedEBITDA);
    setAccessibleName(QStringLiteral("Revised EBITDA ") + usdAmountText(m_decision.revisedEBITDA, QLocale()) +
                      QStringLiteral(", view decision and evidence"));
}

} // namespace mvk
