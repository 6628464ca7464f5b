/*
 * Stacks one peer's title above its figures and closes it with a hairline. The constructor does
 * all the work: the outer layout has no margins and holds the padded stack and the line, while the
 * stack holds the title and either the figure strip or the withheld line. A label with its own
 * size hint lets name and ticker sit together.
 */
#include "MarviskMac/Analysis/PeerRow.h"

#include "MarviskMac/Analysis/FigureStrip.h"
#include "MarviskMac/Analysis/FiguresWithheld.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mvk {

namespace {

// A wrapping label that asks for its text's one-line width, so the ticker sits right
// after a name that fits and the name wraps only when the row is too narrow.
class NameLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize sizeHint() const override
    {
        // An advance of 120 with margins of 0 asks for 121, and the height is then taken for that
        // same width.
        const int oneLine = fontMetrics().horizontalAdvance(text()) + contentsMargins().left()
            + contentsMargins().right() + 1;
        return {oneLine, heightForWidth(oneLine)};
    }
};

} // namespace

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
    auto *name = new NameLabel(stack);
    name->setTextFormat(Qt::PlainText);
    name->setText(peer.name);
    name->setFont(MacTheme::font(ThemeFont::bodyMedium));
    name->setWordWrap(true);
    setThemeTextColor(name, ThemeColor::text);
    name->setObjectName(QStringLiteral("comps-peer-name"));
    title->addWidget(name);
    if (peer.ticker) {
        QLabel *ticker = themedLabel(*peer.ticker, ThemeFont::caption, ThemeColor::textMuted, stack);
        ticker->setObjectName(QStringLiteral("comps-peer-ticker"));
        title->addWidget(ticker);
    }
    // The stretch takes the spare width, which keeps the name and ticker at the left.
    title->addStretch(1);
    layout->addLayout(title);

    // The reader fills no figures for a peer without a source, so a strip would have nothing to
    // show.
    if (!peer.source)
        layout->addWidget(new FiguresWithheld(peer.name, stack));
    else
        layout->addWidget(new FigureStrip(peer.name, peerCells(peer), peerRecord(peer, origin), stack));
    outer->addWidget(stack);
    outer->addWidget(new Hairline(false, this));
}

} // namespace mvk
