/*
 * Shows a caption over a dollar amount and keeps the Decimal beside its text, so that the amount
 * can be written again after a locale change without the caller supplying it.
 */
#include "MarviskMac/LocalUnderwriting/Views/AmountCell.h"

#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

#include <QVBoxLayout>

namespace mvk {

AmountCell::AmountCell(const QString &caption, QWidget *parent)
    : QWidget(parent), m_amount(plainLabel(QString(), serifFont(21)))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(mvk::captionLabel(caption));
    column->addWidget(m_amount);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void AmountCell::setAmount(const Decimal &amount)
{
    m_value = amount;
    refreshLocale();
}

void AmountCell::refreshLocale()
{
    // QLocale() is the default locale at the moment of the call, so nothing here caches one.
    m_amount->setText(usdAmountText(m_value, QLocale()));
}

QString AmountCell::amountText() const
{
    return m_amount->text();
}

} // namespace mvk
