#pragma once
// The data room of one deal: the earnings summary of earnings.csv and the adjustment
// entries of ledger.csv, as read and validated by loadDataRoom.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Coding/Decimal.h"

#include <QList>
#include <QString>

namespace mvk {

struct PELedgerRow
{
    qint64 physicalRow = 0;   // line number in ledger.csv, header = 1
    qint64 year = 0;          // period - 2 ... period
    Decimal amount;           // USD, at most two decimal places
    QString adjustmentCode;   // "management_consulting" or "none"
    QString description;      // trimmed, never empty

    friend bool operator==(const PELedgerRow &, const PELedgerRow &) = default;
    static auto codingFields()
    {
        return std::tuple{field("physicalRow", &PELedgerRow::physicalRow), field("year", &PELedgerRow::year),
                          field("amount", &PELedgerRow::amount), field("adjustmentCode", &PELedgerRow::adjustmentCode),
                          field("description", &PELedgerRow::description)};
    }
};

struct PEDataRoom
{
    QString name;             // trimmed, never empty
    Decimal reportedEBITDA;   // any sign
    Decimal claimedAddBack;   // > 0
    qint64 period = 0;        // 1900 ... 9999
    QList<PELedgerRow> ledger; // file order

    friend bool operator==(const PEDataRoom &, const PEDataRoom &) = default;
    static auto codingFields()
    {
        return std::tuple{field("name", &PEDataRoom::name), field("reportedEBITDA", &PEDataRoom::reportedEBITDA),
                          field("claimedAddBack", &PEDataRoom::claimedAddBack), field("period", &PEDataRoom::period),
                          field("ledger", &PEDataRoom::ledger)};
    }
};

inline const QString kManagementConsulting = QStringLiteral("management_consulting");

} // namespace mvk
