/*
 * Rebuilds the cited-page pane from its model: whichever connected signal arrives, rebuild reads
 * the model afresh, removes the old widgets and adds those for the current state. The exception is
 * the PDF block, which stays as long as the model holds a CitedPDF with the same id, so its scroll
 * position and rendered pages survive an open or an error message. The buttons lead back to the
 * model, whose signals then cause the next rebuild.
 */
#include "MarviskMac/Citations/CitedPageContent.h"

#include "MarviskMac/Citations/CitedPDFView.h"
#include "MarviskMac/Citations/CitedPageModel.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/ChipButtonStyle.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mvk {

namespace {

const QString kResolving = QStringLiteral("Checking the citation…");
const QString kLoadingFile = QStringLiteral("Loading the page…");
const QString kPDFNotShown = QStringLiteral("This PDF could not be shown here.");
const QString kLineageNote = QStringLiteral("This document's pages were not mapped when it was read.");
const QString kPageNote = QStringLiteral("The cited page is not known, so the document opens at page 1.");
const QString kPassageNote = QStringLiteral("The passage could not be marked on this page.");

// The PDF block: the view clipped to a rounded rectangle, with a 1-point border inside it.
class PDFBlock : public QWidget
{
public:
    PDFBlock(const CitedPDF &pdf, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("cited-pdf"));
        setFixedHeight(CitedPageContent::kPDFHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        view = new CitedPDFView(pdf, this);
        layout->addWidget(view);
    }

    // Owned by this block as its parent; pdfView reads the pointer.
    CitedPDFView *view = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Qt lets the layout handle a resize before this handler, so view->rect() already has the
        // new size.
        QWidget::resizeEvent(event);
        const int r = CitedPageContent::kPDFCornerRadius;
        QPainterPath path;
        // The view sits 1 pixel inside the block, so its radius of 9 runs parallel to the border's
        // 10.
        path.addRoundedRect(QRectF(view->rect()), r - 1, r - 1);
        view->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(MacTheme::instance().color(ThemeColor::border), 1));
        painter.setBrush(Qt::NoBrush);
        const int r = CitedPageContent::kPDFCornerRadius;
        // Half a pixel inward keeps the 1-pixel pen wholly inside the widget instead of half cut
        // off at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
};

