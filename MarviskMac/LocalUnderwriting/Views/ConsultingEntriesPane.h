#pragma once
// The ledger's consulting entries of every year, in ledger order, selectable.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"

#include <QWidget>

class QVBoxLayout;

namespace mvk {

// The rows coded exactly "management_consulting", in file order.
QList<PELedgerRow> consultingEntries(const PEDataRoom &room);

class ConsultingEntriesPane : public QWidget
{
    Q_OBJECT
public:
    explicit ConsultingEntriesPane(QWidget *parent = nullptr);
    // Rebuilds the rows only when the entries differ from those shown.
    void setRoom(const PEDataRoom &room);
    void refreshLocale();

private:
    void rebuild();

    QVBoxLayout *m_column;
    QList<PELedgerRow> m_entries;
};

} // namespace mvk
