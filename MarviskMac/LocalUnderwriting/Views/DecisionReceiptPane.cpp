/*
 * Shows one decision with the evidence behind it in a fixed-size sheet: a title row with a button,
 * then a scrolling body. The decision and room are stored as copies, and a single render step
 * writes both into the labels, so a new receipt and a locale change share the same path. Content
 * appears when both are present. The pane does not close itself; the button and the Escape key
 * emit a signal that its owner must act on.
 */
#include "MarviskMac/LocalUnderwriting/Views/DecisionReceiptPane.h"

#include "MarviskMac/LocalUnderwriting/Views/AmountCell.h"
#include "MarviskMac/LocalUnderwriting/Views/ConsultingEntriesPane.h"
#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"
#include "MarviskMac/Widgets/Hairline.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mvk {

namespace {

// A caption over its value, as a labelled line of the receipt.
QWidget *labelledValue(const QString &caption, QLabel *value)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(captionLabel(caption));
    column->addWidget(value);
    return box;
}

} // namespace

DecisionReceiptPane::DecisionReceiptPane(QWidget *parent)
    : QWidget(parent), m_content(new QWidget), m_done(new QPushButton(QStringLiteral("Done"))),
      m_revised(new AmountCell(QStringLiteral("Revised EBITDA"))),
      m_bridge(selectableLabel(QString(), MacTheme::font(ThemeFont::body))),
      m_actor(selectableLabel(QString(), MacTheme::font(ThemeFont::body))),
      m_adopted(selectableLabel(QString(), MacTheme::font(ThemeFont::body))),
      m_rationale(selectableLabel(QString(), MacTheme::font(ThemeFont::body))),
      m_snapshot(selectableLabel(QString(), MacTheme::font(ThemeFont::body))), m_entries(new ConsultingEntriesPane)
{
    setObjectName(QStringLiteral("decision-receipt"));
    // The same size as sizeHint() returns; change the two together.
    setFixedSize(590, 510);
    setThemeBackground(this, ThemeColor::background);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything visible sits inside m_content, so render() can blank the sheet with one call
    // while the pane keeps its size and background.
    outer->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(plainLabel(QStringLiteral("Decision and evidence"), serifFont(26)), 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    m_done->setObjectName(QStringLiteral("receipt-done"));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Return could then
    // press it.
    m_done->setAutoDefault(false);
    titleRow->addWidget(m_done, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);
    column->addWidget(new Hairline);

    auto *body = new QWidget;
    auto *items = new QVBoxLayout(body);
    // The right margin keeps the text clear of the scroll bar.
    items->setContentsMargins(0, 0, 6, 0);
    items->setSpacing(14);
    items->addWidget(m_revised);
    items->addWidget(m_bridge);
    m_actor->setObjectName(QStringLiteral("receipt-actor"));
    items->addWidget(labelledValue(QStringLiteral("User account"), m_actor));
    m_adopted->setObjectName(QStringLiteral("receipt-adopted"));
    items->addWidget(labelledValue(QStringLiteral("Adopted"), m_adopted));
    m_rationale->setObjectName(QStringLiteral("receipt-rationale"));
    items->addWidget(m_rationale);
    items->addWidget(new Hairline);
    items->addWidget(plainLabel(QStringLiteral("Source snapshot"), MacTheme::font(ThemeFont::serifHeading)));
    items->addWidget(selectableLabel(QStringLiteral("earnings.csv · row 2"), MacTheme::font(ThemeFont::bodyMedium)));
    m_snapshot->setObjectName(QStringLiteral("receipt-snapshot"));
    items->addWidget(m_snapshot);
    items->addWidget(m_entries);
    // Takes up spare height below the entries, so a short receipt stays packed at the top.
    items->addStretch(1);

    auto *scroll = new QScrollArea;
    // The body follows the viewport's width, which lets long text wrap; with the horizontal bar
    // switched off below, there is no sideways scrolling to reach cut-off text.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is permanently there keeps the text width the same for short and long receipts.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the body.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    connect(m_done, &QPushButton::clicked, this, &DecisionReceiptPane::done);
}

void DecisionReceiptPane::setReceipt(const PEQoEDecision &decision, const std::optional<PEDataRoom> &room)
{
    // Copies are kept because refreshLocale() has to render again without the caller's objects.
    m_decision = decision;
    m_room = room;
    render();
}

void DecisionReceiptPane::refreshLocale()
{
    // The entries need their own refresh: render() hands them the same room, and setRoom() skips
    // rows that have not changed, which would leave their amounts in the old locale.
    m_entries->refreshLocale();
    render();
}

void DecisionReceiptPane::render()
{
    // Without a room the labels keep their earlier texts, but these are hidden along with
    // m_content.
    m_content->setVisible(m_decision && m_room);
    if (!m_decision || !m_room)
        return;
    const QLocale locale;
    const PEQoEDecision &decision = *m_decision;
    const PEDataRoom &room = *m_room;
    // The revised figure comes from the decision as stored and is not recomputed from the two
    // amounts in the line below it.
    m_revised->setAmount(decision.revisedEBITDA);
    m_bridge->setText(usdAmountText(room.reportedEBITDA, locale) + QStringLiteral(" reported + ") +
                      usdAmountText(decision.accepted, locale) + QStringLiteral(" adopted"));
    m_actor->setText(decision.actor);
    m_adopted->setText(dateTimeText(decision.decidedAt.toDateTime(), locale));
    m_rationale->setText(decision.rationale);
    m_snapshot->setText(QStringLiteral("FY ") + QString::number(room.period) + QStringLiteral(" · Reported ") +
                        usdAmountText(room.reportedEBITDA, locale) + QStringLiteral(" · Claimed ") +
                        usdAmountText(room.claimedAddBack, locale));
    m_entries->setRoom(room);
}

void DecisionReceiptPane::keyPressEvent(QKeyEvent *event)
{
    // Escape counts only without modifiers; other keys go on to QWidget, which ignores them so
    // that a parent can handle them.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Q_EMIT done();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mvk
