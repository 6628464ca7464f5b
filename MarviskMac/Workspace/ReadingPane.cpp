/*
 * Shows a titled reading column with a draggable leading edge and asks for new widths instead of
 * applying them. The strip turns drags, double-clicks and keys into requests, the pane passes
 * these on as signals, and a width takes effect when setWidth() is called, which also tells the
 * strip. The strip is made a child of the pane's parent where there is one, so that it can reach
 * past the pane's own left side. The pane must therefore place, raise, show, hide and delete it by
 * hand.
 */
#include "MarviskMac/Workspace/ReadingPane.h"

#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Workspace/TitleText.h"
#include "MarviskMac/Workspace/WorkspaceAccessibility.h"
#include "MarviskMac/Workspace/WorkspaceLayout.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace mvk {

// ReadingResizeStrip -------------------------------------------------------------------

ReadingResizeStrip::ReadingResizeStrip(QWidget *parent) : QWidget(parent)
{
    installWorkspaceAccessibility();
    setObjectName(QStringLiteral("reading-resize"));
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setToolTip(plainToolTip(QStringLiteral("Drag to resize. Double-click to reset.")));
}

void ReadingResizeStrip::setTitle(const QString &title)
{
    setAccessibleName(QStringLiteral("Resize ") + midSentenceTitle(title));
}

void ReadingResizeStrip::setPaneWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    QAccessibleValueChangeEvent changed(this, width);
    QAccessible::updateAccessibility(&changed);
}

QString ReadingResizeStrip::accessibleValue() const
{
    // Cut, not rounded: 419.9 reads as "419 points wide".
    return QString::number(static_cast<qint64>(std::trunc(m_width))) + QStringLiteral(" points wide");
}

// Only the sign of the direction counts, and 0 does nothing. m_width changes through
// setPaneWidth() alone, so two requests with no answer in between ask for the same width.
void ReadingResizeStrip::adjust(int direction)
{
    if (direction > 0)
        Q_EMIT resizeRequested(m_width + layout::kResizeStep);
    else if (direction < 0)
        Q_EMIT resizeRequested(m_width - layout::kResizeStep);
}

void ReadingResizeStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Kept in global coordinates, because the strip moves with the edge during a drag and local
    // ones would shift under the pointer.
    m_pressX = event->globalPosition().x();
    m_dragging = false;
    event->accept();
}

void ReadingResizeStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressX)
        return QWidget::mouseMoveEvent(event);
    const double translation = event->globalPosition().x() - *m_pressX;
    // Movement under 3 points does not start a drag, so a slightly shaky click leaves the width
    // alone. Once a drag has begun, small distances count too, and the edge can be brought back to
    // where it started.
    if (!m_dragging && std::abs(translation) < 3)
        return;
    m_dragging = true;
    // Taken once per drag, since m_width follows along while the pane is resized. From 400, moving
    // 30 points left gives a translation of -30 and a request for 430; starting from the current
    // width would add the distance again on each move.
    if (!m_dragStartWidth)
        m_dragStartWidth = m_width;
    // The edge is on the leading side: towards it widens the column.
    Q_EMIT resizeRequested(*m_dragStartWidth - translation);
    event->accept();
}

void ReadingResizeStrip::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressX.reset();
    m_dragging = false;
    m_dragStartWidth.reset();
    event->accept();
}

void ReadingResizeStrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press is still held here; without this, moving before the release could start a
    // drag and undo the reset.
    m_pressX.reset();
    m_dragStartWidth.reset();
    Q_EMIT resetRequested();
    event->accept();
}

