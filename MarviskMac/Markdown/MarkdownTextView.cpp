#include "MarviskMac/Markdown/MarkdownTextView.h"

#include "MarviskMac/Markdown/MarkdownRenderer.h"
#include "MarviskMac/Shell/MacTheme.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>

namespace mvk {

MarkdownTextView::MarkdownTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        const int h = int(std::ceil(document()->size().height()));
        if (h != m_lastHeight) {
            m_lastHeight = h;
            updateGeometry();
        }
    });
}

int MarkdownTextView::heightForWidth(int width) const
{
    QTextDocument *doc = document();
    const qreal previous = doc->textWidth();
    doc->setTextWidth(width);
    const int h = int(std::ceil(doc->size().height()));
    if (previous != width && previous > 0)
        doc->setTextWidth(previous);
    return h;
}

QSize MarkdownTextView::sizeHint() const
{
    const int w = width() > 0 ? width() : 480;
    return {w, heightForWidth(w)};
}

QSize MarkdownTextView::minimumSizeHint() const
{
    return {0, 0};
}

void MarkdownTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    const int h = int(std::ceil(document()->size().height()));
    if (h != m_lastHeight) {
        m_lastHeight = h;
        updateGeometry();
    }
}

QVariant MarkdownTextView::loadResource(int, const QUrl &)
{
    return {}; // never fetch anything a document names
}

void MarkdownTextView::mousePressEvent(QMouseEvent *event)
{
    m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    m_pressedAt = event->position().toPoint();
    m_dragged = false;
    QTextEdit::mousePressEvent(event);
}

void MarkdownTextView::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        m_dragged = true;
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void MarkdownTextView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || m_pressedAnchor.isEmpty())
        return;
    const QString anchor = anchorAt(event->position().toPoint());
    const QString pressed = std::exchange(m_pressedAnchor, QString());
    // A click, not a drag that selects text. The cursor's selection cannot tell: the text
    // control selects a clicked link itself to give it the focus.
    if (anchor == pressed && !m_dragged)
        Q_EMIT linkActivated(anchor);
}

void MarkdownTextView::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    // Block quotes: a 3-point bar per level at the quote's leading edge.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MacTheme::instance().color(ThemeColor::border));
    const QPointF offset(0, -verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const int depth = block.blockFormat().intProperty(MarkdownRenderer::kQuoteDepthProperty);
        if (depth <= 0)
            continue;
        QRectF r = layout->blockBoundingRect(block).translated(offset);
        const qreal top = r.top() + block.blockFormat().topMargin();
        const qreal bottom = r.bottom() - block.blockFormat().bottomMargin();
        for (int level = 0; level < depth; ++level) {
            const QRectF bar(13.0 * level, top, 3, std::max<qreal>(bottom - top, 3));
            painter.drawRoundedRect(bar, 1.5, 1.5);
        }
    }
}

} // namespace mvk
