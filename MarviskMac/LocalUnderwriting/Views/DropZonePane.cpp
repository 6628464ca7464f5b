/*
 * Accepts dragged items that carry URLs and leaves the decision about them to a handler given at
 * construction. Entering, leaving and dropping switch a highlight flag, and painting picks its
 * fill and border from that flag and the current theme. The compact form has less padding, a
 * shorter prompt and no explanatory text. A busy bar at the right end is shown or hidden from
 * outside and does not block drops.
 */
#include "MarviskMac/LocalUnderwriting/Views/DropZonePane.h"

#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace mvk {

DropZonePane::DropZonePane(bool compact, DropHandler takeDrop, QWidget *parent)
    : QWidget(parent), m_compact(compact), m_takeDrop(std::move(takeDrop)), m_progress(new QProgressBar)
{
    // The two forms have different object names, so a lookup can tell them apart.
    setObjectName(compact ? QStringLiteral("drop-zone-compact") : QStringLiteral("drop-zone"));
    setAcceptDrops(true);
    // The height stays at the layout's size hint; only the width grows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    const int padding = compact ? 12 : 26;
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(14);

    // Drawn at the second-level title size (17).
    QLabel *symbol = symbolLabel(QStringLiteral("folder.badge.plus"), ThemeColor::text, 17, this);
    symbol->setObjectName(QStringLiteral("drop-zone-symbol"));
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto *prompt = new QVBoxLayout;
    prompt->setSpacing(5);
    prompt->addWidget(plainLabel(compact ? QStringLiteral("Drop another data room")
                                         : QStringLiteral("Drop the PE Data Room folder here"),
                                 MacTheme::font(ThemeFont::bodyMedium)));
    if (!compact) {
        QLabel *detail = plainLabel(QStringLiteral("Choose an underwriting case to continue an adopted decision, or "
                                                   "drop a folder containing earnings.csv and ledger.csv."),
                                    MacTheme::font(ThemeFont::body));
        detail->setWordWrap(true);
        setThemeTextColor(detail, ThemeColor::textSecondary);
        prompt->addWidget(detail);
    }
    row->addLayout(prompt, 1);

    m_progress->setObjectName(QStringLiteral("drop-zone-progress"));
    m_progress->setRange(0, 0); // indeterminate
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(48, 6);
    // A hidden widget takes no room in the layout, so the prompt has the full width until
    // setBusy(true).
    m_progress->setVisible(false);
    row->addWidget(m_progress, 0, Qt::AlignVCenter);

    // The theme's colours are read in paintEvent, so a repaint is enough to pick up a theme
    // change.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void DropZonePane::setBusy(bool busy)
{
    m_progress->setVisible(busy);
}

bool DropZonePane::isBusy() const
{
    // isHidden() reflects the bar's own setVisible() state. isVisible() would also be false while
    // a parent is hidden, and a busy zone in a closed window would then read as idle.
    return !m_progress->isHidden();
}

void DropZonePane::setDropTargeted(bool targeted)
{
    // An unchanged state needs no repaint.
    if (m_dropTargeted == targeted)
        return;
    m_dropTargeted = targeted;
    update();
}

void DropZonePane::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5); // the stroke stays inside
    painter.setBrush(theme.color(m_dropTargeted ? ThemeColor::accentTint : ThemeColor::surface));
    painter.setPen(QPen(theme.color(m_dropTargeted ? ThemeColor::accentStrong : ThemeColor::border), 1));
    painter.drawRoundedRect(box, 10, 10);
}

void DropZonePane::dragEnterEvent(QDragEnterEvent *event)
{
    // Leaving the event unaccepted refuses the drag, so a drag of plain text, say, causes no
    // highlight and no drop here.
    if (!event->mimeData()->hasUrls())
        return;
    setDropTargeted(true);
    event->acceptProposedAction();
}

void DropZonePane::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropTargeted(false);
}

void DropZonePane::dropEvent(QDropEvent *event)
{
    // Qt sends a drop in place of a leave event, so the highlight has to be cleared here as well,
    // whatever the handler answers.
    setDropTargeted(false);
    // An empty handler counts as a refusal; calling an empty std::function would throw.
    if (m_takeDrop && m_takeDrop(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        // Reports to the drag's source that nothing was taken, so it does not treat the drop as a
        // finished copy or move.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

} // namespace mvk
