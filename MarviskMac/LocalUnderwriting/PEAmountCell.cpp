/*
 * Shows a caption above a dollar amount, keeping the amount itself beside its formatted text so
 * that a locale change can format it again without asking the caller.
 */
#include "MarviskMac/LocalUnderwriting/PEAmountCell.h"

#include "MarviskMac/LocalUnderwriting/PELocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/PEUnderwritingStyle.h"

#include <QVBoxLayout>

namespace mvk {

PEAmountCell::PEAmountCell(const QString &caption, QWidget *parent)
    : QWidget(parent), m_amount(plainLabel(QString(), serifFont(21)))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(mvk::captionLabel(caption));
    column->addWidget(m_amount);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PEAmountCell::setAmount(const Decimal &amount)
{
    m_value = amount;
    refreshLocale();
}

void PEAmountCell::refreshLocale()
{
    // A default-constructed QLocale is the application's default at the time of the call, so that
    // default must be changed before this runs.
    m_amount->setText(usdAmountText(m_value, QLocale()));
}

QString PEAmountCell::amountText() const
{
    return m_amount->text();
}

} // namespace mvk
