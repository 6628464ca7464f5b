/*
 * Lays out three amount cells in a row and fills them from a data room; locale changes are passed
 * on to each cell.
 */
#include "MarviskMac/LocalUnderwriting/PEEbitdaBridgeRow.h"

#include "MarviskMac/LocalUnderwriting/PEAmountCell.h"

#include <QHBoxLayout>

namespace mvk {

PEEbitdaBridgeRow::PEEbitdaBridgeRow(QWidget *parent)
    : QWidget(parent), m_reported(new PEAmountCell(QStringLiteral("Reported EBITDA"))),
      m_addBack(new PEAmountCell(QStringLiteral("Consulting add-back"))),
      m_adjusted(new PEAmountCell(QStringLiteral("Management adjusted")))
{
    setObjectName(QStringLiteral("ebitda-bridge"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    // The cells were created without a parent; adding them to the layout makes this row their
    // owner. Equal stretch factors share out the spare width evenly.
    for (PEAmountCell *cell : {m_reported, m_addBack, m_adjusted})
        row->addWidget(cell, 1, Qt::AlignVCenter);
}

void PEEbitdaBridgeRow::setRoom(const PEDataRoom &room)
{
    m_reported->setAmount(room.reportedEBITDA);
    m_addBack->setAmount(room.claimedAddBack);
    // Summed as Decimal, not from the displayed texts: 1,000,000.00 reported and 250,000.50
    // claimed give 1,250,000.50.
    m_adjusted->setAmount(room.reportedEBITDA + room.claimedAddBack);
}

void PEEbitdaBridgeRow::refreshLocale()
{
    for (PEAmountCell *cell : {m_reported, m_addBack, m_adjusted})
        cell->refreshLocale();
}

} // namespace mvk