void ReadingResizeStrip::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Left widens and Right narrows, as with a drag, because the edge is on the left of the
    // column.
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Plus:
        adjust(+1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Minus:
        adjust(-1);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void ReadingResizeStrip::enterEvent(QEnterEvent *event)
{
    m_isOverEdge = true;
    QWidget::enterEvent(event);
}

void ReadingResizeStrip::leaveEvent(QEvent *event)
{
    m_isOverEdge = false;
    QWidget::leaveEvent(event);
}

void ReadingResizeStrip::hideEvent(QHideEvent *event)
{
    // The cursor belongs to the widget, so it goes with it; only the flag is left to clear.
    m_isOverEdge = false;
    // Hiding can cut a drag short before its release arrives; dropping the press keeps a later
    // move from resuming it.
    m_pressX.reset();
    m_dragStartWidth.reset();
    QWidget::hideEvent(event);
}

// ReadingPane --------------------------------------------------------------------------

ReadingPane::ReadingPane(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("reading-pane"));
    setAutoFillBackground(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edge = new Hairline(true, this);
    row->addWidget(m_edge);

    m_column = new QWidget(this);
    m_column->setFont(MacTheme::font(ThemeFont::body));
    row->addWidget(m_column);
    auto *stack = new QVBoxLayout(m_column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *header = new QWidget(m_column);
    header->setFixedHeight(kHeaderHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(28, 0, 12, 0);
    headerRow->setSpacing(6);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("reading-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(MacTheme::font(ThemeFont::serifHeading));
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    headerRow->addWidget(m_title);
    headerRow->addStretch(1);
    m_close = new QuietRowButton(28, false, header);
    m_close->setObjectName(QStringLiteral("reading-close"));
    m_close->setSymbol(QStringLiteral("xmark"), 11, 28);
    m_close->setSymbolColor(ThemeColor::textSecondary);
    m_close->setPadding(0);
    m_close->setFixedWidth(28);
    connect(m_close, &QAbstractButton::clicked, this, &ReadingPane::closeRequested);
    headerRow->addWidget(m_close);
    stack->addWidget(header);

    m_scroll = new QScrollArea(m_column);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *padded = new QWidget;
    auto *paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(28, 4, 28, 28);
    paddedLayout->setSpacing(0);
    if (content) {
        // As wide as the column allows up to the cap, against the leading edge.
        content->setMaximumWidth(kContentMaxWidth);
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(content, 1);
        line->addStretch(0);
        paddedLayout->addLayout(line);
    }
    paddedLayout->addStretch(1);
    setClearScrollContent(m_scroll, padded);
    stack->addWidget(m_scroll, 1);

    m_strip = new ReadingResizeStrip(this);
    connect(m_strip, &ReadingResizeStrip::resizeRequested, this, &ReadingPane::resizeRequested);
    connect(m_strip, &ReadingResizeStrip::resetRequested, this, &ReadingPane::resetWidthRequested);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));

    // The strip needs its parent first, and it must exist by now, because setTitle() and
    // setWidth() both pass their values on to it.
    adoptStripParent();
    setTitle(title);
    setWidth(m_width);
}

ReadingPane::~ReadingPane()
{
    // Qt deletes the strip with the pane only when it is the pane's child; under another parent it
    // would outlive the pane.
    if (m_strip && m_strip->parent() != this)
        delete m_strip;
}

void ReadingPane::setMaximumWidthHint(double width)
{
    m_strip->setMaximumPaneWidth(width);
}

void ReadingPane::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // A strip beside the pane does not follow the pane's own show and hide; one inside it does so
    // by itself.
    if (m_strip && m_strip->parent() != this)
        m_strip->setVisible(visible);
}

bool ReadingPane::event(QEvent *event)
{
    // A new parent for the pane would leave the strip behind with the old one.
    if (event->type() == QEvent::ParentChange)
        adoptStripParent();
    else if (event->type() == QEvent::ZOrderChange && m_strip && m_strip->parent() != this)
        m_strip->raise(); // stays above the pane when the pane is raised over the conversation
    return QWidget::event(event);
}

void ReadingPane::adoptStripParent()
{
    if (!m_strip)
        return;
    // Without a parent there is nothing to reach into, so the strip stays inside the pane.
    QWidget *host = parentWidget() ? parentWidget() : this;
    if (m_strip->parentWidget() != host) {
        // setParent() hides the widget, so its visibility has to be set again afterwards.
        m_strip->setParent(host);
        // Shown or hidden as the pane was; a pane never shown or hidden by hand leaves the
        // strip to follow the parent's first show, as the pane does.
        if (host != this && testAttribute(Qt::WA_WState_ExplicitShowHide))
            m_strip->setVisible(!isHidden());
    }
    placeStrip();
}

QString ReadingPane::title() const
{
    return m_title->text();
}

void ReadingPane::setTitle(const QString &title)
{
    m_title->setText(title);
    const QString close = QStringLiteral("Close ") + midSentenceTitle(title);
    m_close->setToolTip(plainToolTip(close));
    m_close->setAccessibleName(close);
    m_strip->setTitle(title);
}

// The pane is one point wider than its column, to hold the edge line: 420.4 gives a column of 420
// and a pane of 421. The strip gets the unrounded value, so steps and drags count from the exact
// width. A negative width leaves a column of 0.
void ReadingPane::setWidth(double width)
{
    m_width = width;
    const int columnWidth = qMax(0, qRound(width));
    m_column->setFixedWidth(columnWidth);
    setFixedWidth(columnWidth + 1);
    m_strip->setPaneWidth(width);
}

void ReadingPane::placeStrip()
{
    if (!m_strip)
        return;
    // Centred on the one-point edge: four points over the conversation before it, the edge,
    // four over the column.
    const int before = ReadingResizeStrip::kHitWidth / 2;
    // Beside the pane the strip is placed in the parent's coordinates, hence x() and y(): with a
    // hit width of 9, a pane at x = 600 has its strip on points 596 to 604. Inside the pane only
    // the edge and the points after it remain.
    if (m_strip->parentWidget() == this)
        m_strip->setGeometry(0, 0, before + 1, height()); // no room before a pane without a parent
    else
        m_strip->setGeometry(x() - before, y(), ReadingResizeStrip::kHitWidth, height());
    m_strip->raise();
}

void ReadingPane::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moving the pane does not carry a sibling along, so the strip is placed again here and after
    // a resize.
    placeStrip();
}

void ReadingPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeStrip();
}

void ReadingPane::paintEvent(QPaintEvent *)
{
    // The colour is read at each paint, so the update() connected to the theme's change signal is
    // enough to refresh it.
    QPainter(this).fillRect(rect(), MacTheme::instance().color(ThemeColor::background));
}

} // namespace mvk
