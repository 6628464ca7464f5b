#include "MarviskMac/Markdown/MarkdownTextView.h"

#include "MarviskMac/Markdown/MarkdownRenderer.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mvk {

MarkdownTextView::MarkdownTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse
                            | Qt::LinksAccessibleByKeyboard);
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
    // Edits (and format changes) come before the layout that follows them.
    connect(document(), &QTextDocument::contentsChange, this, &MarkdownTextView::forgetHeights);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &MarkdownTextView::ownLayoutChanged);
}

namespace {

constexpr int kKeptWidths = 64; // a drag across the screen measures many widths

int heightOf(const QTextDocument *document)
{
    return int(std::ceil(document->size().height()));
}

} // namespace

int MarkdownTextView::heightForWidth(int width) const
{
    // The view has no frame or margins: its width is its document's.
    if (const auto kept = m_heights.constFind(width); kept != m_heights.cend())
        return *kept;
    const int height = document()->textWidth() == width ? heightOf(document()) : measureApart(width);
    if (m_heights.size() >= kKeptWidths)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}

int MarkdownTextView::measureApart(int width) const
{
    // Laying the shown document out at a probed width would report a new size, and the
    // layout that asked would ask again: the copy takes every width but the view's own.
    if (!m_copy) {
        auto *self = const_cast<MarkdownTextView *>(this);
        m_copy = self->makeCopy();
        // The widths a layout pass asks come together; the heights stay kept, the copy
        // (as large as the document) goes once the pass is over.
        QTimer::singleShot(0, self, [self] { delete std::exchange(self->m_copy, nullptr); });
    }
    m_copy->setTextWidth(width);
    return heightOf(m_copy);
}

void MarkdownTextView::setMeasuringContent(MeasuringContent write)
{
    m_measuringContent = std::move(write);
    forgetHeights();
}

QTextDocument *MarkdownTextView::makeCopy()
{
    // Parented to the view, it refuses resources as the view does.
    auto *copy = new QTextDocument(this);
    const QTextDocument *shown = document();
    copy->setUndoRedoEnabled(false);
    copy->setDefaultFont(shown->defaultFont());
    copy->setDefaultTextOption(shown->defaultTextOption());
    copy->setDefaultStyleSheet(shown->defaultStyleSheet());
    copy->setIndentWidth(shown->indentWidth());
    copy->setUseDesignMetrics(shown->useDesignMetrics());
    copy->setDocumentMargin(shown->documentMargin());
    if (m_measuringContent) {
        m_measuringContent(copy);
    } else if (!shown->isEmpty()) {
        // The fragment maps the lists and tables its blocks belong to into the copy.
        QTextCursor(copy).insertFragment(QTextDocumentFragment(shown));
    } else {
        // The block's spacing without the list or table it belongs to: that is an object of
        // the shown document, and giving its index to another document is clone's crash.
        const QTextCursor first(const_cast<QTextDocument *>(shown));
        QTextBlockFormat block = first.blockFormat();
        block.clearProperty(QTextFormat::ObjectIndex);
        QTextCharFormat text = first.blockCharFormat();
        text.clearProperty(QTextFormat::ObjectIndex);
        QTextCursor cursor(copy);
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(text);
    }
    return copy;
}

void MarkdownTextView::forgetHeights()
{
    m_heights.clear();
    delete std::exchange(m_copy, nullptr);
}

void MarkdownTextView::ownLayoutChanged()
{
    const qreal textWidth = document()->textWidth();
    if (textWidth <= 0) // not laid out at a width of the view's yet
        return;
    const int width = qRound(textWidth);
    const int height = heightOf(document());
    // What the layouts were last given at this width: the height asked for it, else the
    // height the view had at it.
    const auto told = m_heights.constFind(width);
    const int known = told != m_heights.cend() ? *told : m_own.width() == width ? m_own.height() : -1;
    m_heights.insert(width, height);
    m_own = {width, height};
    if (height != known)
        updateGeometry();
}

QSize MarkdownTextView::sizeHint() const
{
    // The width the document is laid out at: while a resize is being laid out, width()
    // may still be the old one and the document already at the new.
    const qreal laidOut = document()->textWidth();
    const int w = laidOut > 0 ? qRound(laidOut) : 480;
    return {w, heightForWidth(w)};
}

QSize MarkdownTextView::minimumSizeHint() const
{
    return {0, 0};
}

void MarkdownTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event); // lays the document out at a new width
    ownLayoutChanged();             // also when its size stayed the same
}

void MarkdownTextView::changeEvent(QEvent *event)
{
    // A new font lays the document out again, after the kept heights are gone.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        forgetHeights();
    QTextEdit::changeEvent(event);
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

QString MarkdownTextView::focusedAnchor() const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return {};
    const auto hrefAfter = [this](int position) {
        QTextCursor probe(document());
        probe.setPosition(position);
        if (!probe.movePosition(QTextCursor::NextCharacter))
            return QString();
        const QTextCharFormat format = probe.charFormat();
        return format.isAnchor() ? format.anchorHref() : QString();
    };
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QString href = hrefAfter(start);
    // A link, the whole link and nothing else: a selection that only begins on one is text.
    if (href.isEmpty() || hrefAfter(end - 1) != href || (start > 0 && hrefAfter(start - 1) == href)
        || hrefAfter(end) == href)
        return {};
    for (int position = start + 1; position < end - 1; ++position)
        if (hrefAfter(position) != href)
            return {};
    return href;
}

bool MarkdownTextView::selectLink(bool next)
{
    // The links in document order, a link written in several formats as one.
    struct Span
    {
        int start;
        int end;
        QString href;
    };
    QList<Span> links;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor())
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            if (!links.isEmpty() && links.back().end == start && links.back().href == format.anchorHref())
                links.back().end = end;
            else
                links.append({start, end, format.anchorHref()});
        }
    }
    const QTextCursor current = textCursor();
    const Span *target = nullptr;
    if (next) {
        const int from = current.selectionEnd();
        for (const Span &link : links)
            if (link.start >= from) {
                target = &link;
                break;
            }
    } else {
        const int from = current.selectionStart();
        for (const Span &link : links)
            if (link.end <= from)
                target = &link;
    }
    if (!target)
        return false;
    QTextCursor selection(document());
    selection.setPosition(target->start);
    selection.setPosition(target->end, QTextCursor::KeepAnchor);
    setTextCursor(selection);
    return true;
}

bool MarkdownTextView::focusNextPrevChild(bool next)
{
    // Tab walks the links first, then leaves.
    return selectLink(next) || QTextEdit::focusNextPrevChild(next);
}

void MarkdownTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // Tabbing in lands on the first link (the last, going back).
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        const bool forward = event->reason() == Qt::TabFocusReason;
        moveCursor(forward ? QTextCursor::Start : QTextCursor::End);
        selectLink(forward);
    }
}

void MarkdownTextView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (const QString anchor = focusedAnchor(); !anchor.isEmpty()) {
            event->accept();
            activateLink(anchor);
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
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
