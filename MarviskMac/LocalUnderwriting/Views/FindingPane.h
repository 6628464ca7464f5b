/*
 * A widget whose content arrives after construction through setFinding; refreshLocale takes no
 * arguments, so a locale update can be requested without passing the finding and room again.
 */
#pragma once
// The quality-of-earnings finding: its three texts and the consulting entries behind it.
#include "MarviskMac/LocalUnderwriting/Case/PEQoEFinding.h"

#include <QWidget>

class QLabel;

namespace mvk {

class ConsultingEntriesPane;
class DisclosureGroup;

class FindingPane : public QWidget
{
    Q_OBJECT
public:
    explicit FindingPane(QWidget *parent = nullptr);
    void setFinding(const PEQoEFinding &finding, const PEDataRoom &room);
    void refreshLocale();
    // Callers get the pane's own pointer and so act on the group it uses itself.
    DisclosureGroup *entriesGroup() const { return m_entriesGroup; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_recommendation;
    QLabel *m_recurrence;
    QLabel *m_tieOut;
    ConsultingEntriesPane *m_entries;
    DisclosureGroup *m_entriesGroup;
};

} // namespace mvk
