#pragma once
// Reported EBITDA, the claimed consulting add-back and their exact sum, side by side.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"

#include <QWidget>

namespace mvk {

class AmountCell;

class EbitdaBridgeRow : public QWidget
{
    Q_OBJECT
public:
    explicit EbitdaBridgeRow(QWidget *parent = nullptr);
    void setRoom(const PEDataRoom &room);
    void refreshLocale();

    AmountCell *reported() const { return m_reported; }
    AmountCell *addBack() const { return m_addBack; }
    AmountCell *adjusted() const { return m_adjusted; }

private:
    AmountCell *m_reported;
    AmountCell *m_addBack;
    AmountCell *m_adjusted;
};

} // namespace mvk
