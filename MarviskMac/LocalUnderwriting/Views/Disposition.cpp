/*
 * Maps the three choices to and from their label texts and works out the amount a choice adopts.
 * Rejecting and accepting ignore the typed text; a partial choice must pass a check of its form
 * first and of its range second.
 */
#include "MarviskMac/LocalUnderwriting/Views/Disposition.h"

#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"

#include <QRegularExpression>

namespace mvk {

const QList<Disposition> &allDispositions()
{
    static const QList<Disposition> all{Disposition::reject, Disposition::partial, Disposition::accept};
    return all;
}

QString dispositionRawValue(Disposition disposition)
{
    switch (disposition) {
    case Disposition::reject:
        return QStringLiteral("Reject");
    case Disposition::partial:
        return QStringLiteral("Accept part");
    case Disposition::accept:
        return QStringLiteral("Accept all");
    }
    return {};
}

std::optional<Disposition> dispositionFromRawValue(const QString &text)
{
    // Compares against the texts dispositionRawValue() gives, so the labels are spelled in one
    // place; case and spaces count.
    for (Disposition disposition : allDispositions()) {
        if (dispositionRawValue(disposition) == text)
            return disposition;
    }
    return std::nullopt;
}

std::optional<Decimal> acceptedAmount(Disposition disposition, const QString &amountText,
                                      const Decimal &claimedAddBack)
{
    switch (disposition) {
    case Disposition::reject:
        return Decimal();
    case Disposition::accept:
        return claimedAddBack;
    case Disposition::partial:
        break;
    }
    // Digits and a full stop only, read as in the POSIX locale: no signs, separators,
    // currency symbols or exponents.
    static const QRegularExpression shape(QStringLiteral("\\A[0-9]{1,16}(\\.[0-9]{1,2})?\\z"));
    const QString trimmed = trimmedText(amountText);
    // The pattern must cover the whole text: "250000.5" passes, while "1,000", "-5", ".5" and "5."
    // give nothing.
    if (!shape.match(trimmed).hasMatch())
        return std::nullopt;
    const std::optional<Decimal> value = Decimal::fromString(trimmed);
    // Both bounds are exclusive. With a claim of 100, "99.99" is taken but "0" and "100" are not,
    // as those amounts belong to reject and accept.
    if (!value || !(*value > Decimal()) || !(*value < claimedAddBack))
        return std::nullopt;
    return value;
}

} // namespace mvk
