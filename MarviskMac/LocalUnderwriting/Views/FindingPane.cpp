/*
 * Shows a finding's three rationales on a rounded card, followed by the consulting entries behind
 * them in a collapsible group. The texts come from the finding and the entries from the data room,
 * so the caller must pass a matching pair. Hiding the card folds the group again.
 */
#include "MarviskMac/LocalUnderwriting/Views/FindingPane.h"

#include "MarviskMac/LocalUnderwriting/Views/ConsultingEntriesPane.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"
#include "MarviskMac/Widgets/DisclosureGroup.h"

#include <QHideEvent>
#include <QVBoxLayout>

namespace mvk {

// The initialiser of m_entriesGroup reads m_entries, so m_entries must be declared before it in
// the class.
FindingPane::FindingPane(QWidget *parent)
    : QWidget(parent), m_recommendation(selectableLabel(QString(), MacTheme::font(ThemeFont::bodyMedium))),
      m_recurrence(selectableLabel(QString(), MacTheme::font(ThemeFont::body))),
      m_tieOut(selectableLabel(QString(), MacTheme::font(ThemeFont::body))), m_entries(new ConsultingEntriesPane),
      m_entriesGroup(new DisclosureGroup(QStringLiteral("Review consulting entries"), m_entries))
{
    setObjectName(QStringLiteral("finding-section"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(7);
    column->addWidget(plainLabel(QStringLiteral("QoE finding"), MacTheme::font(ThemeFont::serifHeading)));
    column->addWidget(m_recommendation);
    column->addWidget(m_recurrence);
    column->addWidget(m_tieOut);
    column->addWidget(m_entriesGroup);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void FindingPane::setFinding(const PEQoEFinding &finding, const PEDataRoom &room)
{
    m_recommendation->setText(finding.recommendationRationale);
    m_recurrence->setText(finding.recurrenceRationale);
    m_tieOut->setText(finding.tieOutRationale);
    m_entries->setRoom(room);
}

void FindingPane::refreshLocale()
{
    // The rationales are ready-made texts and stay as they are; the amounts in the entries depend
    // on the locale.
    m_entries->refreshLocale();
}

void FindingPane::paintEvent(QPaintEvent *)
{
    paintRoundedPanel(this, ThemeColor::surface);
}

// Folding on hide means the group is already closed when the card next appears. Spontaneous events
// come from the window system, while a hide() call on this card or a parent arrives as a
// non-spontaneous one.
void FindingPane::hideEvent(QHideEvent *event)
{
    // The entries start closed whenever the section is shown anew (a minimised window is
    // not a new showing).
    if (!event->spontaneous())
        m_entriesGroup->setExpanded(false);
    QWidget::hideEvent(event);
}

} // namespace mvk
