#include "MarviskMac/Analysis/PeerRow.h"

#include "MarviskMac/Analysis/FigureStrip.h"
#include "MarviskMac/Analysis/FiguresWithheld.h"
#include "MarviskMac/Shell/Hairline.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mvk {

PeerRow::PeerRow(const ComparablePeer &peer, const CompsOrigin &origin, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *stack = new QWidget(this);
    stack->setObjectName(QStringLiteral("comps-peer"));
    stack->setAccessibleName(peer.name);
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 9, 0, 9);
    layout->setSpacing(6);

    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    QLabel *name = wrappedLabel(peer.name, ThemeFont::bodyMedium, ThemeColor::text, stack);
    name->setObjectName(QStringLiteral("comps-peer-name"));
    title->addWidget(name);
    if (peer.ticker) {
        QLabel *ticker = themedLabel(*peer.ticker, ThemeFont::caption, ThemeColor::textMuted, stack);
        ticker->setObjectName(QStringLiteral("comps-peer-ticker"));
        title->addWidget(ticker);
    }
    title->addStretch(1);
    layout->addLayout(title);

    if (!peer.source)
        layout->addWidget(new FiguresWithheld(peer.name, stack));
    else
        layout->addWidget(new FigureStrip(peer.name, peerCells(peer), peerRecord(peer, origin), stack));
    outer->addWidget(stack);
    outer->addWidget(new Hairline(false, this));
}

} // namespace mvk
