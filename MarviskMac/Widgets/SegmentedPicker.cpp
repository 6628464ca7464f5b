/*
 * Builds one checkable button per segment and lets a QButtonGroup keep one of them checked. Each
 * button's position in the list is its group id, so indexes and ids are the same number.
 */
#include "MarviskMac/Widgets/SegmentedPicker.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace mvk {

SegmentedPicker::SegmentedPicker(const QString &title, const QStringList &segments, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    setAccessibleName(title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(plainLabel(title, MacTheme::font(ThemeFont::body)));
    auto *segmentsRow = new QHBoxLayout;
    segmentsRow->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        // A single & would mark a shortcut letter and vanish from the text, so "R&D" is passed as
        // "R&&D".
        auto *button = new QPushButton(QString(segments.at(i)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setFont(MacTheme::font(ThemeFont::body));
        m_group->addButton(button, i);
        segmentsRow->addWidget(button);
    }
    if (QAbstractButton *first = m_group->button(0))
        first->setChecked(true);
    row->addLayout(segmentsRow);
    row->addStretch(1);
    // idClicked follows clicks and not setChecked, which keeps setCurrentIndex silent; clicking
    // the segment already chosen reports it again.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedPicker::activated);
}

// Gives -1 when the picker was built without segments.
int SegmentedPicker::currentIndex() const
{
    return m_group->checkedId();
}

// An index without a segment leaves the choice as it was.
void SegmentedPicker::setCurrentIndex(int index)
{
    if (QAbstractButton *button = m_group->button(index))
        button->setChecked(true);
}

QAbstractButton *SegmentedPicker::segment(int index) const
{
    return m_group->button(index);
}

} // namespace mvk
