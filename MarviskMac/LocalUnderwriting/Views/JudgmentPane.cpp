/*
 * Collects the analyst's decision on an add-back and hands it to the model. The picker, amount and
 * reason all lead to refresh(), which sets the button and preview from currentAmount(); adopt()
 * asks the same function again, so the preview and the adopted amount follow one rule. Without a
 * model or a current case there is no amount, and nothing can be adopted. The pane connects to no
 * signal of the model, so its owner must call refresh() when the case or busy flag changes.
 */
#include "MarviskMac/LocalUnderwriting/Views/JudgmentPane.h"

#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"
#include "MarviskMac/Shell/MacPrimaryButton.h"
#include "MarviskMac/Widgets/SegmentedPicker.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace mvk {

namespace {

// The labels keep the order of allDispositions(), because a segment's index is used as an index
// into that list in both directions.
QStringList dispositionLabels()
{
    QStringList labels;
    for (Disposition disposition : allDispositions())
        labels.append(dispositionRawValue(disposition));
    return labels;
}

} // namespace

JudgmentPane::JudgmentPane(PEQoEDemoModel *model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_picker(new SegmentedPicker(QStringLiteral("Consulting add-back"), dispositionLabels())),
      m_amount(new QLineEdit), m_rationale(new QPlainTextEdit),
      m_adopt(new MacPrimaryButton(QStringLiteral("Adopt adjustment"))),
      m_preview(plainLabel(QString(), MacTheme::font(ThemeFont::body)))
{
    setObjectName(QStringLiteral("judgment-form"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(plainLabel(QStringLiteral("Analyst judgment"), MacTheme::font(ThemeFont::serifHeading)));
    column->addWidget(m_picker);

    m_amount->setObjectName(QStringLiteral("accepted-amount"));
    m_amount->setPlaceholderText(QStringLiteral("Accepted amount in USD (e.g. 500000)"));
    m_amount->setVisible(false);
    column->addWidget(m_amount);

    m_rationale->setObjectName(QStringLiteral("rationale"));
    m_rationale->setPlaceholderText(QStringLiteral("Reason for this decision"));
    // Tab moves on to the next widget instead of putting a tab character into the reason.
    m_rationale->setTabChangesFocus(true);
    m_rationale->setFont(MacTheme::font(ThemeFont::body));
    column->addWidget(m_rationale);

    auto *actions = new QHBoxLayout;
    m_adopt->setObjectName(QStringLiteral("adopt-adjustment"));
    actions->addWidget(m_adopt, 0, Qt::AlignVCenter);
    m_preview->setObjectName(QStringLiteral("revised-preview"));
    setThemeTextColor(m_preview, ThemeColor::textSecondary);
    actions->addWidget(m_preview, 0, Qt::AlignVCenter);
    actions->addStretch(1);
    column->addLayout(actions);

    // An index outside the list falls back to reject.
    connect(m_picker, &SegmentedPicker::activated, this,
            [this](int index) { setDisposition(allDispositions().value(index, Disposition::reject)); });
    connect(m_amount, &QLineEdit::textChanged, this, &JudgmentPane::refresh);
    connect(m_rationale, &QPlainTextEdit::textChanged, this, [this] {
        fitRationaleHeight();
        refresh();
    });
    connect(m_adopt, &QPushButton::clicked, this, &JudgmentPane::adopt);
    // The viewport is watched rather than the editor because its width is the one the text wraps
    // at.
    m_rationale->viewport()->installEventFilter(this);
    fitRationaleHeight();
    refresh();
}

void JudgmentPane::setDisposition(Disposition disposition)
{
    // Stored before refresh(), which reads it through currentAmount().
    m_disposition = disposition;
    m_picker->setCurrentIndex(int(allDispositions().indexOf(disposition)));
    // The amount's text stays when the field is hidden.
    m_amount->setVisible(disposition == Disposition::partial);
    refresh();
}

// Clearing a filled field already runs refresh() through textChanged, still with the old
// disposition. Setting reject last leaves the button and preview in their final state.
void JudgmentPane::reset()
{
    m_amount->clear();
    m_rationale->clear();
    setDisposition(Disposition::reject);
}

std::optional<Decimal> JudgmentPane::currentAmount() const
{
    if (!m_model || !m_model->current())
        return std::nullopt;
    return acceptedAmount(m_disposition, m_amount->text(), m_model->current()->room.claimedAddBack);
}

void JudgmentPane::refresh()
{
    const std::optional<Decimal> amount = currentAmount();
    const bool busy = m_model && m_model->isBusy();
    // A reason made only of spaces counts as empty here, though adopt() passes the text on
    // untrimmed.
    m_adopt->setEnabled(amount && !busy && !trimmedText(m_rationale->toPlainText()).isEmpty());
    if (amount) {
        // m_model and its case can be dereferenced because an amount exists only when both do. A
        // reported 8,000,000 with 500,000 accepted previews 8,500,000.
        const Decimal revised = m_model->current()->room.reportedEBITDA + *amount;
        m_preview->setText(QStringLiteral("Revised EBITDA  ") + usdAmountText(revised, QLocale()));
    }
    m_preview->setVisible(amount.has_value());
}

void JudgmentPane::adopt()
{
    // Worked out again at the click, so the value comes from the form and case as they are now.
    const std::optional<Decimal> amount = currentAmount();
    if (!amount || !m_model)
        return;
    QPointer<JudgmentPane> self(this);
    m_model->adoptDecision(*amount, m_rationale->toPlainText());
    // The model answers synchronously; a change of case it reported may have rebuilt us.
    if (self && m_model && !m_model->errorMessage())
        Q_EMIT adopted();
}

bool JudgmentPane::eventFilter(QObject *watched, QEvent *event)
{
    // The event is still passed on. Setting the height may resize the viewport again, but at an
    // unchanged width the count is the same and the height settles.
    if (watched == m_rationale->viewport() && event->type() == QEvent::Resize)
        fitRationaleHeight(); // a new width wraps the text anew
    return QWidget::eventFilter(watched, event);
}

void JudgmentPane::fitRationaleHeight()
{
    // Grows with the wrapped text from two to five lines. The lines are counted here at the
    // field's width: the document lays itself out lazily, so its own size lags behind.
    constexpr int kMinLines = 2;
    constexpr int kMaxLines = 5;
    const QTextDocument *document = m_rationale->document();
    // The margin is taken off both sides, and the floor of 1 keeps the width positive before the
    // widget has a real size.
    const qreal width = std::max(1.0, m_rationale->viewport()->width() - 2 * document->documentMargin());
    int lines = 0;
    // Counting stops at five lines, so a long pasted text costs no more layout than a short one.
    for (QTextBlock block = document->begin(); block.isValid() && lines < kMaxLines; block = block.next()) {
        QTextLayout layout(block.text(), m_rationale->font());
        layout.setTextOption(document->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && lines < kMaxLines; line = layout.createLine()) {
            // The width decides how much text this line takes, so it must be set before the next
            // createLine().
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    const int lineHeight = QFontMetrics(m_rationale->font()).lineSpacing();
    const int frame = 2 * m_rationale->frameWidth() + int(2 * document->documentMargin());
    // With a line spacing of 16, a frame of 1 and a margin of 4, the extra is 10: one line is
    // raised to two and gives 42, three give 58, and seven stop at five and give 90.
    m_rationale->setFixedHeight(std::clamp(lines, kMinLines, kMaxLines) * lineHeight + frame);
}

} // namespace mvk
