#pragma once
// Reported EBITDA, the claimed consulting add-back and their exact sum, side by side.
#include "MarviskMac/LocalUnderwriting/PEDataRoom.h"

#include <QWidget>

namespace mvk {

class PEAmountCell;

class PEEbitdaBridgeRow : public QWidget
{
    Q_OBJECT
public:
    explicit PEEbitdaBridgeRow(QWidget *parent = nullptr);
    void setRoom(const PEDataRoom &room);
    void refreshLocale();

    PEAmountCell *reported() const { return m_reported; }
    PEAmountCell *addBack() const { return m_addBack; }
    PEAmountCell *adjusted() const { return m_adjusted; }

private:
    PEAmountCell *m_reported;
    PEAmountCell *m_addBack;
    PEAmountCell *m_adjusted;
};

} // namespace mvk