// A button may be rebuilt away by its own click: the widget leaves the pane at once and
// is deleted once its signal has returned.
void discard(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

CitedPageContent::CitedPageContent(CitedPageModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    if (m_model) {
        // One activation can emit several of these signals in turn, so rebuild may run while the
        // model is partway through a change and has to work with whatever it holds then.
        connect(m_model, &CitedPageModel::stateChanged, this, &CitedPageContent::rebuild);
        connect(m_model, &CitedPageModel::openErrorChanged, this, &CitedPageContent::rebuild);
        connect(m_model, &CitedPageModel::isOpeningChanged, this, &CitedPageContent::rebuild);
        connect(m_model, &CitedPageModel::activeIndexChanged, this, &CitedPageContent::rebuild);
    }
    // Shows what the model already holds; the signals tell only of later changes.
    rebuild();
}

CitedPDFView *CitedPageContent::pdfView() const
{
    // The cast holds because rebuild is the only place that sets m_pdfBlock, to a PDFBlock or to
    // null.
    return m_pdfBlock ? static_cast<PDFBlock *>(m_pdfBlock.data())->view : nullptr;
}

namespace {

// A wrapping label that asks for its text's width on one line, or the pane's width when that is
// less, with the height for it: a wrapping QLabel asks for a guessed narrow width, and the
// pane's aligned layout gives each line what it asks.
class StatusLineLabel : public QLabel
{
public:
    StatusLineLabel(const QString &text, QWidget *parent, QWidget *pane) : QLabel(text, parent), m_pane(pane)
    {
        // The pane is watched rather than the parent, which in a failure row is the row itself.
        if (m_pane)
            m_pane->installEventFilter(this);
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        int width = fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 2 * margin() + 1;
        // Text 300 pixels wide in a 200-pixel pane asks for 200 and the height of the lines it
        // then needs; in a 500-pixel pane it asks for its own width. A pane without a width yet
        // sets no limit.
        if (m_pane && m_pane->width() > 0)
            width = qMin(width, m_pane->width());
        return {width, heightForWidth(width)};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The hint depends on the pane's width, so the layout has to ask for it again.
        if (watched == m_pane && event->type() == QEvent::Resize)
            updateGeometry();
        return QLabel::eventFilter(watched, event);
    }

private:
    // Guarded because a discarded label lives on without a parent until the event loop deletes it,
    // and the pane may be gone by then.
    QPointer<QWidget> m_pane;
};

} // namespace

QLabel *CitedPageContent::makeStatusLine(const QString &text, QWidget *parent)
{
    auto *label = new StatusLineLabel(text, parent, this);
    label->setObjectName(QStringLiteral("cited-page-status"));
    // The text is shown as it is; automatic format detection could take part of it for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(MacTheme::font(ThemeFont::caption));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, MacTheme::instance().color(ThemeColor::textMuted));
    label->setPalette(palette);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

QPushButton *CitedPageContent::makeOpenButton(QWidget *parent)
{
    // Needs a model, which rebuild has checked by then. The button does not follow the opening
    // itself; isOpeningChanged makes rebuild replace it.
    const bool opening = m_model->isOpening();
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("cited-open"));
    ChipButtonStyle::apply(button); // before the text, so the size is measured in the chip's font
    button->setText(opening ? tr("Opening…") : tr("Open"));
    button->setEnabled(!opening);
    button->setToolTip(plainToolTip(tr("Open the file in its default app")));
    connect(button, &QPushButton::clicked, m_model, &CitedPageModel::openInDefaultApp);
    return button;
}

void CitedPageContent::retryActiveCitation()
{
    // Goes to activateCitation directly because showCitation ignores the index that is already
    // active.
    if (m_model && m_model->activeIndex())
        m_model->activateCitation(m_model->activeIndex());
}

void CitedPageContent::rebuild()
{
    // Everything but a PDF block that still shows the same CitedPDF is made again.
    const CitedPDF *pdf = m_model ? m_model->state().pdf() : nullptr;
    // Each markPassage gives a new id, so loading the same file again makes a new block and with
    // it a new reveal.
    const bool keepBlock = pdf && m_pdfBlock && pdf->id == m_pdfId;
    // A kept block also leaves the layout here, but it remains the pane's child and is added again
    // below, in its place among the new widgets.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            if (!(keepBlock && widget == m_pdfBlock))
                discard(widget);
        } else if (QLayout *layout = item->layout()) {
            delete layout;
        }
        delete item;
    }
    if (!keepBlock) {
        if (m_pdfBlock)
            discard(m_pdfBlock);
        m_pdfBlock = nullptr;
        m_pdfId = QUuid();
    }
    if (!m_model)
        return;

    const CitedPageState &state = m_model->state();
    switch (state.kind()) {
    case CitedPageState::Kind::idle:
        break;
    case CitedPageState::Kind::resolving:
        m_layout->addWidget(makeStatusLine(kResolving, this));
        break;
    case CitedPageState::Kind::loadingFile:
        m_layout->addWidget(makeStatusLine(kLoadingFile, this));
        break;
    case CitedPageState::Kind::failed: {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("cited-failure-row"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        const CitedPageFailure failure = *state.failure();
        rowLayout->addWidget(makeStatusLine(citedLoadFailureText(failure), row), 0, Qt::AlignVCenter);
        // A failure that classifyFailure does not single out, such as a 500 response, comes here
        // and can be tried again; the other kinds get the text alone.
        if (failure == CitedPageFailure::other) {
            auto *retry = new QPushButton(row);
            retry->setObjectName(QStringLiteral("cited-page-retry"));
            ChipButtonStyle::apply(retry);
            retry->setText(tr("Retry"));
            connect(retry, &QPushButton::clicked, this, &CitedPageContent::retryActiveCitation);
            rowLayout->addWidget(retry, 0, Qt::AlignVCenter);
        }
        rowLayout->addStretch(1);
        m_layout->addWidget(row);
        break;
    }
    case CitedPageState::Kind::document:
        if (state.document()->isPDFThatFailedToOpen)
            m_layout->addWidget(makeStatusLine(kPDFNotShown, this));
        if (m_model->canOpenInDefaultApp())
            m_layout->addWidget(makeOpenButton(this), 0, Qt::AlignLeft);
        break;
    case CitedPageState::Kind::pdf: {
        // At most one note is shown: without a known page no passage was looked for, so the
        // passage note would mislead.
        if (!pdf->pageKnown)
            m_layout->addWidget(makeStatusLine(pdf->lineageUnavailable ? kLineageNote : kPageNote, this));
        else if (pdf->hasExcerpt && !pdf->selection)
            m_layout->addWidget(makeStatusLine(kPassageNote, this));
        if (!keepBlock) {
            m_pdfBlock = new PDFBlock(*pdf, this);
            m_pdfId = pdf->id;
        }
        m_layout->addWidget(m_pdfBlock);
        // Needs no check as a document does: canOpenInDefaultApp is true whenever the state holds
        // a PDF.
        m_layout->addWidget(makeOpenButton(this), 0, Qt::AlignLeft);
        break;
    }
    }
    if (const auto &error = m_model->openError())
        m_layout->addWidget(makeStatusLine(*error, this));
}

} // namespace mvk
