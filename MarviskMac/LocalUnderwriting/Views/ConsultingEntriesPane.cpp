/*
 * Picks the management consulting rows out of a data room's ledger and lists each as a small
 * block: source row and amount on top, year and description below. A new room rebuilds the list
 * when its entries differ, while a locale change rebuilds it regardless, because the amounts are
 * formatted as the rows are made.
 */
#include "MarviskMac/LocalUnderwriting/Views/ConsultingEntriesPane.h"

#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mvk {

QList<PELedgerRow> consultingEntries(const PEDataRoom &room)
{
    QList<PELedgerRow> entries;
    for (const PELedgerRow &row : room.ledger) {
        if (row.adjustmentCode == kManagementConsulting)
            entries.append(row);
    }
    return entries;
}

ConsultingEntriesPane::ConsultingEntriesPane(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("consulting-entries"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(9);
}

void ConsultingEntriesPane::setRoom(const PEDataRoom &room)
{
    QList<PELedgerRow> entries = consultingEntries(room);
    // The count check also compares the layout with the new entries, so equal data whose rows are
    // not all in place still leads to a rebuild.
    if (entries == m_entries && m_column->count() == entries.size())
        return;
    m_entries = std::move(entries);
    rebuild();
}

void ConsultingEntriesPane::refreshLocale()
{
    // Going through setRoom would not do here: the entries are unchanged, so it would return early
    // and leave the old number format.
    rebuild();
}

void ConsultingEntriesPane::rebuild()
{
    // takeAt hands over the layout item but does not delete its widget, so both are deleted.
    // Deleting the row widget takes its labels and inner layouts with it.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QLocale locale;
    for (const PELedgerRow &entry : std::as_const(m_entries)) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("ledger-row-%1").arg(entry.physicalRow));
        auto *lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        auto *top = new QHBoxLayout;
        // QString::number ignores the locale, so row 1234 reads "1234" without a group separator;
        // the same holds for the year below.
        top->addWidget(selectableLabel(QStringLiteral("ledger.csv · row ") + QString::number(entry.physicalRow),
                                       MacTheme::font(ThemeFont::bodyMedium)),
                       0, Qt::AlignVCenter);
        top->addStretch(1);
        QLabel *amount = selectableLabel(usdAmountText(entry.amount, locale), MacTheme::font(ThemeFont::body));
        amount->setWordWrap(false);
        top->addWidget(amount, 0, Qt::AlignVCenter);
        lines->addLayout(top);
        QLabel *detail = selectableLabel(QStringLiteral("FY ") + QString::number(entry.year) + QStringLiteral(" · ") + entry.description,
                                         MacTheme::font(ThemeFont::caption));
        setThemeTextColor(detail, ThemeColor::textSecondary);
        lines->addWidget(detail);
        m_column->addWidget(row);
    }
}

} // namespace mvk
