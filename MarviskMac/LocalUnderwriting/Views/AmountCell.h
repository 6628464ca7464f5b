#pragma once
// A caption over an amount in US dollars; stretches to the width it is offered.
#include "MarviskKit/Coding/Decimal.h"

#include <QWidget>

class QLabel;

namespace mvk {

class AmountCell : public QWidget
{
    Q_OBJECT
public:
    explicit AmountCell(const QString &caption, QWidget *parent = nullptr);
    void setAmount(const Decimal &amount);
    // Writes the amount again in the current locale.
    void refreshLocale();
    QString amountText() const;

private:
    QLabel *m_amount;
    Decimal m_value;
};

} // namespace mvk
