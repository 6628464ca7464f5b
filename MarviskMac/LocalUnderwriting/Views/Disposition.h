#pragma once
// The judgment form's choice on the claimed consulting add-back, and the amount it adopts.
#include "MarviskKit/Coding/Decimal.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvk {

enum class Disposition { reject, partial, accept };

// In the form's order.
const QList<Disposition> &allDispositions();
// "Reject", "Accept part", "Accept all": the raw value, which is also the label.
QString dispositionRawValue(Disposition disposition);
// Only an exact raw value gives a disposition.
std::optional<Disposition> dispositionFromRawValue(const QString &text);

// The amount the form would adopt: 0 to reject, the whole claim to accept all; for a part,
// the typed text (surrounding white space ignored) as 1-16 digits with at most two
// decimals, strictly between 0 and the claim. Nothing otherwise.
std::optional<Decimal> acceptedAmount(Disposition disposition, const QString &amountText,
                                      const Decimal &claimedAddBack);

} // namespace mvk
