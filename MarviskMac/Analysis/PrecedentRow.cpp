/*
 * Lays out one precedent transaction from top to bottom: header lines, figures or the withheld
 * line, then the link button, with a hairline after the padded stack. The constructor builds it
 * all once, and the optional lines and the button are created only when their value is present.
 * The acquisition and basis texts come from helpers that take the transaction, so this code
 * settles their order, fonts and colours but not their wording.
 */
#include "MarviskMac/Analysis/PrecedentRow.h"

#include "MarviskMac/Analysis/CompsText.h"
#include "MarviskMac/Analysis/FigureStrip.h"
#include "MarviskMac/Analysis/FiguresWithheld.h"
#include "MarviskMac/Analysis/SourceLinkButton.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace mvk {

PrecedentRow::PrecedentRow(const PrecedentTransaction &transaction, const CompsOrigin &origin, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *stack = new QWidget(this);
    stack->setObjectName(QStringLiteral("comps-precedent"));
    stack->setAccessibleName(transaction.target);
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 9, 0, 9);
    layout->setSpacing(6);

    // The header has its own layout so that its lines sit 2 apart while the blocks of the stack
    // sit 6 apart.
    auto *header = new QVBoxLayout;
    header->setSpacing(2);
    QLabel *target = wrappedLabel(transaction.target, ThemeFont::bodyMedium, ThemeColor::text, stack);
    target->setObjectName(QStringLiteral("comps-precedent-target"));
    header->addWidget(target);
    if (const std::optional<QString> acquisition = acquisitionLine(transaction)) {
        QLabel *line = wrappedLabel(*acquisition, ThemeFont::caption, ThemeColor::textSecondary, stack);
        line->setObjectName(QStringLiteral("comps-precedent-acquisition"));
        header->addWidget(line);
    }
    if (const std::optional<QString> basis = basisLine(transaction)) {
        QLabel *line = wrappedLabel(*basis, ThemeFont::caption, ThemeColor::textMuted, stack);
        line->setObjectName(QStringLiteral("comps-precedent-basis"));
        header->addWidget(line);
    }
    layout->addLayout(header);

    if (!transaction.source)
        layout->addWidget(new FiguresWithheld(transaction.target, stack));
    else
        layout->addWidget(new FigureStrip(transaction.target, precedentCells(transaction),
                                          precedentRecord(transaction, origin), stack));
    // The link does not depend on the source: the reader keeps a valid link on an unsourced row,
    // so the button can follow the withheld line.
    if (transaction.link)
        layout->addWidget(new SourceLinkButton(*transaction.link, transaction.linkText,
                                                               QStringLiteral("precedent-link"), stack), 0,
                          Qt::AlignLeft);
    outer->addWidget(stack);
    outer->addWidget(new Hairline(false, this));
}

} // namespace mvk
