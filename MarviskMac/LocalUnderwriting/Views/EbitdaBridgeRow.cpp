/*
 * Places three amount cells in a row of equal shares and fills them from one data room. The third
 * is computed here, and a locale change is passed on to each cell, which still holds its amount.
 */
#include "MarviskMac/LocalUnderwriting/Views/EbitdaBridgeRow.h"

#include "MarviskMac/LocalUnderwriting/Views/AmountCell.h"

#include <QHBoxLayout>

namespace mvk {

EbitdaBridgeRow::EbitdaBridgeRow(QWidget *parent)
    : QWidget(parent), m_reported(new AmountCell(QStringLiteral("Reported EBITDA"))),
      m_addBack(new AmountCell(QStringLiteral("Consulting add-back"))),
      m_adjusted(new AmountCell(QStringLiteral("Management adjusted")))
{
    setObjectName(QStringLiteral("ebitda-bridge"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    for (AmountCell *cell : {m_reported, m_addBack, m_adjusted})
        row->addWidget(cell, 1, Qt::AlignVCenter);
}

void EbitdaBridgeRow::setRoom(const PEDataRoom &room)
{
    m_reported->setAmount(room.reportedEBITDA);
    m_addBack->setAmount(room.claimedAddBack);
    // Added as Decimals before any formatting: 12,000,000 reported and 1,500,000 claimed give
    // 13,500,000.
    m_adjusted->setAmount(room.reportedEBITDA + room.claimedAddBack);
}

void EbitdaBridgeRow::refreshLocale()
{
    for (AmountCell *cell : {m_reported, m_addBack, m_adjusted})
        cell->refreshLocale();
}

} // namespace mvk
